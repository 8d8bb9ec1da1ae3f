// A paragraph of running text in DejaVu Sans (its Hebrew letter symbols are beyond the Liberation
// faces, so the testing faces give DejaVu Sans) laid out page after page through the real shaper:
// every word arrives once and in order, no line is wider than its area and no page holds more
// lines than fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace Layout {
namespace {

// The lines written: their texts, the widths of their glyphs and the faces they were set in.
class LineCollector : public NullContentStream {
public:
    struct Line {
        std::string m_text;
        std::int64_t m_width = 0;
        std::uint32_t m_glyphs = 0;
    };

    void HandleSignal(StringRef text) override {
        if (text == StringRef("{{NextLine}}")) {
            m_lines.push_back(m_current);
            m_current = Line{};
        } else if (!text.StartsWith(StringRef("{{"))) {
            m_current.m_text += text.ToString();
        }
    }
    void AddGlyphs(GlyphSpan glyphs) override {
        for (const PositionedGlyph& glyph : glyphs) {
            m_current.m_width += glyph.m_advance;
            m_current.m_glyphs += glyph.m_glyph != 0 ? 1 : 0;
        }
    }
    void SetFont(const FontSupport::FontRequest&, const std::int32_t (&)[3],
                 FT::FreeTypeFace* face) override {
        if (face != nullptr) {
            SmallString<64> buffer;
            m_families.push_back(face->GetFamilyNameRef(&buffer).ToString());
        }
    }

    std::vector<Line> m_lines;
    Line m_current;
    std::vector<std::string> m_families;
};

class ParagraphShapingTest : public ::testing::Test {
protected:
    ParagraphShapingTest() { FT::CreateFreeTypeLibrary(UString(), nullptr); }
    ~ParagraphShapingTest() override { FT::ReleaseFreeTypeLibrary(); }
};

TEST_F(ParagraphShapingTest, RunningTextInDejaVuSansFlowsOverPages) {
    const std::string words[] = {"The",  "quick", "brown", "fox",    "jumps", "over",
                                 "the",  "lazy",  "dog;",  "pack",   "my",    "box",
                                 "with", "five",  "dozen", "liquor", "jugs",  "\u2135\u2136."};
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    SimpleFlowDocument document;
    TestFixtures::WithoutBuiltInFonts(document);
    SimpleParagraph* node = document.AddParagraph();
    node->GetStyle().SetFontFace("DejaVu Sans");
    node->GetStyle().SetFontSize(12);
    node->AddTextRun(text);

    LineCollector output;
    PromiseStream stream(output, nullptr);
    auto faces = std::make_shared<TestSupport::TestingFaceProvider>();
    TestFixtures::PlacementSetUp setup(&document);
    setup.m_pagination.AddFontProvider(faces);
    iMutableElement* made = node->AsMutable(nullptr, &setup.m_context);
    ASSERT_NE(made, nullptr);
    MutableParagraph& paragraph = *made->As<MutableParagraph>();

    // Areas of 100 pt by three lines of 12 pt DejaVu Sans (about 14 pt each).
    constexpr std::int32_t kWidth = 4000;
    constexpr std::int32_t kHeight = 3 * 560 + 100;
    std::vector<std::int32_t> lines_per_page;
    for (std::int32_t page = 1; page <= 20; ++page) {
        setup.m_pagination.m_page_number = page;
        setup.m_pagination.GetCounters() = RunningCounters{};
        PlacementContext area(setup.m_context);
        area.m_bounds = PaddingX4(0, 0, kWidth, kHeight);
        ResultBox box(stream);
        box.SetPreMove(0, 0);
        paragraph.PlaceContentImpl(area, box);
        const iConstElement* overstack = box.m_overstack_next;
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        lines_per_page.push_back(paragraph.GetLineState().m_lines_this_call);
        if (overstack != &paragraph) {
            break;
        }
    }

    ASSERT_GT(lines_per_page.size(), 1u) << "the text takes more than one page";
    EXPECT_LT(lines_per_page.size(), 20u) << "the paragraph finishes";
    std::size_t total = 0;
    for (const std::int32_t lines : lines_per_page) {
        EXPECT_GE(lines, 1);
        EXPECT_LE(lines, 3);
        total += static_cast<std::size_t>(lines);
    }
    ASSERT_EQ(output.m_lines.size(), total);
    std::string joined;
    for (const LineCollector::Line& line : output.m_lines) {
        SCOPED_TRACE(line.m_text);
        EXPECT_GT(line.m_glyphs, 0u);
        // Spaces at the end of a line may reach past the area; the words may not.
        std::string trimmed = line.m_text;
        while (!trimmed.empty() && trimmed.back() == ' ') {
            trimmed.pop_back();
        }
        EXPECT_FALSE(trimmed.empty());
        EXPECT_LE(line.m_width - 400 * std::int64_t(line.m_text.size() - trimmed.size()), kWidth);
        joined += line.m_text;
    }
    EXPECT_EQ(joined, text);
    ASSERT_FALSE(output.m_families.empty());
    for (const std::string& family : output.m_families) {
        EXPECT_EQ(family, "DejaVu Sans");
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
