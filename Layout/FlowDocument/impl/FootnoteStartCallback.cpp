#include "Layout/FlowDocument/impl/FootnoteStartCallback.h"

#include "Layout/FlowDocument/impl/PlacementStandIn.h"

namespace qel {
namespace Layout {

namespace {
// The placement status of a footnote's start.
constexpr std::int32_t kFootnoteStarted = 4;
}  // namespace

void FootnoteStartCallback::OnPlaced(PlacementContext& context, const void* /*unused*/,
                                     PlacementResult& result) {
    ++context.m_started_footnotes;
    context.m_current_footnote = m_footnote;
    result.m_status = kFootnoteStarted;
}

}  // namespace Layout
}  // namespace qel
