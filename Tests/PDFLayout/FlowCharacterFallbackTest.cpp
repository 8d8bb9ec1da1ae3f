// Characters that the style's face lacks fall back on their own: the rest of the document keeps
// the style's face. Each paragraph is on a page of its own, so that pdffonts, asked page by page,
// tells which faces each paragraph was drawn in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tests/PDFLayout/FlowDocumentFixture.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

struct FallbackCase {
    const char* m_name;
    const char* m_character;
    // The face the character is drawn in besides the paragraph's own, or none.
    const char* m_fallback;
};

class FlowCharacterFallbackTest : public FlowDocumentToPDFTest,
                                  public ::testing::WithParamInterface<FallbackCase> {};

// The base font names, without subset tags, that pdffonts lists for one page of the file.
std::vector<std::string> PageFonts(const std::string& pdf, int page) {
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts -f " + std::to_string(page) + " -l " +
                                         std::to_string(page) + " " + pdf,
                                     output))
        << output;
    std::vector<std::string> fonts;
    const std::vector<std::string> lines = Lines(output);
    // The heading ends in a line of dashes; then one line per font that starts with its name.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].rfind("---", 0) != 0) {
        ++first;
    }
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const std::string name = Words(lines[i]).front();
        const std::size_t plus = name.find('+');
        fonts.push_back(plus == std::string::npos ? name : name.substr(plus + 1));
    }
    return fonts;
}

TEST_P(FlowCharacterFallbackTest, TheOtherParagraphsKeepTheirFace) {
    const FallbackCase& c = GetParam();
    constexpr int kSpecial = 3;
    // The document's faces: its own Liberation Serif beside the fixture's DejaVu Sans.
    const std::string serif =
        TestSupport::ReadFile(std::string(TestSupport::TestingFaceProvider::kLiberationFolder) +
                              "LiberationSerif-Regular.ttf");
    ASSERT_FALSE(serif.empty());
    m_document.GetFonts().AddEmbeddedFont("Liberation Serif", false, false, StringRef(serif));
    for (int i = 1; i <= 6; ++i) {
        const std::string text = "Paragraph " + std::to_string(i) + " words" +
                                 (i == kSpecial ? std::string(" ") + c.m_character : "");
        Layout::SimpleParagraph* paragraph = m_document.GetCurrentSection().InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Liberation Serif");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->GetStyle().SetPageBreakBefore(i > 1);
        paragraph->AddTextRun(StringRef(text));
    }
    ASSERT_EQ(6, Paginate());
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("character-fallback-" + std::to_string(getpid()) + ".pdf"))
                                .string();
    m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
               nullptr);
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        std::vector<std::string> expected{"LiberationSerif"};
        if (page == kSpecial && c.m_fallback != nullptr) {
            expected.push_back(c.m_fallback);
        }
        EXPECT_EQ(expected, PageFonts(pdf, page));
    }
    std::filesystem::remove(pdf);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, FlowCharacterFallbackTest,
    ::testing::Values(FallbackCase{"PrivateUse", "\xEE\x80\x80", nullptr},
                      FallbackCase{"Snowman", "\xE2\x98\x83", "DejaVuSans"},
                      FallbackCase{"Emoji", "\xF0\x9F\x98\x80", "DejaVuSans"},
                      // U+10000, a letter of a script that no face has
                      FallbackCase{"UncoveredLetter", "\xF0\x90\x80\x80", nullptr}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.m_name; });

}  // namespace
}  // namespace PDF
}  // namespace qel
