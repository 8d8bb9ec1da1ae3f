/*
 * Collects the y positions of potential paragraph breaks, driven by two signal texts; this
 * override passes no signal on downstream.
 */
#include "Layout/FlowDocument/ContentStream/Private/ParaBreakPositionsCollector.h"

namespace qel {
namespace Layout {

ParaBreakPositionsCollector::ParaBreakPositionsCollector(FlexVector<std::int32_t>& breaks,
                                                         iContentHandler& downstream,
                                                         IntPoint position)
    : PositionTrackingHandler(downstream, position), mp_breaks(&breaks) {}

void ParaBreakPositionsCollector::HandleSignal(StringRef text) {
    if (text == StringRef("{{PotentialParaBreak}}")) {
        // The pending move is flushed before the position is read.
        FlushPendingMove();
        mp_breaks->PushBack(GetPosition().y);
    } else if (text == StringRef("{{PopPotentialParaBreak}}")) {
        // A pop withdraws the latest break; with none recorded it does nothing.
        if (!mp_breaks->IsEmpty()) {
            mp_breaks->Resize(mp_breaks->GetCount() - 1);
        }
    }
}

}  // namespace Layout
}  // namespace qel
