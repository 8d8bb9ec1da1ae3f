// Styles made in the document's style store on the written page: a run whose handle comes from
// any of the store's ways of making a text style shows its text in that style's face and size,
// and a paragraph whose handle comes from any of its ways of making a paragraph style shows its
// text in that style. Read back with pdftotext and pdffonts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// The height pdftotext gives a word of DejaVu Sans at `points`: the face's ascent and descent.
double DejaVuSansHeight(double points) {
    return points * (1901 + 483) / 2048.0;
}

// A way of making a text style in the store: its name and the handle it makes for a run of the
// paragraph, on a style set in DejaVu Sans at 20 points.
struct TextStyleMaker {
    const char* m_name;
    Layout::StyleHandle (*m_make)(Layout::FrugalStyleManager& store,
                                  Layout::SimpleParagraph& paragraph);
};

// The same for a paragraph style.
struct ParagraphStyleMaker {
    const char* m_name;
    Layout::StyleHandle (*m_make)(Layout::FrugalStyleManager& store);
};

template <typename Maker>
std::string MakerName(const ::testing::TestParamInfo<Maker>& info) {
    return info.param.m_name;
}

void PrintTo(const TextStyleMaker& maker, std::ostream* out) {
    *out << maker.m_name;
}

void PrintTo(const ParagraphStyleMaker& maker, std::ostream* out) {
    *out << maker.m_name;
}

// The handle, after its style is set in DejaVu Sans at 20 points.
Layout::StyleHandle InDejaVuSans20(Layout::StyleHandle handle) {
    handle.ResolveText()->SetFontFace("DejaVu Sans");
    handle.ResolveText()->SetFontSize(20);
    return handle;
}

// What both tables check of the written file: the one page reads "Styled words", each word as
// tall as DejaVu Sans at 20 points, and the file's fonts are DejaVu Sans and no Liberation face.
class FlowStoreStylesTest : public FlowDocumentToPDFTest {
protected:
    static void ExpectStyledWordsInDejaVuSans20(const ExtractedText& extracted) {
        EXPECT_EQ("Styled words", Lines(extracted.m_text).at(0));
        for (const char* text : {"Styled", "words"}) {
            const Word word = OnlyWord(extracted, text);
            EXPECT_NEAR(DejaVuSansHeight(20), word.m_bottom - word.m_top, 0.5) << text;
        }
        EXPECT_NE(std::string::npos, extracted.m_fonts.find("DejaVuSans")) << extracted.m_fonts;
        EXPECT_EQ(std::string::npos, extracted.m_fonts.find("Liberation")) << extracted.m_fonts;
    }
};

class FlowStoreTextStylesTest : public FlowStoreStylesTest,
                                public ::testing::WithParamInterface<TextStyleMaker> {};

// The paragraph is set in Liberation Serif at 12 points; the run's own style asks for DejaVu Sans
// at 20, so the face and the size on the page show that the run's style was the one laid out.
TEST_P(FlowStoreTextStylesTest, ARunShowsItsTextInTheStyleOfItsHandle) {
    Layout::FrugalStyleManager& store = m_document.GetStyleManager();
    Layout::SimpleParagraph* paragraph = m_document.GetCurrentSection().InsertParagraph(
        store.CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    paragraph->GetStyle().SetFontFace("Liberation Serif");
    paragraph->GetStyle().SetFontSize(12);
    const Layout::StyleHandle handle = GetParam().m_make(store, *paragraph);
    Layout::SimpleTextRun* run =
        paragraph->InsertTextRun("Styled words", handle, Layout::ChildPosition::AtEnd());
    ASSERT_NE(nullptr, run);
    ASSERT_NE(nullptr, run->GetTextStyle());
    EXPECT_EQ(20, run->GetTextStyle()->GetFontSize());
    ASSERT_EQ(1, Paginate());
    ExpectStyledWordsInDejaVuSans20(SaveCheckAndExtract());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfMakingATextStyle, FlowStoreTextStylesTest,
    ::testing::Values(
        TextStyleMaker{"CreateTextStyle",
                       [](Layout::FrugalStyleManager& store, Layout::SimpleParagraph&) {
                           return InDejaVuSans20(store.CreateTextStyle());
                       }},
        TextStyleMaker{"AddTextStyle",
                       [](Layout::FrugalStyleManager& store, Layout::SimpleParagraph&) {
                           Layout::SimpleTextStyle style;
                           style.SetFontFace("DejaVu Sans");
                           style.SetFontSize(20);
                           return store.AddTextStyle(style);
                       }},
        TextStyleMaker{"GetOrAddNamedTextStyle",
                       [](Layout::FrugalStyleManager& store, Layout::SimpleParagraph&) {
                           return InDejaVuSans20(store.GetOrAddNamedTextStyle("Emphasis"));
                       }},
        TextStyleMaker{"MakeTextStyleHandle",
                       [](Layout::FrugalStyleManager&, Layout::SimpleParagraph& paragraph) {
                           return InDejaVuSans20(paragraph.MakeTextStyleHandle());
                       }}),
    MakerName<TextStyleMaker>);

class FlowStoreParagraphStylesTest : public FlowStoreStylesTest,
                                     public ::testing::WithParamInterface<ParagraphStyleMaker> {};

// The paragraph's handle comes from the store; its runs, added by the paragraph, take its style.
TEST_P(FlowStoreParagraphStylesTest, AParagraphShowsItsTextInTheStyleOfItsHandle) {
    // Text that fell back to the default style would show in Liberation Serif.
    m_document.GetDefaultStyle().SetFontFace("Liberation Serif");
    Layout::FrugalStyleManager& store = m_document.GetStyleManager();
    const Layout::StyleHandle handle = GetParam().m_make(store);
    Layout::SimpleParagraph* paragraph =
        m_document.GetCurrentSection().InsertParagraph(handle, Layout::ChildPosition::AtEnd());
    ASSERT_NE(nullptr, paragraph);
    paragraph->AddTextRun("Styled words");
    ASSERT_EQ(1, Paginate());
    ExpectStyledWordsInDejaVuSans20(SaveCheckAndExtract());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfMakingAParagraphStyle, FlowStoreParagraphStylesTest,
    ::testing::Values(ParagraphStyleMaker{"CreateParagraphStyle",
                                          [](Layout::FrugalStyleManager& store) {
                                              return InDejaVuSans20(store.CreateParagraphStyle());
                                          }},
                      ParagraphStyleMaker{"AddParagraphStyle",
                                          [](Layout::FrugalStyleManager& store) {
                                              Layout::SimpleParagraphStyle style;
                                              style.SetFontFace("DejaVu Sans");
                                              style.SetFontSize(20);
                                              return store.AddParagraphStyle(style);
                                          }},
                      ParagraphStyleMaker{"GetOrAddNamedParagraphStyle",
                                          [](Layout::FrugalStyleManager& store) {
                                              return InDejaVuSans20(
                                                  store.GetOrAddNamedParagraphStyle("Body"));
                                          }}),
    MakerName<ParagraphStyleMaker>);

}  // namespace
}  // namespace PDF
}  // namespace qel
