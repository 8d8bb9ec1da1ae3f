// The band of a line beside floats: a line break that clears the floats moves only the line
// after it below them, also when its own line is laid out again or goes on in another area, and
// a line of emulation mode 1 whose own height reaches into a float below is laid out again
// below it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// 12 pt lines of the fake face: lines of 480 units.
constexpr std::int32_t kLine = 480;
constexpr std::int32_t kWidth = 24000;
constexpr std::int32_t kHeight = 30000;
// A line break, the line break that clears the floats, and the one that clears the floats on
// the line's start side.
constexpr std::int32_t kLineBreak = 3;
constexpr std::int32_t kClearingBreak = 12;
constexpr std::int32_t kClearingLeftBreak = 13;

// Where each glyph run of the output starts.
class GlyphStarts final : public NullContentStream {
public:
    struct Start {
        std::int32_t x;
        std::int32_t y;
    };
    void MoveRelative(std::int32_t dx, std::int32_t dy) override {
        m_x += dx;
        m_y += dy;
    }
    void AddGlyphs(GlyphSpan glyphs) override {
        if (glyphs.GetCount() > 0) {
            m_starts.push_back(Start{m_x, m_y});
        }
    }
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::vector<Start> m_starts;
};

SimpleFlowDocument& WithFonts(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, Testing::DejaVu("DejaVuSans"));
    return document;
}

using TestFixtures::RectFloat;

class LineFloatBandTest : public ::testing::Test {
protected:
    LineFloatBandTest() {
        Manager().m_float_handling = true;
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
    }

    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }

    // A paragraph of `words` before a line break (one that clears the floats unless `kind`
    // says otherwise) and `words` after it.
    SimpleParagraph& Paragraph(const std::string& face, const std::string& words,
                               std::int32_t kind = kClearingBreak) {
        SimpleParagraph* node = m_document.AddParagraph();
        node->GetStyle().SetFontFace(face);
        node->GetStyle().SetFontSize(12);
        node->AddTextRun(words);
        node->InsertSignal(kind, ChildPosition::AtEnd());
        node->AddTextRun(words);
        return *node;
    }

    MutableParagraph* Make(SimpleParagraph& node) {
        iMutableElement* made = node.AsMutable(nullptr, &m_setup.m_context);
        MutableParagraph* paragraph = made != nullptr ? made->As<MutableParagraph>() : nullptr;
        EXPECT_NE(paragraph, nullptr);
        return paragraph;
    }

    // Places the paragraph into an area of `height`; gives where its glyph runs start, from
    // the area's corner.
    std::vector<GlyphStarts::Start> Place(MutableParagraph& paragraph, std::int32_t height,
                                          std::int32_t x = 0) {
        m_output.m_starts.clear();
        m_output.m_x = x;
        m_output.m_y = 0;
        PlacementContext area(m_setup.m_context);
        area.m_bounds = PaddingX4(0, 0, kWidth, height);
        area.m_position[0] = x;
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        paragraph.PlaceContentImpl(area, box);
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        return m_output.m_starts;
    }

    SimpleFlowDocument m_document;
    GlyphStarts m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup{&WithFonts(m_document)};
};

TEST_F(LineFloatBandTest, AClearingBreakMovesOnlyTheLineAfterItBelowTheFloats) {
    // A float four lines tall at the left; the line of the break stays beside it, in the
    // line's first pass and in the second pass of a right-to-left line built in visual order.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Fake Face", "aaa aaa"},
        {"DejaVu Sans", "\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd"}};
    for (const auto& [face, words] : cases) {
        SCOPED_TRACE(face);
        SimpleParagraph& node = Paragraph(face, words);
        node.GetStyle().SetDisplayRtl(face != "Fake Face");
        MutableParagraph* plain_paragraph = Make(node);
        ASSERT_NE(plain_paragraph, nullptr);
        Manager().m_floats_present = false;
        const std::vector<GlyphStarts::Start> plain = Place(*plain_paragraph, kHeight);
        Manager().m_floats_present = true;
        Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 12000, 4 * kLine}));
        MutableParagraph* paragraph = Make(node);
        ASSERT_NE(paragraph, nullptr);
        const std::vector<GlyphStarts::Start> wrapped = Place(*paragraph, kHeight);
        ASSERT_FALSE(plain.empty());
        ASSERT_LE(2u, wrapped.size());
        EXPECT_EQ(plain.front().y, wrapped.front().y);
        EXPECT_LE(12000, wrapped.front().x);
        EXPECT_LE(plain.front().y + 4 * kLine, wrapped.back().y);
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
    }
}

TEST_F(LineFloatBandTest, ALineOfAClearingBreakThatGoesOnInTheNextAreaStaysBesideItsFloats) {
    SimpleParagraph& node = Paragraph("Fake Face", "aaa aaa");
    MutableParagraph* paragraph = Make(node);
    ASSERT_NE(paragraph, nullptr);
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 12000, 4 * kLine}));
    // No room for the first line: the paragraph goes on with it in the next area.
    EXPECT_TRUE(Place(*paragraph, kLine / 2).empty());
    const std::vector<GlyphStarts::Start> next = Place(*paragraph, kHeight);
    ASSERT_LE(2u, next.size());
    EXPECT_LE(next.front().y + 4 * kLine, next.back().y);
    EXPECT_LE(12000, next.front().x);
}

TEST_F(LineFloatBandTest, ABreakClearingTheLeftClearsOnlyWhereAFloatStandsBeforeIt) {
    // The area starts 1440 units into the page. A float in the middle of the line leaves the
    // break in the line's first interval with nothing before it: the text after the break goes
    // on in the next interval of the same line. A float at the line's start stands before it:
    // the text after the break goes below the float.
    constexpr std::int32_t kAreaX = 1440;
    struct Case {
        std::int32_t float_x;
        bool below;
    };
    for (const Case& c : {Case{kAreaX + 8000, false}, Case{kAreaX, true}}) {
        SCOPED_TRACE(c.float_x);
        SimpleParagraph& node = Paragraph("Fake Face", "aaa", kClearingLeftBreak);
        Manager().RegisterFloatPosition(RectFloat(1, {c.float_x, 0, 8000, 4 * kLine}));
        MutableParagraph* paragraph = Make(node);
        ASSERT_NE(paragraph, nullptr);
        const std::vector<GlyphStarts::Start> placed = Place(*paragraph, kHeight, kAreaX);
        ASSERT_EQ(2u, placed.size());
        if (c.below) {
            EXPECT_LE(placed.front().y + 3 * kLine, placed.back().y);
        } else {
            EXPECT_EQ(placed.front().y, placed.back().y);
            EXPECT_LE(kAreaX + 16000, placed.back().x);
        }
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
    }
}

TEST_F(LineFloatBandTest, ATallLineOfMode1WhoseOwnBandMeetsAFloatBelowIsLaidOutBelowIt) {
    // A float over the whole width lies below the band of a second line of the paragraph's
    // 12 pt but inside the band of that line's own 36 pt text, which is laid out again below
    // the float.
    m_document.EnterLayoutMode1();
    for (const double version : {14.0, 15.0}) {
        SCOPED_TRACE(version);
        m_document.SetEmulationVersion(version);
        SimpleParagraph* node = m_document.AddParagraph();
        node->GetStyle().SetFontFace("Fake Face");
        node->GetStyle().SetFontSize(12);
        node->AddTextRun("aaa");
        node->InsertSignal(kLineBreak, ChildPosition::AtEnd());
        node->AddTextRun("AAA")->GetStyleHandle().ResolveText()->SetFontSize(36);
        MutableParagraph* plain_paragraph = Make(*node);
        ASSERT_NE(plain_paragraph, nullptr);
        Manager().m_floats_present = false;
        const std::vector<GlyphStarts::Start> plain = Place(*plain_paragraph, kHeight);
        Manager().m_floats_present = true;
        Manager().RegisterFloatPosition(RectFloat(1, {0, 1100, kWidth, 400}));
        MutableParagraph* paragraph = Make(*node);
        ASSERT_NE(paragraph, nullptr);
        const std::vector<GlyphStarts::Start> wrapped = Place(*paragraph, kHeight);
        ASSERT_EQ(2u, plain.size());
        ASSERT_EQ(2u, wrapped.size());
        EXPECT_EQ(plain.front().y, wrapped.front().y);
        EXPECT_LE(plain.back().y + 1000, wrapped.back().y);
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
