// The advances and the box of EMF text, with the realisation of the logical font for the
// record's glyph-index mode and the remapping of symbol-font text.
#include "EMF2PDF/EmfTextAdvances.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "Tests/PDFFont/TestFontImpl.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

// A font of the family with ascent 800 and descent -200, and no program.
class FontOfFamily {
public:
    explicit FontOfFamily(const char* family) {
        SDF::Obj* descriptor = m_dict.PutDict("FontDescriptor");
        descriptor->PutString("FontFamily", family);
        descriptor->PutNumber("Ascent", 800);
        descriptor->PutNumber("Descent", -200);
        m_dict.PutName("Type", "Font");
        m_dict.PutName("Subtype", "TrueType");
        m_font = Font(new testing::TestFontImpl(&m_dict));
    }
    const Font& Get() const { return m_font; }

private:
    SDF::Dict m_dict;
    Font m_font;
};

using Points = std::vector<Matrix2D::Point>;

TEST(EmfTextAdvances, BoxAndAdvancesFromTheDisplacements) {
    const FontOfFamily arial("Arial");
    EmfFontState state;
    state.fonts = {arial.Get()};
    state.default_font.font_index = 0;
    state.default_font.font_size = 10;
    state.scale_x = 2;
    state.scale_y = 3;

    const struct {
        std::uint32_t options;
        std::vector<std::int32_t> displacements;
        Points advances;
        double right;
    } kCases[] = {
        {0, {5, 6, 7}, {{10, 0}, {12, 0}, {14, 0}}, 18},
        {0, {5}, {{10, 0}}, 5},  // the displacements run out first
        {kEtoPdy, {5, 1, 6, 2, 7, 3}, {{10, 3}, {12, 6}, {14, 9}}, 18},
        {kEtoPdy, {5, 1, 6}, {{10, 3}}, 5},  // a code needs both its entries
        {0, {5, 6, 7, 8, 9}, {{10, 0}, {12, 0}, {14, 0}}, 18},
    };
    for (const auto& c : kCases) {
        UString text(StringRef("abc"));
        std::vector<std::uint16_t> codes;
        Rect box(9, 9, 9, 9);
        Points advances;
        EXPECT_EQ(3u, ComputeEmfTextAdvances(state, c.options, c.displacements, box, text, codes,
                                             advances));
        EXPECT_EQ((std::vector<std::uint16_t>{'a', 'b', 'c'}), codes);
        EXPECT_EQ("abc", text.ConvertToUtf8());
        ASSERT_EQ(c.advances.size(), advances.size());
        for (std::size_t i = 0; i < advances.size(); ++i) {
            EXPECT_EQ(c.advances[i].x, advances[i].x);
            EXPECT_EQ(c.advances[i].y, advances[i].y);
        }
        EXPECT_DOUBLE_EQ(0, box.m_x1);
        EXPECT_DOUBLE_EQ(2 - 0.25, box.m_y1);  // -(descent × s) - 0.25 with s = 0.01
        EXPECT_DOUBLE_EQ(c.right, box.m_x2);
        EXPECT_DOUBLE_EQ(8, box.m_y2);
    }
}

TEST(EmfTextAdvances, TheSelectedFontIsRealisedForTheModeAndChecked) {
    const FontOfFamily arial("Arial");
    const FontOfFamily wingdings("Wingdings");
    EmfFontState state;
    state.fonts = {arial.Get(), wingdings.Get()};
    state.records.resize(2);
    state.records[1].font_index = 0;
    state.selected = 1;
    std::vector<bool> realised_for;
    state.realise = [&](EmfFontState&, EmfFontRecord& record, bool glyph_index_mode) {
        realised_for.push_back(glyph_index_mode);
        record.cid_mode = glyph_index_mode ? 1 : 0;
        record.font_index = 1;
    };

    // Glyph indices asked for: realised again, now a symbol font whose text moves into its
    // private-use block; the codes given stay.
    UString text(StringRef("A\xC3\xA9"));
    std::vector<std::uint16_t> codes = {7, 8};
    Rect box;
    Points advances;
    EXPECT_EQ(2u, ComputeEmfTextAdvances(state, kEtoGlyphIndex, {}, box, text, codes, advances));
    EXPECT_EQ((std::vector<bool>{true}), realised_for);
    ASSERT_EQ(2u, text.GetLength());
    EXPECT_EQ(0xEE41, text.GetAt(0));
    EXPECT_EQ(0xEEE9, text.GetAt(1));
    EXPECT_EQ((std::vector<std::uint16_t>{7, 8}), codes);
    EXPECT_TRUE(advances.empty());
    // The same mode again: no new realisation.
    ComputeEmfTextAdvances(state, kEtoGlyphIndex, {}, box, text, codes, advances);
    EXPECT_EQ(1u, realised_for.size());

    // A font index beyond the realised fonts raises instead of reading past them.
    state.records[1].font_index = 2;
    EXPECT_EQ("The metafile text's font is not realised", TestSupport::CaughtMessage([&] {
                  ComputeEmfTextAdvances(state, kEtoGlyphIndex, {}, box, text, codes, advances);
              }));
    state.realise = nullptr;
    state.selected = 5;  // beyond the records: the default font, not realised
    EXPECT_EQ("The metafile text's font is not realised", TestSupport::CaughtMessage([&] {
                  ComputeEmfTextAdvances(state, kEtoGlyphIndex, {}, box, text, codes, advances);
              }));
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
