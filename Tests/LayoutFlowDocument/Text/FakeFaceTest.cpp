// The fake face that the layout tests measure text with has the metrics they count on.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Tests/LayoutFlowDocument/FakeFace.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::FakeFace;

TEST(FakeFace, AdvancesHalfAnEmWithAscentAndDescentOfItsTables) {
    FakeFace fake;
    // 1000 points at 72 dots per inch: one unit of the em is 1/64 of a 26.6 pixel.
    const auto face = fake.Open(1000 * 64);
    const FT::LockFreeType lock;
    EXPECT_EQ(face->GetFTFace()->units_per_EM, FakeFace::kUnitsPerEm);
    EXPECT_EQ(face->GetAscender(), FakeFace::kAscent * 64);
    EXPECT_EQ(face->GetDescender(), -FakeFace::kDescent * 64);
    for (const FT_ULong code_point : {FT_ULong('a'), FT_ULong(' '), FT_ULong(0x2003)}) {
        ASSERT_EQ(FT_Load_Char(face->GetFTFace(), code_point, FT_LOAD_NO_HINTING), 0);
        EXPECT_EQ(face->GetFTFace()->glyph->advance.x, FakeFace::kAdvance * 64) << code_point;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
