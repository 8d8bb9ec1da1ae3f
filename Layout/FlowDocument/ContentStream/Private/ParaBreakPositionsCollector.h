// The position-tracking handler that collects the vertical positions of potential paragraph
// breaks signalled in a content stream.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/Private/PositionTrackingHandler.h"

namespace qel {
namespace Layout {

// The signal "{{PotentialParaBreak}}" appends the y of the current point to the caller's list;
// "{{PopPotentialParaBreak}}" removes the list's last entry, when it has one. No signal is sent
// downstream, and any other signal text is ignored. The caller owns the list, which must
// outlive the collector.
class ParaBreakPositionsCollector : public PositionTrackingHandler {
public:
    explicit ParaBreakPositionsCollector(FlexVector<std::int32_t>& breaks,
                                         iContentHandler& downstream = SharedNullContentStream(),
                                         IntPoint position = IntPoint());

    void HandleSignal(StringRef text) override;

private:
    FlexVector<std::int32_t>* mp_breaks;
};

}  // namespace Layout
}  // namespace qel
