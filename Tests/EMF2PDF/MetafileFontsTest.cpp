// Fonts of the metafile converter's font objects, made again from the request of the font a
// logical font holds for the CID mode of its text.
#include "EMF2PDF/MetafileFonts.h"

#include <gtest/gtest.h>

#include <vector>

#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Base14Metrics.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return dict->FindObj(SDF::Name(key));
}

class MetafileFontsTest : public testing::StandardFontResources {
protected:
    void SetUp() override {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
        Fnt::BuildBase14Metrics();
        StandardFontResources::SetUp();
        m_doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold >>").Open();
    }
    void TearDown() override {
        StandardFontResources::TearDown();
        Fnt::ReleaseBase14Metrics();
        FT::ReleaseFreeTypeLibrary();
    }

    testing::FontTestDoc m_doc;
};

TEST_F(MetafileFontsTest, TextInGlyphIndicesRealisesTheFontAgain) {
    EmfFontState state;
    state.fonts = {Font(m_doc.Get(2))};
    state.records.resize(1);
    state.records[0].font_index = 0;
    state.records[0].font_size = 12;
    state.selected = 0;
    state.realise = [&](EmfFontState& fonts, EmfFontRecord& record, bool glyph_index_mode) {
        CreateFontForMetafileObject(fonts.fonts, m_doc.Doc(), record, glyph_index_mode ? 1 : 0);
    };
    UString text(StringRef("AB"));
    std::vector<std::uint16_t> codes = {36, 37};
    Rect box;
    std::vector<Matrix2D::Point> advances;
    ComputeEmfTextAdvances(state, kEtoGlyphIndex, {5, 6}, box, text, codes, advances);

    // The record now holds a font object of the new font, in glyph-index mode, its size kept.
    const EmfFontRecord& record = state.records[0];
    EXPECT_EQ(kEmfFontObject, record.kind);
    ASSERT_EQ(2u, state.fonts.size());
    EXPECT_EQ(1, record.font_index);
    EXPECT_EQ(1, record.cid_mode);
    EXPECT_EQ(12, record.font_size);
    SDF::Obj* const type0 = state.fonts[1].GetSDFObj();
    EXPECT_STREQ("Type0", Entry(type0, "Subtype")->GetName());
    EXPECT_STREQ("Arial-Bold", Entry(type0, "BaseFont")->GetName());
    SDF::Obj* const cid_font = Entry(type0, "DescendantFonts")->GetAt(0);
    EXPECT_STREQ("Identity", Entry(cid_font, "CIDToGIDMap")->GetName());

    // Text in characters again: a font of mode 0, with ToUnicode /Identity-H.
    ComputeEmfTextAdvances(state, 0, {5, 6}, box, text, codes, advances);
    ASSERT_EQ(3u, state.fonts.size());
    EXPECT_EQ(0, record.cid_mode);
    EXPECT_STREQ("Identity-H", Entry(state.fonts[2].GetSDFObj(), "ToUnicode")->GetName());
}

TEST_F(MetafileFontsTest, RecordWithoutARealisedFontIsRefused) {
    std::vector<Font> fonts;
    EmfFontRecord record;
    EXPECT_EQ("The metafile text's font is not realised", TestSupport::CaughtMessage([&] {
                  CreateFontForMetafileObject(fonts, m_doc.Doc(), record, 1);
              }));
    EXPECT_TRUE(fonts.empty());
    EXPECT_EQ(-1, record.font_index);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
