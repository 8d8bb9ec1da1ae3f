// The labels of breaks under formatting marks: their lengths, the Arial 6 pt style they are set
// and placed in, and the two dashed lines around them, drawn also for an empty label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/Private/FormattingMarkLabel.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

TEST(FormattingMarkLabel, TheLabelIsCentredInTheWidthOrInItsOwnWithTheMargin) {
    const struct {
        std::int32_t label;
        double width;
        std::int32_t total;
        std::int32_t side;
    } cases[] = {
        // A page break label shaped 40 pt wide in its 144 pt.
        {1600, 144, 5760, 2080},
        // Wider than the width less 4.5 pt: 2.25 pt on each side.
        {1600, 20, 1780, 90},
        // An empty label: each line half the width, at least 2.25 pt.
        {0, 10, 400, 200},
        {0, 0, 180, 90},
        // A half unit on each side rounds to even.
        {1, 0, 181, 90},
    };
    for (const auto& c : cases) {
        const LabelGeometry geometry = FormattingMarkLabelGeometry(c.label, c.width);
        EXPECT_EQ(geometry.m_total, c.total) << c.label << " " << c.width;
        EXPECT_EQ(geometry.m_side, c.side) << c.label << " " << c.width;
    }
}

// A pagination whose only face is the fake face, embedded as "Arial": its glyphs are 3 pt wide
// at 6 pt.
class FormattingMarkLabelPlacement : public ::testing::Test {
protected:
    FormattingMarkLabelPlacement() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_document.GetFonts().AddEmbeddedFont("Arial", false, false, m_face);
        m_setup = std::make_unique<TestFixtures::PlacementSetUp>(&m_document);
        m_box.SetPreMove(0, 0);
        m_output.Take();
    }
    // The calls the label makes; the placed runs go to m_placed.
    Calls Place(StringRef label, double width, std::int32_t& result) {
        result = PlaceFormattingMarkLabel(
            label, width, m_setup->m_context, m_box,
            [this](const iTextStyle& style, StringRef text) {
                m_placed.push_back(style.GetFontFace().ToString() + " " +
                                   std::to_string(style.GetFontSize()) + " " + text.ToString());
                // What the placement does to the block's extents does not stay.
                m_box.Block().m_extents.m_right = 99;
            });
        EXPECT_EQ(m_box.Block().m_extents.m_right, 0);
        return m_output.Take();
    }

    std::string m_face = TestFixtures::FakeFace::Bytes();
    SimpleFlowDocument m_document;
    std::unique_ptr<TestFixtures::PlacementSetUp> m_setup;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
    std::vector<std::string> m_placed;
};

TEST_F(FormattingMarkLabelPlacement, APageBreakLabelIsPlacedBetweenTwoDashedLines) {
    std::int32_t result = 0;
    // Ten glyphs of 3 pt: 30 pt of label in 144 pt leave 57 pt on each side.
    const Calls calls = Place(
        "Page\xC2\xA0"
        "Break",
        144, result);
    EXPECT_EQ(result, 5760);
    EXPECT_EQ(m_placed, (std::vector<std::string>{"Arial 6.000000 Page\xC2\xA0"
                                                  "Break"}));
    const Calls lines = {"MoveRelative 2280 0",    "SetLineWidth 30",     "SetStrokeColor FF000000",
                         "SetLineEndCap 2",        "SetLineJoin 2",       "SetDashArray 30 30",
                         "MoveRelative -2280 -60", "LineRelative 2280 0", "ClosePath",
                         "MoveRelative 1200 0",    "LineRelative 2280 0", "ClosePath",
                         "MoveRelative 0 60"};
    EXPECT_EQ(calls, lines);
    // The context's current style is the label's.
    EXPECT_EQ(m_setup->m_pagination.GetFontState().GetCurrentStyle().GetFontSize(), 6);
}

TEST_F(FormattingMarkLabelPlacement, AnEmptyLabelDrawsBothLinesAndPlacesNothing) {
    std::int32_t result = 0;
    const Calls calls = Place("", 10, result);
    EXPECT_EQ(result, 400);
    EXPECT_TRUE(m_placed.empty());
    ASSERT_EQ(calls.size(), 13u);
    EXPECT_EQ(calls[0], "MoveRelative 200 0");
    EXPECT_EQ(calls[9], "MoveRelative 0 0");
    EXPECT_EQ(calls[10], "LineRelative 200 0");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
