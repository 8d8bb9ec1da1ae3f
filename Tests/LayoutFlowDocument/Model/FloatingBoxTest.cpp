// The layout-time floating box: made from its node, placed aside where its anchor falls, put off
// when it cannot be placed on the page, and inserted at the page's end where its reference area
// and alignment say, registered with the float manager and drawn into its float layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// A letter page in layout units.
constexpr std::int32_t kPageWidth = 24480;
constexpr std::int32_t kPageHeight = 31680;
// The body area of the page: 72-point margins.
const IntBox kBody{2880, 2880, 18720, 25920};

class FloatingBoxTest : public ::testing::Test {
protected:
    FloatingBoxTest() {
        m_box.SetPreMove(0, 0);
        FloatManager& manager = Manager();
        manager.m_page_width = kPageWidth;
        manager.m_page_height = kPageHeight;
        manager.m_floats_present = true;
        manager.SetRasterSize(kPageWidth, kPageHeight);
        SetReference(2, IntBox{0, 0, kPageWidth, kPageHeight});
        SetReference(3, kBody);
    }

    PlacementContext& Context() { return m_setup.m_context; }
    PaginationContext& Pagination() { return m_setup.m_pagination; }
    FloatManager& Manager() { return Pagination().GetPageLayoutContext(); }
    SimpleFlowDocument& Document() { return m_setup.m_document; }

    // Sets a reference rectangle for placement and for insertion.
    void SetReference(std::int32_t kind, const IntBox& rect) {
        PlacementContext origin(Pagination());
        Pagination().SetRefPosition(origin, kind, rect);
        Manager().CurrentFloatBuffer().SetReferenceRect(kind, rect);
    }

    // A float of the obstruction mode over a box of the size in points.
    SimpleFloatingBox& NewFloat(std::int32_t mode, double width, double height) {
        SimpleFloatingBox* node =
            SimpleFloatingBox::Create(Document().GetCurrentSection(), ChildPosition::AtEnd());
        node->SetSpaceFillingMode(mode);
        SimpleBox* content = node->AddBox(ChildPosition::AtEnd());
        content->SetWidth(width);
        content->SetHeight(height);
        return *node;
    }

    MutableFloatingBox& MakeBox(SimpleFloatingBox& node) {
        iMutableElement* made = node.AsMutable(nullptr, &Context());
        MutableFloatingBox* box = made != nullptr ? made->As<MutableFloatingBox>() : nullptr;
        EXPECT_NE(box, nullptr);
        return *box;
    }

    // Places the box and inserts the page's floats.
    void PlaceAndInsert(MutableFloatingBox& box) {
        box.PlaceContentImpl(Context(), m_box);
        m_box.Block().PlaceFloatingContent(Context());
    }

    // The stream outlives the pools, whose floating boxes hold their content on it.
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup;
    ResultBox m_box{m_stream};
};

// An inserter that counts its insertions.
struct CountingInserter final : iFloatingContentInserter {
    void PlaceFloatingContent(PlacementContext&, ContentBlock& content) override {
        ++m_count;
        m_content = &content;
    }
    std::int32_t m_count = 0;
    ContentBlock* m_content = nullptr;
};

TEST_F(FloatingBoxTest, RegistrationsGoUpWithCompletedChildrenAndLeaveWithDiscardedOnes) {
    CountingInserter kept;
    CountingInserter dropped;
    {
        ResultBox child(m_box);
        child.Block().RegisterFloatingContent(kept, BlockHandle());
        child.SetPreMove(0, 0);
        child.FinalizeContent();
    }
    {
        ResultBox child(m_box, ResultBox::Detached{});
        child.Block().RegisterFloatingContent(dropped, BlockHandle());
        child.SetCannotPlace(0, 10);
        child.SetPreMove(0, 0);
        m_box.CompleteChild(child);
    }
    {
        ResultBox child(m_box, ResultBox::Detached{});
        child.Block().RegisterFloatingContent(kept, BlockHandle());
        child.SetPreMove(0, 0);
        m_box.CompleteChild(child);
    }
    m_box.Block().PlaceFloatingContent(Context());
    EXPECT_EQ(kept.m_count, 2);
    EXPECT_EQ(kept.m_content, &m_box.Block());
    EXPECT_EQ(dropped.m_count, 0);
    // Inserted content is forgotten.
    m_box.Block().PlaceFloatingContent(Context());
    EXPECT_EQ(kept.m_count, 2);
}

TEST_F(FloatingBoxTest, TheNodeMakesABoxOfItsSettingsInItsPool) {
    SimpleFloatingBox& node = NewFloat(2, 50, 20);
    node.SetXPosition(120);
    node.SetYRelativeOffset(0.5);
    node.SetHorizontalRange(4);
    node.SetVerticalAlignment(3);
    node.SetZHeight(7);
    node.SetIsBehindText(true);
    MutableFloatingBox& box = MakeBox(node);
    EXPECT_EQ(box.GetPool()->GetManager(), &Pagination().GetPools().Manager(6));
    EXPECT_EQ(box.m_offset[0], 120);
    EXPECT_DOUBLE_EQ(box.m_percentage[1], 0.5);
    EXPECT_EQ(box.m_relative_to[0], 4);
    EXPECT_EQ(box.m_alignment[1], 3);
    EXPECT_EQ(box.m_z, 7);
    EXPECT_EQ(box.m_layer_kind, 1);
    EXPECT_EQ(box.GetFloatId(), node.GetId());
    EXPECT_TRUE(box.ObstructsFlow());
    EXPECT_TRUE(box.IsBlank());
    EXPECT_EQ(box.Next(), node.Next());
    ASSERT_NE(box.m_content, nullptr);

    MutableFloatingBox* copy = box.Clone(Context(), nullptr)->As<MutableFloatingBox>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_offset[0], 120);
    EXPECT_NE(copy->m_content, box.m_content);
}

TEST_F(FloatingBoxTest, TrialPlacementsMakeANullElement) {
    SimpleFloatingBox& node = NewFloat(2, 50, 20);
    Context().m_axis_state[1] |= 0x1000;
    iMutableElement* made = node.AsMutable(nullptr, &Context());
    EXPECT_NE(made->As<NullElement>(), nullptr);
}

TEST_F(FloatingBoxTest, APlacedBoxLeavesTheFlowAndRegistersItsOutline) {
    SimpleFloatingBox& node = NewFloat(2, 100, 50);
    node.SetHorizontalRange(2);
    node.SetVerticalRange(2);
    node.SetHorizontalAlignment(2);
    node.SetVerticalAlignment(1);
    MutableFloatingBox& box = MakeBox(node);
    box.PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(box.m_placed_width, 4000);
    EXPECT_EQ(box.m_placed_height, 2000);
    EXPECT_EQ(m_box.m_last_element, &box);
    EXPECT_EQ(m_box.m_next_element, node.Next());
    EXPECT_FALSE(m_box.HasOOBContent());
    EXPECT_EQ(m_box.Block().m_extents.m_right, 0);
    EXPECT_EQ(m_box.Block().m_block_kind, 7);
    EXPECT_EQ(Pagination().m_widest_float, 4000);

    m_box.Block().PlaceFloatingContent(Context());
    ASSERT_EQ(Manager().GetRecords().size(), 1u);
    const FloatRecord& record = Manager().GetRecords()[0];
    EXPECT_EQ(record.m_id, node.GetId());
    // Centred in the body area, at its top.
    EXPECT_EQ(record.m_x, kBody.x + (kBody.width - 4000) / 2);
    EXPECT_EQ(record.m_y, kBody.y);
    EXPECT_EQ(record.m_width, 4000);
    EXPECT_EQ(record.m_height, 2000);
    EXPECT_TRUE(Manager().m_non_obstructing.empty());
    EXPECT_TRUE(
        Manager().HasFloatRasterIntersection(IntBox{kBody.x, kBody.y + 100, kBody.width, 100}));
}

TEST_F(FloatingBoxTest, ABoxThatObstructsNothingNeverReachesTheRecords) {
    SimpleFloatingBox& node = NewFloat(1, 100, 50);
    node.SetHorizontalRange(2);
    node.SetVerticalRange(2);
    MutableFloatingBox& box = MakeBox(node);
    EXPECT_FALSE(box.ObstructsFlow());
    PlaceAndInsert(box);
    EXPECT_TRUE(Manager().GetRecords().empty());
    ASSERT_EQ(Manager().m_non_obstructing.size(), 1u);
    EXPECT_EQ(Manager().m_non_obstructing[0].width, 4000);
}

TEST_F(FloatingBoxTest, ABoxTallerThanThePageIsPutOff) {
    SimpleFloatingBox& node = NewFloat(2, 100, 900);
    node.SetYPosition(400);
    node.SetVerticalRange(7);
    node.SetVerticalAlignment(3);
    MutableFloatingBox& box = MakeBox(node);
    box.PlaceContentImpl(Context(), m_box);
    EXPECT_TRUE(m_box.HasOOBContent());
    EXPECT_EQ(m_box.m_overstack_next, &box);
    // Placed once, it starts at the top of the next page's content.
    EXPECT_EQ(box.m_offset[1], 0);
    EXPECT_EQ(box.m_relative_to[1], 2);
    EXPECT_EQ(box.m_alignment[1], 1);
    const PaddingX4& extents = m_box.Block().m_extents;
    EXPECT_EQ(extents.m_top + extents.m_bottom, 36000);
    m_box.Block().PlaceFloatingContent(Context());
    EXPECT_TRUE(Manager().GetRecords().empty());
}

TEST_F(FloatingBoxTest, AFloatKnownNotToFitRestartsTheLineAndWaitsForTheNextPage) {
    SimpleFloatingBox& node = NewFloat(2, 100, 50);
    PlaceAndInsert(MakeBox(node));
    ASSERT_NE(Manager().FindRecord(node.GetId()), nullptr);
    // The record stays marked: the second retry takes the float out of the page.
    Manager().RetryPage(kPageWidth, kPageHeight);
    Manager().RetryPage(kPageWidth, kPageHeight);
    ASSERT_TRUE(Manager().IsRetriedFloat(node.GetId()));

    iMutableElement* made = node.AsMutable(nullptr, &Context());
    const MutableSignal* signal = made->As<MutableSignal>();
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->GetKind(), 20);
    MutableFloatingBox* box = MutableOf(made->Next())->As<MutableFloatingBox>();
    ASSERT_NE(box, nullptr);
    const std::int32_t relative_to = box->m_relative_to[1];
    ResultBox result(m_box);
    box->PlaceContentImpl(Context(), result);
    EXPECT_EQ(result.m_overstack_next, box);
    // Never placed on this page, it keeps its vertical placement.
    EXPECT_EQ(box->m_relative_to[1], relative_to);
    EXPECT_TRUE(result.HasOOBContent());
    EXPECT_TRUE(result.Block().m_floating_content.IsEmpty());
}

TEST_F(FloatingBoxTest, AFloatDrawnOnAFinishedPageIsNotPlacedAgainOutsideARetry) {
    for (const bool retry : {false, true}) {
        SimpleFloatingBox& node = NewFloat(2, 100, 50);
        Manager().m_placed_ids.Insert(std::uint32_t(node.GetId())) = std::uint32_t(node.GetId());
        MutableFloatingBox& box = MakeBox(node);
        PlacementContext context = Context();
        if (retry) {
            context.m_axis_state[0] |= 0x400;
        }
        ResultBox result(m_box);
        box.PlaceContentImpl(context, result);
        EXPECT_EQ(result.m_next_element, node.Next()) << retry;
        EXPECT_EQ(result.Block().m_floating_content.GetCount(), retry ? 1u : 0u) << retry;
        EXPECT_EQ(box.m_content == nullptr, !retry) << retry;
    }
}

TEST_F(FloatingBoxTest, BoxesStayInsideThePageUnlessTheirKeepInsideBytesAreClear) {
    for (const bool keep : {true, false}) {
        SimpleFloatingBox& node = NewFloat(2, 100, 50);
        node.SetHorizontalRange(9);  // the right margin
        node.SetShouldConstrainToPage(AxisPair{keep, keep});
        SetReference(12, IntBox{kBody.x + kBody.width, 0, 2880, kPageHeight});
        MutableFloatingBox& box = MakeBox(node);
        PlaceAndInsert(box);
        const FloatRecord* record = Manager().FindRecord(node.GetId());
        ASSERT_NE(record, nullptr);
        const std::int32_t placed_x = kBody.x + kBody.width;
        EXPECT_EQ(record->m_x, keep ? kPageWidth - 4000 : placed_x) << keep;
    }
}

TEST_F(FloatingBoxTest, TheWrapPolygonTurnsWithTheRotationAboutItsCentre) {
    struct Case {
        double rotation;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {{0, 4000, 1000}, {450, 1000, 4000}, {180, 4000, 1000}};
    for (const Case& c : cases) {
        SimpleFloatingBox& node = NewFloat(2, 100, 25);
        node.SetHorizontalRange(2);
        node.SetVerticalRange(2);
        node.SetYPosition(4000);
        node.SetExtraNumber(c.rotation);
        const IntPoint bar[4] = {{0, 0}, {4000, 0}, {4000, 1000}, {0, 1000}};
        node.AddBoundingPolygonPoints(PointSpan(bar, 4));
        PlaceAndInsert(MakeBox(node));
        const FloatRecord* record = Manager().FindRecord(node.GetId());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_footprint.width, c.width) << c.rotation;
        EXPECT_EQ(record->m_footprint.height, c.height) << c.rotation;
        // The middle stays where it was.
        EXPECT_EQ(record->m_footprint.x + record->m_footprint.width / 2, kBody.x + 2000)
            << c.rotation;
    }
}

TEST_F(FloatingBoxTest, TheFloatIsDrawnInItsLayerAtItsPosition) {
    SimpleFloatingBox& node = NewFloat(2, 100, 50);
    node.SetHorizontalRange(2);
    node.SetVerticalRange(2);
    node.SetZHeight(3);
    MutableFloatingBox& box = MakeBox(node);
    PlaceAndInsert(box);
    RecordingContentHandler drawn;
    const ContentBufferSink& recording = Manager().CurrentFloatBuffer().GetRecording();
    drawn.AddElements(recording.SavedStream(false));
    const RecordingContentHandler::Calls calls = drawn.Take();
    ASSERT_FALSE(calls.empty());
    // The layer is a run of its own, drawn from the page's origin.
    EXPECT_EQ(calls.front(), "PushTransform \"DLT\" 1 0 0 1 0 0");
    EXPECT_EQ(calls.back(), "PopTransform \"DLT\"");
    std::vector<DepthRun> runs;
    Manager().CurrentFloatBuffer().CollectRuns(runs);
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ(3.0, runs[1].m_key);
    // The box reaches 2000 units up from its origin: its top left corner is the body's.
    const std::string move =
        "MoveRelative " + std::to_string(kBody.x) + " " + std::to_string(kBody.y + 2000);
    EXPECT_NE(std::find(calls.begin(), calls.end(), move), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnBoundingBox 0 -2000 4000 2000 0"),
              calls.end());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
