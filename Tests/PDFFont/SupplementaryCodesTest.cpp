// The two-byte codes that the library's composite fonts with UTF-16 codes give characters above
// U+FFFF: one code a character, kept for it, read back as that character, and given only by the
// fonts whose codes are their UTF-16 units.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "FontSupport/FontRequest.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/SupplementaryCodes.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/StandardFontResources.h"

namespace qel {
namespace PDF {
namespace {

class SupplementaryCodesTest : public testing::StandardFontResources {
protected:
    Font MadeFont(std::int32_t cid_mode) {
        FontSupport::FontRequest request;
        request.SetFamilyName("DejaVu Sans");
        return Font::CreateFromRequest(m_doc.Doc(), request, UString(), cid_mode);
    }

    testing::FontTestDoc m_doc;
};

TEST_F(SupplementaryCodesTest, EachCharacterKeepsOneCodeThatReadsBackAsIt) {
    m_doc.Open();
    const Font font = MadeFont(0);
    EXPECT_EQ(std::optional<std::uint16_t>(0xDC00), CodeOfSupplementaryCharacter(font, 0x1F600));
    EXPECT_EQ(std::optional<std::uint16_t>(0xDC01), CodeOfSupplementaryCharacter(font, 0x1D538));
    EXPECT_EQ(std::optional<std::uint16_t>(0xDC00), CodeOfSupplementaryCharacter(font, 0x1F600));
    for (const std::uint32_t outside : {0x41u, 0xFFFFu, 0x110000u}) {
        EXPECT_EQ(std::nullopt, CodeOfSupplementaryCharacter(font, outside)) << outside;
    }
    // The code's text is the character, which is its glyph value too; a code of the range that
    // no character took keeps the identity map's answer.
    std::uint16_t units[4] = {};
    std::int32_t count = 0;
    std::uint32_t glyph = 0;
    EXPECT_TRUE(font.GetImpl()->MapToUnicode(0xDC01, glyph, units, 4, count, 0));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0xD835, units[0]);
    EXPECT_EQ(0xDD38, units[1]);
    EXPECT_EQ(0x1D538u, glyph);
    EXPECT_TRUE(font.GetImpl()->MapToUnicode(0xDC02, glyph, units, 4, count, 0));
    EXPECT_EQ(2, count);
    EXPECT_NE(0xD835, units[0]);

    // Once every code of the range is taken, a new character gets none.
    for (std::uint32_t c = 0x20000; c < 0x20000 + 1022; ++c) {
        ASSERT_NE(std::nullopt, CodeOfSupplementaryCharacter(font, c)) << c;
    }
    EXPECT_EQ(std::nullopt, CodeOfSupplementaryCharacter(font, 0x30000));
    EXPECT_EQ(std::optional<std::uint16_t>(0xDC01), CodeOfSupplementaryCharacter(font, 0x1D538));
}

// Fonts whose codes are no UTF-16 units, and a font of a file, which the pre-save pass does not
// rewrite: no code, and no supplement added to them.
TEST_F(SupplementaryCodesTest, OnlyMadeFontsWithUTF16CodesGiveCodes) {
    m_doc
        .Object(2,
                "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H "
                "/ToUnicode /Identity-H /DescendantFonts [3 0 R] >>")
        .Object(3,
                "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F /FontDescriptor 4 0 R "
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>")
        .Object(4, "<< /Type /FontDescriptor /FontName /F /Flags 4 >>")
        .Open();
    const Font fonts[] = {MadeFont(-1), MadeFont(1), Font(m_doc.Get(2)), Font()};
    for (const Font& font : fonts) {
        EXPECT_EQ(std::nullopt, CodeOfSupplementaryCharacter(font, 0x1F600));
        if (font.GetImpl() != nullptr) {
            EXPECT_EQ(nullptr, font.GetSDFObj()->FindObj(SDF::Name("__toUnicodeSup")));
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
