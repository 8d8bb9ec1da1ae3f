// The shared bodies of the interface: the default rectangle and the three replay operations.
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"

#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"

namespace qel {
namespace Layout {

void iPathContentHandler::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                       std::int32_t h) {
    MoveRelative(x, y);
    LineRelative(w, 0);
    LineRelative(0, h);
    LineRelative(-w, 0);
    LineRelative(0, -h);
    ClosePath();
    MoveRelative(-x, -y);
}

void iPathContentHandler::AddPathElements(ElementSpan els) {
    ReplayPathElements(*this, els);
}

void iBasicContentHandler::AddBasicElements(ElementSpan els) {
    ReplayBasicElements(*this, els);
}

void iContentHandler::AddElements(ElementSpan els) {
    ReplayElements(*this, els);
}

}  // namespace Layout
}  // namespace qel
