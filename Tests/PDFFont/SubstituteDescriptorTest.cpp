// Descriptors and advances written from substitute faces (Liberation and DejaVu faces).
#include "PDF/Font/SubstituteDescriptor.h"

#include <gtest/gtest.h>

#include <string>

#include "FontSupport/FreeTypeLibrary.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"

namespace qel {
namespace PDF {
namespace {

// Gives null when the file cannot be opened, so callers must check before use. The FreeType lock
// covers the call alone and is released on return; a face that was opened has to be handed to
// CloseFace.
FT_Face OpenFace(const std::string& path) {
    FT::LockFreeType lock;
    FT_Face face = nullptr;
    if (FT_New_Face(FT::GetFreeTypeLibrary()->get(), path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    return face;
}

void CloseFace(FT_Face face) {
    FT::LockFreeType lock;
    FT_Done_Face(face);
}

TEST(FreeTypeInitFontDescriptor, NamesFlagsAndMetrics) {
    struct Case {
        const char* path;
        const char* font_name;
        // Sum of PDF descriptor flag bits: 69 is 64 (italic) + 4 (symbolic) + 1 (fixed pitch). The
        // serif bit, 2, is not expected even for the serif face, which gives plain 4.
        double flags;
        std::int32_t advance_of_a;
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "LiberationSerif", 4,
         722},
        {"/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf", "LiberationMono", 69,
         600},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans", 4, 684},
    };
    for (const Case& c : cases) {
        testing::FontTestDoc doc;
        doc.Object(2, "<< >>").Open();
        // The dictionary starts empty, so whatever is read back below was put there by
        // FreeTypeInitFontDescriptor.
        SDF::Obj* descriptor = doc.Get(2)->GetDirectObj(true);
        FT_Face face = OpenFace(c.path);
        ASSERT_NE(nullptr, face) << c.path;
        EXPECT_TRUE(FreeTypeInitFontDescriptor(face, descriptor));
        EXPECT_STREQ(c.font_name, descriptor->FindObj(SDF::Name("FontName"))->GetName());
        EXPECT_EQ(c.flags, descriptor->FindObj(SDF::Name("Flags"))->GetNumber()) << c.path;
        // Holds for the italic face too: its slant shows in the flags and not in the angle.
        EXPECT_EQ(0, descriptor->FindObj(SDF::Name("ItalicAngle"))->GetNumber());
        EXPECT_EQ(4u, descriptor->FindObj(SDF::Name("FontBBox"))->Size());
        EXPECT_GT(descriptor->FindObj(SDF::Name("CapHeight"))->GetNumber(), 500);
        EXPECT_GE(descriptor->FindObj(SDF::Name("MaxWidth"))->GetNumber(),
                  descriptor->FindObj(SDF::Name("AvgWidth"))->GetNumber());

        std::int32_t width = 1000;
        EXPECT_TRUE(FT::GetCharAdvance(face, 'A', 0, width, true));
        EXPECT_EQ(c.advance_of_a, width) << c.path;
        // Reset to a value the lookup would not leave by chance. None of these faces has a glyph
        // for U+4E00, so the call must fail and keep the caller's 1000.
        width = 1000;
        EXPECT_FALSE(FT::GetCharAdvance(face, 0x4E00, 0, width, true));
        EXPECT_EQ(1000, width);
        CloseFace(face);
    }
}

TEST(GetUnicodeToGlyphNameMap, FirstNameOfEachValue) {
    const std::map<std::uint16_t, const char*>& map = GetUnicodeToGlyphNameMap();
    EXPECT_STREQ("A", map.at(0x41));
    EXPECT_STREQ("l", map.at(0x6C));
    // U+00A0 is both "nbspace" and "nonbreakingspace": the first in list order wins.
    EXPECT_STREQ("nbspace", map.at(0xA0));
    EXPECT_STREQ("controlSTX", map.at(0x0001));
    // A character without a glyph name has no entry, so look it up with find; at would throw.
    EXPECT_EQ(map.end(), map.find(0x4E00));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
