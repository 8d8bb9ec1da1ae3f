// The measurement of a content node outside pagination: the node is placed once on the
// measuring context into a frame of the caller's extents, its output dropped, and the extents
// its block records are the answer; or it is laid out alone, and the box of what it draws is.
#include <cstddef>
#include <memory>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/ContentStream/Private/FontReplacingContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

// Gives the measuring context its own pools and placement state back on every exit; the
// elements the measurement made go with the spare pools' sweep, and the shared elements it made
// (which only they could reach) with them, so that measuring again and again holds no memory.
class MeasurementScope {
public:
    MeasurementScope(PaginationContext& context, std::unique_ptr<MutableElementPools>& spare)
        : m_context(context),
          m_spare(spare),
          m_saved(context.m_placement),
          m_shared_count(context.m_shared_elements.size()) {
        m_context.SwapPools(m_spare);
    }
    ~MeasurementScope() {
        m_context.m_placement = m_saved;
        m_context.SwapPools(m_spare);
        m_spare->Release();
        m_context.m_shared_elements.resize(m_shared_count);
    }
    MeasurementScope(const MeasurementScope&) = delete;
    MeasurementScope& operator=(const MeasurementScope&) = delete;

private:
    PaginationContext& m_context;
    std::unique_ptr<MutableElementPools>& m_spare;
    PlacementContext m_saved;
    std::size_t m_shared_count;
};

}  // namespace

FixedExtent SimpleFlowDocument::MeasureContent(iContentElement& node, const PaddingX4& bounds,
                                               const PaddingX4& margins) {
    if (!m_spare_pools) {
        m_spare_pools = std::make_unique<MutableElementPools>();
    }
    PaginationContext& context = GetMeasuringContext();
    FixedExtent measured;
    {
        MeasurementScope scope(context, m_spare_pools);
        PlacementContext frame(context);
        frame.m_bounds = bounds;
        frame.m_margins = margins;
        frame.m_primary_direction = eDownDir;
        frame.m_secondary_direction = eRightDir;
        FontReplacingContentStream fonts(SharedNullContentStream());
        PromiseStream stream(fonts, nullptr);
        ResultBox box(stream);
        if (iMutableElement* element = node.AsMutable(nullptr, &frame)) {
            PlaceOrSkip(*element, frame, box);
        }
        measured.m_content = box.Block().m_extents;
        measured.m_padding = box.Block().m_padding_extents;
        box.DiscardContentBlock();
    }
    return measured;
}

IntBox SimpleFlowDocument::LayOutElementAlone(iContentElement& element, std::int32_t width,
                                              std::int32_t height) {
    if (!m_spare_pools) {
        m_spare_pools = std::make_unique<MutableElementPools>();
    }
    PaginationContext& context = GetMeasuringContext();
    // What the element draws is measured, and goes no further.
    BBoxFindingStream drawn(true);
    {
        MeasurementScope scope(context, m_spare_pools);
        PlacementContext area(context);
        area.m_bounds = PaddingX4(0, 0, width, height);
        area.m_primary_direction = eDownDir;
        area.m_secondary_direction = eRightDir;
        area.m_axis_state[0] |= PlacementContext::kForceFirst;
        area.m_axis_state[1] |= PlacementContext::kForceFirst;
        PromiseStream stream(drawn, nullptr);
        ResultBox box(stream);
        box.SetPreMove(0, 0);
        if (iMutableElement* made = element.AsMutable(nullptr, &area)) {
            PlaceOrSkip(*made, area, box);
        }
        if (box.IsValid()) {
            box.FinalizeContent();
        }
    }
    return drawn.GetBox();
}

}  // namespace Layout
}  // namespace qel
