// The standard fonts as substitutes: the font cache and glyph names, the base-14 face provider
// and narrowed outlines, over a resources document of standard fonts.
#include "PDF/Font/Base14Substitutes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/DocumentServices.h"
#include "Tests/PDFFont/StandardFontResources.h"

namespace qel {
namespace PDF {
namespace {

using Base14SubstitutesTest = testing::StandardFontResources;

TEST_F(Base14SubstitutesTest, CachesFontsAndRegistersTheirGlyphNames) {
    // Valid font numbers run from 0 to 13, and a number outside them gives null instead of
    // raising.
    EXPECT_EQ(nullptr, Fnt::GetBase14Face(-1));
    EXPECT_EQ(nullptr, Fnt::GetBase14Face(14));
    // Courier's number is valid, yet no face is found for it here, so callers must expect null for
    // a standard font too.
    EXPECT_EQ(nullptr, Fnt::GetBase14Face(Font::e_courier));
    FontImpl* helvetica = Fnt::GetBase14Face(Font::e_helvetica);
    ASSERT_NE(nullptr, helvetica);
    EXPECT_EQ(helvetica, Fnt::GetBase14Face(Font::e_helvetica));
    // A glyph's mask has one bit per font, set when that font is loaded: 16 after Helvetica, then
    // 16 + 32 = 48 once Helvetica Bold is loaded as well.
    EXPECT_EQ(1u << 4, Fnt::GetBase14GlyphMask("Aacute"));
    ASSERT_NE(nullptr, Fnt::GetBase14Face(Font::e_helvetica_bold));
    EXPECT_EQ((1u << 4) | (1u << 5), Fnt::GetBase14GlyphMask("Aacute"));
    EXPECT_EQ(0u, Fnt::GetBase14GlyphMask("uni4E00"));

    // Release clears the glyph masks together with the fonts, and the helvetica pointer taken
    // above is not used past this point.
    Fnt::ReleaseBase14FontCache();
    EXPECT_EQ(0u, Fnt::GetBase14GlyphMask("Aacute"));
    // Without the library's services there is no standard font.
    SDF::ClearDocumentServices();
    // The release above matters here: with the cache emptied this call has to load the font again,
    // which fails without services.
    EXPECT_EQ(nullptr, Fnt::GetBase14Face(Font::e_helvetica));
}

TEST_F(Base14SubstitutesTest, GlyphPathsNarrowToThePdfWidth) {
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The result tells that the glyph was found, not that it has an outline: the space succeeds
    // with no points.
    EXPECT_TRUE(
        Fnt::GetBase14GlyphPath(Font::e_helvetica, "space", 278, operators, points, true, nullptr));
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(
        Fnt::GetBase14GlyphPath(Font::e_courier, "A", 600, operators, points, true, nullptr));

    // Helvetica's B is 667 wide: 500 narrows it about its leftmost point, 800 leaves it.
    std::vector<double> natural;
    ASSERT_TRUE(
        Fnt::GetBase14GlyphPath(Font::e_helvetica, "B", 800, operators, natural, true, nullptr));
    ASSERT_FALSE(natural.empty());
    std::vector<double> narrowed;
    operators.clear();
    ASSERT_TRUE(
        Fnt::GetBase14GlyphPath(Font::e_helvetica, "B", 500, operators, narrowed, true, nullptr));
    ASSERT_EQ(natural.size(), narrowed.size());
    // The width is read from the face itself, since that is what the narrowing divides by.
    const double width = Fnt::GetBase14Face(Font::e_helvetica)->GetGlyphWidthByName("B");
    double smallest = natural[0];
    // Points are stored as x, y pairs, so the even positions are the x values.
    for (std::size_t i = 0; i < natural.size(); i += 2) {
        smallest = std::min(smallest, natural[i]);
    }
    for (std::size_t i = 0; i < natural.size(); i += 2) {
        // Distances from the leftmost x shrink by 500 / 667, about 0.75. The leftmost point stays
        // in place and y is untouched.
        EXPECT_NEAR((natural[i] - smallest) * 500 / width + smallest, narrowed[i], 1e-9);
        EXPECT_EQ(natural[i + 1], narrowed[i + 1]);
    }
}

TEST_F(Base14SubstitutesTest, ProviderAnswersTheStandardFamilies) {
    Fnt::Base14FontProvider provider(FT::GetFreeTypeLibrary());
    EXPECT_EQ(StringRef("Base14FontProvider"), provider.GetName());
    // A null postscript_name marks a request that must get no face.
    struct Case {
        const char* family;
        std::uint16_t style;
        const char* postscript_name;
    };
    // Family names match by exact case, so "helvetica" finds nothing although "Helvetica" does.
    // Style also decides: Symbol has a face for style 0 but none for style 7.
    const Case cases[] = {
        {"Helvetica", 7, "NimbusSans-Bold"},
        {"Helv", 0, "NimbusSans-Regular"},
        {"Times-Roman", FontSupport::FontRequest::kItalic, "NimbusRoman-Italic"},
        {"Symbol", 0, "StandardSymbolsPS"},
        {"Symbol", 7, nullptr},
        {"helvetica", 0, nullptr},
        {"Arial", 0, nullptr},
    };
    for (const Case& c : cases) {
        FontSupport::FontRequest request;
        request.SetFamilyName(c.family);
        request.MergeStyle(c.style);
        const std::shared_ptr<FT::FreeTypeFace> face = provider.GetFace(request, 0, 72);
        if (c.postscript_name == nullptr) {
            EXPECT_FALSE(face) << c.family;
            continue;
        }
        ASSERT_TRUE(face) << c.family;
        // The lock is held while the name is compared, because FreeType returns a pointer into the
        // face. Declared after face, it is released before this reference to the face is dropped.
        FT::LockFreeType lock;
        EXPECT_STREQ(c.postscript_name, FT_Get_Postscript_Name(face->GetFTFace())) << c.family;
    }
    // A face that does not cover the request's characters is not given.
    FontSupport::FontRequest cjk;
    cjk.SetFamilyName("Helvetica");
    const std::uint32_t ideograph = 0x4E00;
    cjk.AddCodePoints(&ideograph, 1);
    // The size and style arguments are those of requests that succeed above; the one added code
    // point, U+4E00, is what must turn the face down.
    EXPECT_FALSE(provider.GetFace(cjk, 0, 72));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
