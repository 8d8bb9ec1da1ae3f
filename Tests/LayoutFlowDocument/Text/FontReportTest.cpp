// The font report: characters counted per family and style, compared with the document's
// embedded fonts, and written as JSON.
#include "Layout/FlowDocument/Text/Private/FontReport.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/JsonSerializer.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Writes styled runs into one document, builds the font report from it with a FreeType library,
// and checks the result as JSON text or through the report's accessors. Runs add up within a test,
// and a report is made afresh when asked for, so it shows the runs added up to that moment. What a
// document embeds is registered under a family and two style flags, and the runs are matched
// against that.
class FontReportTest : public ::testing::Test {
protected:
    void Run(const std::string& text, const std::string& family, bool bold = false,
             bool italic = false) {
        // The paragraph is made on the first run, so a test can also take the report of a document
        // without any paragraph.
        if (m_paragraph == nullptr) {
            m_paragraph = m_document.AddParagraph();
        }
        SimpleTextRun* run = m_paragraph->AddTextRun(text);
        iParagraphStyle* style = run->GetStyleHandle().Resolve();
        style->SetFontFace(family);
        style->SetBold(bold);
        style->SetItalic(italic);
    }
    std::string Json() {
        const auto report = m_document.MakeFontReport(&m_library);
        JsonSerializer json(false, false, true);
        report->Serialize(json);
        return json.GetText().ToString();
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    SimpleParagraph* m_paragraph = nullptr;
};

TEST_F(FontReportTest, AnEmbeddedFontWithoutALetterNeedsASubstitute) {
    m_document.GetFonts().AddEmbeddedFont("Arial", false, false,
                                          Testing::LettersFont("hiou", "Arial", "Hiou"));
    Run("Hi you", "Arial");
    // The space is not counted, which leaves five characters. Only y (121) is missed, so the
    // missing fraction is 1/5 = 0.2. The code points are listed in ascending order, not in the
    // order of the text.
    const std::string expected =
        R"({"documentFonts":{"Arial":{"font":"Arial","numCharsInDoc":5,"numCharsMissed":1,)"
        R"("codepointsInDoc":[72,105,111,117,121]}},"substituteFonts":{"Arial":{"font":"Arial",)"
        R"("textFractionMissing":0.2,"totalMissCount":1,"missedCodepoints":[121],)"
        R"("nonEmbedded":false,"incompleteEmbeddedFont":true,"emptyEmbeddedFont":false}},)"
        R"("requiresFontSubstitution":true})";
    EXPECT_EQ(expected, Json());
}

TEST_F(FontReportTest, KeysOrderLongerFamiliesFirstAndStylesByBytes) {
    // Zed comes first and the regular Arial last, so the expected order cannot be the order of
    // insertion.
    Run("z", "Zed");
    Run("b", "Arial", true);
    Run("bi", "Arial", true, true);
    Run("aaa", "Arial");
    Run("a", "Arial");
    const auto report = FontReport::Make(m_document, &m_library);
    std::vector<std::string> names;
    for (const auto& font : report->GetDocumentFonts()) {
        names.push_back(font.key.DisplayName());
    }
    EXPECT_EQ((std::vector<std::string>{"Arial", "Arial Bold", "Arial BoldItalic", "Zed"}), names);
    // Two runs of one key add up; a code point used four times is listed once.
    const FontReport::DocumentFont& arial = report->GetDocumentFonts()[0];
    // The runs "aaa" and "a" give 3 + 1 = 4 characters.
    EXPECT_EQ(4u, arial.num_chars_in_doc);
    EXPECT_EQ((std::vector<std::uint32_t>{'a'}), arial.code_points);
    // Without an embedded font everything is missed, and the font is not embedded.
    EXPECT_EQ(4u, report->GetSubstituteFonts().size());
    EXPECT_DOUBLE_EQ(1.0, report->GetSubstituteFonts()[0].text_fraction_missing);
    EXPECT_NE(std::string::npos,
              Json().find(R"("nonEmbedded":true,"incompleteEmbeddedFont":false)"));
}

TEST_F(FontReportTest, EmptyTextSpacesAndBrokenText) {
    // No run exists yet, so both font lists are empty and no substitution is asked for.
    EXPECT_EQ(R"({"documentFonts":{},"substituteFonts":{},"requiresFontSubstitution":false})",
              Json());
    // A run of spaces still lists its family, but with zero characters, so nothing can be missed.
    Run("   ", "Arial");
    EXPECT_EQ(R"({"documentFonts":{"Arial":{"font":"Arial","numCharsInDoc":0,)"
              R"("numCharsMissed":0,"codepointsInDoc":[]}},"substituteFonts":{},)"
              R"("requiresFontSubstitution":false})",
              Json());
    // Text that is not UTF-8 ends the count of its run; what came before stays.
    Run("ab\xC3(cd", "Broken");
    const auto report = FontReport::Make(m_document, &m_library);
    // Broken has six letters and Arial five, so it leads although Arial was added first and sorts
    // first by its bytes.
    EXPECT_EQ("Broken", report->GetDocumentFonts()[0].key.family);
    // The byte C3 opens a two-byte sequence that the parenthesis cannot continue: a and b are
    // counted, c and d are not.
    EXPECT_EQ(2u, report->GetDocumentFonts()[0].num_chars_in_doc);
}

TEST_F(FontReportTest, AFontNamedEmbeddedWithoutAProgramIsAnEmptyEmbeddedFont) {
    m_document.GetFonts().AddEmbeddedFont("Gone", false, false, StringRef());
    Run("x", "Gone");
    // The registered name alone makes the font count as embedded. The empty flag sets it apart
    // from a font that has a program but lacks some letters.
    EXPECT_NE(std::string::npos, Json().find(R"("nonEmbedded":false,"incompleteEmbeddedFont":true,)"
                                             R"("emptyEmbeddedFont":true)"));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
