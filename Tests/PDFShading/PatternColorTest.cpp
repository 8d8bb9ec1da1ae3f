/*
 * Opens one document with an uncoloured tiling pattern, a coloured one and a shading pattern, and
 * checks that PatternColor tells them apart and reads their entries. Accessors that do not fit the
 * kind of pattern must raise a message that names the accessor.
 */
#include "PDF/Shading/PatternColor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

TEST(PatternColorTest, TilingAccessorsOnlyForTilingPatterns) {
    // The document is held for the whole test because the patterns are built from its objects.
    // Object 3 has no XStep on purpose: constructing the pattern succeeds, and only asking for the
    // step raises.
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(
        TestSupport::MakePdf(
            {{1, "<< /Type /Catalog >>"},
             {2,
              "<< /PatternType 1 /PaintType 2 /TilingType 3 /BBox [0 0 5 6] /XStep 5 "
              "/YStep 6 >>"},
             {3, "<< /PatternType 1 /PaintType 1 /TilingType 1 /Matrix [2 0 0 2 0 0] >>"},
             {4,
              "<< /PatternType 2 /Shading << /ShadingType 2 /Coords [0 0 1 0] /Function "
              "<< /FunctionType 2 /Domain [0 1] /N 1 >> >> >>"}},
            "/Root 1 0 R"),
        false);
    const PatternColor uncoloured(doc->GetEntryOrNull(2));
    EXPECT_EQ(PatternColor::e_uncolored_tiling_pattern, uncoloured.GetType());
    // The result is one less than the entry in the file: TilingType 3 gives 2 here, and TilingType
    // 1 gives 0 below.
    EXPECT_EQ(2, uncoloured.GetTilingType());
    EXPECT_EQ(5, uncoloured.GetXStep());
    EXPECT_EQ(6, uncoloured.GetYStep());
    double x1, y1, x2, y2;
    uncoloured.GetBBox(x1, y1, x2, y2);
    EXPECT_EQ(6, y2);
    // Object 2 has no Matrix entry, and a missing one reads as the identity.
    EXPECT_TRUE(uncoloured.GetMatrix().IsIdentity());
    const PatternColor coloured(doc->GetEntryOrNull(3));
    EXPECT_EQ(PatternColor::e_colored_tiling_pattern, coloured.GetType());
    EXPECT_EQ(0, coloured.GetTilingType());
    EXPECT_FALSE(coloured.GetMatrix().IsIdentity());
    EXPECT_EQ("The dictionary does not contain required key: XStep",
              CaughtMessage([&] { coloured.GetXStep(); }));
    EXPECT_EQ("GetShading() can't be applied to this type of pattern.",
              CaughtMessage([&] { coloured.GetShading(); }));
    const PatternColor shading(doc->GetEntryOrNull(4));
    EXPECT_EQ(PatternColor::e_shading, shading.GetType());
    EXPECT_EQ(Shd::ShadingImpl::e_axial, shading.GetShading().GetImpl()->GetType());
    // Each key is the accessor's name, and the message must start with it, so one loop can check
    // all three.
    for (const auto& c : std::map<std::string, std::function<void()>>{
             {"GetTilingType", [&] { shading.GetTilingType(); }},
             {"GetXStep", [&] { shading.GetXStep(); }},
             {"GetYStep", [&] { shading.GetYStep(); }}}) {
        EXPECT_EQ(c.first + "() can't be applied to this type of pattern.",
                  CaughtMessage(c.second));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
