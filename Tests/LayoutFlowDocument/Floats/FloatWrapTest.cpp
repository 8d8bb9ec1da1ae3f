// Text beside floats: the lines of a paragraph take the free intervals beside floats of known
// rectangles, move down where a float covers their whole band, and wrap around a float that
// registered late once the page is laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Lines/Private/LineFloatIntervals.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// 12 pt lines of the fake face: glyphs of 240 units, lines of 480.
constexpr std::int32_t kLine = 480;
constexpr std::int32_t kWidth = 24000;
constexpr std::int32_t kHeight = 30000;

// Where each glyph run of the output starts.
class GlyphRuns final : public NullContentStream {
public:
    struct Run {
        std::int32_t x;
        std::int32_t y;
        // The sum of the glyphs' advances.
        std::int32_t width;
    };
    void MoveRelative(std::int32_t dx, std::int32_t dy) override {
        m_x += dx;
        m_y += dy;
    }
    void HandleSignal(StringRef text) override { m_texts.push_back(text.ToString()); }
    void AddGlyphs(GlyphSpan glyphs) override {
        if (glyphs.GetCount() > 0) {
            std::int32_t width = 0;
            for (const PositionedGlyph& glyph : glyphs) {
                width += glyph.m_advance;
            }
            m_runs.push_back(Run{m_x, m_y, width});
        }
    }
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::vector<Run> m_runs;
    // The texts and marks written.
    std::vector<std::string> m_texts;
};

SimpleFlowDocument& WithFakeFace(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    return document;
}

using TestFixtures::RectFloat;

class FloatWrapTest : public ::testing::Test {
protected:
    FloatWrapTest() {
        m_node = m_document.AddParagraph();
        m_node->GetStyle().SetFontFace("Fake Face");
        m_node->GetStyle().SetFontSize(12);
        // Many short words: every line is filled to its end.
        std::string text;
        for (int i = 0; i < 400; ++i) {
            text += "aaa ";
        }
        m_node->AddTextRun(text);
        Manager().m_float_handling = true;
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
    }

    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }

    // Places the paragraph, made anew, into the page area; gives where its glyph runs start (the
    // pen as the moves of the output leave it: positions compare between placements only).
    std::vector<GlyphRuns::Run> Place(std::int32_t height = kHeight) {
        m_runs.m_runs.clear();
        m_runs.m_x = 0;
        m_runs.m_y = 0;
        iMutableElement* made = m_node->AsMutable(nullptr, &m_setup.m_context);
        MutableParagraph* paragraph = made != nullptr ? made->As<MutableParagraph>() : nullptr;
        if (paragraph == nullptr) {
            ADD_FAILURE() << "no layout-time paragraph";
            return {};
        }
        PlacementContext area(m_setup.m_context);
        area.m_bounds = PaddingX4(0, 0, kWidth, height);
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        paragraph->PlaceContentImpl(area, box);
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        return m_runs.m_runs;
    }

    SimpleFlowDocument m_document;
    GlyphRuns m_runs;
    PromiseStream m_stream{m_runs, nullptr};
    TestFixtures::PlacementSetUp m_setup{&WithFakeFace(m_document)};
    SimpleParagraph* m_node = nullptr;
};

TEST_F(FloatWrapTest, LinesBesideAFloatStartRightOfItAndANarrowGapStaysUnused) {
    const std::vector<GlyphRuns::Run> plain = Place();
    // The float leaves 700 units at the left, too narrow for text, over two lines.
    Manager().RegisterFloatPosition(RectFloat(1, {700, 0, 11300, 2 * kLine}));
    const std::vector<GlyphRuns::Run> wrapped = Place();
    ASSERT_LE(4u, wrapped.size());
    EXPECT_EQ(12000, wrapped[0].x - plain[0].x);
    EXPECT_EQ(12000, wrapped[1].x - plain[1].x);
    // Below the float the lines take the whole width again.
    EXPECT_EQ(plain[2].y, wrapped[2].y);
    EXPECT_EQ(0, wrapped[2].x - plain[2].x);
}

TEST_F(FloatWrapTest, ALineGoesOnInTheIntervalPastAFloat) {
    const std::vector<GlyphRuns::Run> plain = Place();
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    const std::vector<GlyphRuns::Run> wrapped = Place();
    ASSERT_LE(3u, wrapped.size());
    // One segment left of the float, one right of it, then lines over the whole width.
    EXPECT_EQ(0, wrapped[0].x - plain[0].x);
    EXPECT_LE(16000, wrapped[1].x);
    EXPECT_GT(16000 + kLine, wrapped[1].x);
    EXPECT_EQ(0, wrapped[2].x - plain[2].x);
}

TEST_F(FloatWrapTest, AFloatOverTheWholeBandMovesTheLineToItsLowerEdge) {
    // An area of five lines holds two below a float 1000 units tall.
    EXPECT_EQ(5u, Place(5 * kLine).size());
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, kWidth, 1000}));
    EXPECT_EQ(2u, Place(5 * kLine).size());
    EXPECT_EQ(3u, Place(1000 + 3 * kLine).size());
}

TEST_F(FloatWrapTest, ARightToLeftParagraphFillsTheRightmostIntervalFirst) {
    // The first segment lies right of the float and ends at the line's right end.
    m_node->GetStyle().SetDisplayRtl(true);
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    const std::vector<GlyphRuns::Run> wrapped = Place();
    ASSERT_FALSE(wrapped.empty());
    EXPECT_LE(16000, wrapped[0].x);
    EXPECT_EQ(kWidth, wrapped[0].x + wrapped[0].width);
}

TEST_F(FloatWrapTest, AFirstLineIndentStartsPastAFloatThatCoversTheLineStart) {
    // An indent of 1000 units: the first line starts 1000 units in, the second at the edge.
    m_node->GetStyle().SetTextIndent(25);
    const std::vector<GlyphRuns::Run> plain = Place();
    ASSERT_LE(2u, plain.size());
    struct Case {
        std::int32_t m_id;
        std::int32_t m_float_width;
        // Where the first line starts, from the area's edge.
        std::int32_t m_first;
    };
    // A float wider than the indent and one narrower: either way the indent follows its edge.
    for (const Case& c : {Case{1, 8000, 9000}, Case{2, 800, 1800}}) {
        SCOPED_TRACE(c.m_float_width);
        Manager().BeginPage(kWidth, kHeight);
        Manager().m_floats_present = true;
        Manager().RegisterFloatPosition(RectFloat(c.m_id, {0, 0, c.m_float_width, kLine}));
        const std::vector<GlyphRuns::Run> wrapped = Place();
        ASSERT_LE(2u, wrapped.size());
        EXPECT_EQ(c.m_first, wrapped[0].x - plain[0].x + 1000);
        // The line below the float starts at the edge as before.
        EXPECT_EQ(0, wrapped[1].x - plain[1].x);
    }
}

TEST_F(FloatWrapTest, HebrewLinesBesideAFloatFillBothIntervals) {
    // Hebrew words on DejaVu Sans in a right-to-left paragraph, in the layout modes.
    m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false,
                                          Testing::DejaVu("DejaVuSans"));
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "\u05e9\u05dc\u05d5\u05dd ";
    }
    SimpleParagraph* hebrew = m_document.AddParagraph();
    hebrew->GetStyle().SetFontFace("DejaVu Sans");
    hebrew->GetStyle().SetFontSize(12);
    hebrew->GetStyle().SetDisplayRtl(true);
    hebrew->AddTextRun(text);
    m_node = hebrew;
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    for (const std::int32_t mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        if (mode == 1) {
            m_document.EnterLayoutMode1();
        } else if (mode == 3) {
            m_document.EnterLayoutMode3();
        }
        const std::vector<GlyphRuns::Run> runs = Place();
        m_document.LeaveLayoutMode1();
        m_document.LeaveLayoutMode3();
        // The first line is written in two glyph runs: right of the float first, then left of
        // it (where in its interval each starts depends on the mode's alignment).
        ASSERT_LE(2u, runs.size());
        EXPECT_LE(16000, runs[0].x);
        EXPECT_GT(kWidth, runs[0].x);
        EXPECT_LE(0, runs[1].x);
        EXPECT_GT(8000, runs[1].x);
    }
}

TEST_F(FloatWrapTest, RightToLeftSegmentsEndAtTheRightOfTheirOwnIntervalsInEveryMode) {
    // Hebrew words on DejaVu Sans in a left-aligned right-to-left paragraph beside a float that
    // leaves 6000 units at the left and 10000 at the right. A right-to-left paragraph starts at
    // the right in every mode: each segment ends at its interval's right edge, the right one at
    // the line's end, the left one at the float's left edge.
    m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false,
                                          Testing::DejaVu("DejaVuSans"));
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "\u05e9\u05dc\u05d5\u05dd ";
    }
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("DejaVu Sans");
    m_node->GetStyle().SetFontSize(12);
    m_node->GetStyle().SetDisplayRtl(true);
    m_node->AddTextRun(text);
    Manager().RegisterFloatPosition(RectFloat(1, {6000, 0, 8000, kLine}));
    const FreeInterval right{14000, 10000};
    const FreeInterval left{0, 6000};
    for (const std::int32_t mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        if (mode == 1) {
            m_document.EnterLayoutMode1();
        } else if (mode == 3) {
            m_document.EnterLayoutMode3();
        }
        const std::vector<GlyphRuns::Run> runs = Place();
        m_document.LeaveLayoutMode1();
        m_document.LeaveLayoutMode3();
        ASSERT_LE(2u, runs.size());
        for (std::size_t k = 0; k < 2; ++k) {
            const FreeInterval& interval = k == 0 ? right : left;
            EXPECT_LT(0, runs[k].width) << k;
            EXPECT_GE(interval.m_length, runs[k].width) << k;
            EXPECT_EQ(interval.m_start + interval.m_length, runs[k].x + runs[k].width) << k;
        }
    }
}

TEST_F(FloatWrapTest, ARightToLeftLineHasItsStartIndentAtTheRightAndItsEndIndentAtTheLeft) {
    // No float: the Hebrew lines of a left-aligned right-to-left paragraph end at the right
    // edge less the start indent in every mode.
    m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false,
                                          Testing::DejaVu("DejaVuSans"));
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "\u05e9\u05dc\u05d5\u05dd ";
    }
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("DejaVu Sans");
    m_node->GetStyle().SetFontSize(12);
    m_node->GetStyle().SetDisplayRtl(true);
    m_node->AddTextRun(text);
    Manager().m_floats_present = false;
    for (const auto& [start, end] : {std::pair{50.0, 0.0}, std::pair{0.0, 50.0}}) {
        for (const std::int32_t mode : {0, 1, 3}) {
            SCOPED_TRACE(std::to_string(start) + " " + std::to_string(end) + " mode " +
                         std::to_string(mode));
            m_node->GetStyle().SetStartIndent(start);
            m_node->GetStyle().SetEndIndent(end);
            if (mode == 1) {
                m_document.EnterLayoutMode1();
            } else if (mode == 3) {
                m_document.EnterLayoutMode3();
            }
            const std::vector<GlyphRuns::Run> runs = Place();
            m_document.LeaveLayoutMode1();
            m_document.LeaveLayoutMode3();
            ASSERT_LE(2u, runs.size());
            EXPECT_EQ(kWidth - UnitsFromPoints(start), runs[0].x + runs[0].width);
        }
    }
}

TEST_F(FloatWrapTest, ARightToLeftLineBesideAFloatKeepsItsStartIndentAndFirstLineIndentRight) {
    // Hebrew words on DejaVu Sans in a left-aligned right-to-left paragraph beside a float over
    // 6000 to 14000 of its first line. A right-to-left line starts at the right: its start indent
    // and its first-line indent (a hanging one reaching into the start indent) stand at the right
    // edge, its end indent at the left. In every mode each segment ends at its interval's right
    // edge.
    m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false,
                                          Testing::DejaVu("DejaVuSans"));
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "\u05e9\u05dc\u05d5\u05dd ";
    }
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("DejaVu Sans");
    m_node->GetStyle().SetFontSize(12);
    m_node->GetStyle().SetDisplayRtl(true);
    m_node->AddTextRun(text);
    Manager().RegisterFloatPosition(RectFloat(1, {6000, 0, 8000, kLine}));
    struct Case {
        // Start, end and first-line indents in points.
        double m_start;
        double m_end;
        double m_first;
    };
    for (const Case& c : {Case{50, 0, 0}, Case{0, 50, 0}, Case{50, 0, 25}, Case{50, 0, -25}}) {
        const std::int32_t right = kWidth - UnitsFromPoints(c.m_start) - UnitsFromPoints(c.m_first);
        const std::int32_t left = UnitsFromPoints(c.m_end);
        const FreeInterval intervals[2] = {{14000, right - 14000}, {left, 6000 - left}};
        m_node->GetStyle().SetStartIndent(c.m_start);
        m_node->GetStyle().SetEndIndent(c.m_end);
        m_node->GetStyle().SetTextIndent(c.m_first);
        for (const std::int32_t mode : {0, 1, 3}) {
            SCOPED_TRACE(std::to_string(c.m_start) + " " + std::to_string(c.m_end) + " " +
                         std::to_string(c.m_first) + " mode " + std::to_string(mode));
            if (mode == 1) {
                m_document.EnterLayoutMode1();
            } else if (mode == 3) {
                m_document.EnterLayoutMode3();
            }
            const std::vector<GlyphRuns::Run> runs = Place();
            m_document.LeaveLayoutMode1();
            m_document.LeaveLayoutMode3();
            ASSERT_LE(2u, runs.size());
            for (std::size_t k = 0; k < 2; ++k) {
                const FreeInterval& interval = intervals[k];
                // The segment fills its interval up to less than a word.
                EXPECT_GE(interval.m_length, runs[k].width) << k;
                EXPECT_LT(interval.m_length - 1600, runs[k].width) << k;
                EXPECT_EQ(interval.m_start + interval.m_length, runs[k].x + runs[k].width) << k;
            }
        }
    }
}

TEST_F(FloatWrapTest, ARightToLeftLineLaidOutOnceStandsInTheIntervalItFilled) {
    // A right-to-left paragraph of one Latin word: its line has no right-to-left run and is not
    // built again. It stands at the right of the interval right of the float, against the start
    // indent, in every mode.
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("Fake Face");
    m_node->GetStyle().SetFontSize(12);
    m_node->GetStyle().SetDisplayRtl(true);
    m_node->GetStyle().SetStartIndent(50);
    m_node->AddTextRun("aa");
    Manager().RegisterFloatPosition(RectFloat(1, {6000, 0, 8000, kLine}));
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        if (mode == 1) {
            m_document.EnterLayoutMode1();
        }
        m_runs.m_texts.clear();
        const std::vector<GlyphRuns::Run> runs = Place();
        m_document.LeaveLayoutMode1();
        ASSERT_EQ(1u, runs.size());
        EXPECT_EQ(22000 - 480, runs[0].x);
        for (const std::string& t : m_runs.m_texts) {
            EXPECT_EQ(std::string::npos, t.find("{{R2LLineLen}}"));
        }
    }
}

TEST_F(FloatWrapTest, EachSegmentOfAReorderedLineIsOrderedOnItsOwn) {
    m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false,
                                          Testing::DejaVu("DejaVuSans"));
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "\u05e9\u05dc\u05d5\u05dd ";
    }
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("DejaVu Sans");
    m_node->GetStyle().SetFontSize(12);
    m_node->AddTextRun(text);
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    // Each interval beside the float takes six words; each segment writes the run lengths of
    // its own text (in a left-to-right paragraph its trailing space is a run of its own).
    const std::string six =
        "\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd "
        "\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd "
        "\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd";
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        m_node->GetStyle().SetDisplayRtl(rtl);
        m_runs.m_texts.clear();
        Place();
        const std::vector<std::string>& texts = m_runs.m_texts;
        const std::string lengths = rtl ? "{{R2LLineLen}}-30," : "{{R2LLineLen}}1,-29,";
        std::vector<std::string> first_line;
        for (const std::string& t : texts) {
            if (t == "{{NextLine}}") {
                break;
            }
            first_line.push_back(t);
        }
        EXPECT_EQ(first_line, (std::vector<std::string>{lengths, six, lengths, six}));
    }
}

TEST_F(FloatWrapTest, ACentredStretchBeforeATabGoesOnPastTheFloatInNewerDocuments) {
    // "aa", a centre tab to 7600, eight glyphs and a tab before "cc", beside a float over 8000
    // to 16000. Centred at the stop, the eight glyphs (1920 units from 6640) would reach past
    // the float's edge. Older documents keep them short of it; newer ones, where another tab
    // follows and a further interval is free, lay the line out again with the tab's space as
    // wide as centring asks, and the glyphs that no longer fit go on past the float.
    m_node = m_document.AddParagraph();
    m_node->GetStyle().SetFontFace("Fake Face");
    m_node->GetStyle().SetFontSize(12);
    Tab centre(7600);
    centre.SetAlignment(Tab::kCenter);
    m_node->GetStyle().SetTabStops({centre});
    m_node->AddTextRun("aa");
    m_node->InsertSignal(2, ChildPosition::AtEnd());
    m_node->AddTextRun("bbbbbbbb");
    m_node->InsertSignal(2, ChildPosition::AtEnd());
    m_node->AddTextRun("cc");
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    struct Case {
        double m_version;
        // Where the eight glyphs start.
        std::int32_t m_x;
    };
    for (const Case& c : {Case{14, 8000 - 1920}, Case{15, 16000}}) {
        SCOPED_TRACE(c.m_version);
        m_document.SetEmulationVersion(c.m_version);
        const std::vector<GlyphRuns::Run> runs = Place();
        ASSERT_LE(3u, runs.size());
        EXPECT_EQ(0, runs[0].x);
        EXPECT_EQ(1920, runs[1].width);
        EXPECT_EQ(c.m_x, runs[1].x);
    }
}

TEST_F(FloatWrapTest, IntervalsWithinARasterCellOfTheLineEdgesReachThem) {
    // A line between the page's quarter-point cells: the cells of the raster end short of its
    // edges or past them, and the intervals beside the float still span to the line's edges.
    Manager().RegisterFloatPosition(RectFloat(1, {8000, 0, 8000, kLine}));
    for (const std::int32_t x : {4, 6, 15}) {
        PlacementContext context(m_setup.m_context);
        context.m_position[0] = x;
        context.m_position[1] = 0;
        LineBandRequest request;
        request.m_line_width = kWidth - 20;
        request.m_block_extent = kLine;
        const LineBandResult found = FindFreeIntervals(Manager(), context, request);
        ASSERT_EQ(2u, found.m_intervals.size()) << x;
        EXPECT_EQ(0, found.m_intervals[0].m_start) << x;
        EXPECT_EQ(8000 - x, found.m_intervals[0].m_length) << x;
        EXPECT_EQ(16000 - x, found.m_intervals[1].m_start) << x;
        EXPECT_EQ(kWidth - 20, found.m_intervals[1].m_start + found.m_intervals[1].m_length) << x;
    }
}

TEST_F(FloatWrapTest, ABandOnAFloatEdgeStepsPastTheEdgeNotToTheNextFloat) {
    // The float over the whole width ends inside a raster cell, whose row it still blocks; the
    // next float is far below. The line goes a raster step past the edge, not down to that
    // float: an area that ends three lines below that step holds three lines.
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, kWidth, 1005}));
    Manager().RegisterFloatPosition(RectFloat(2, {0, 8000, 1000, kLine}));
    PlacementContext context(m_setup.m_context);
    context.m_position[0] = 0;
    context.m_position[1] = 0;
    LineBandRequest request;
    request.m_line_width = kWidth;
    request.m_block_extent = kLine;
    const LineBandResult found = FindFreeIntervals(Manager(), context, request);
    EXPECT_EQ(1016, found.m_shift);
    EXPECT_EQ(1u, found.m_intervals.size());
    EXPECT_EQ(3u, Place(1016 + 3 * kLine).size());
}

TEST_F(FloatWrapTest, ALateFloatIsWrappedAroundOnTheRetriedPass) {
    const std::vector<GlyphRuns::Run> plain = Place();
    // The float registers after the first lines were drawn where it lands; their boxes meet it.
    Manager().RegisterFloatPosition(RectFloat(9, {0, 0, 12000, 2 * kLine}));
    FloatFilteringBuffer& buffer = Manager().CurrentFloatBuffer();
    buffer.OnBoundingBox(0, 0, kWidth, kLine, 8);
    ASSERT_NE(0u, Manager().m_flags & FloatManager::kRetryPage);

    Manager().RetryPage(kWidth, kHeight);
    EXPECT_EQ(0u, Manager().m_flags & FloatManager::kRetryPage);
    ASSERT_EQ(1u, Manager().GetRecords().size());
    const std::vector<GlyphRuns::Run> wrapped = Place();
    ASSERT_LE(3u, wrapped.size());
    EXPECT_EQ(12000, wrapped[0].x - plain[0].x);
    EXPECT_EQ(12000, wrapped[1].x - plain[1].x);
    EXPECT_EQ(0, wrapped[2].x - plain[2].x);
    // Met again where it stands, the float changes nothing.
    Manager().RegisterFloatPosition(RectFloat(9, {0, 0, 12000, 2 * kLine}));
    EXPECT_EQ(0u, Manager().m_flags & FloatManager::kRetryPage);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
