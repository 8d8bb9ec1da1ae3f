/*
 * Supplies one do-nothing handler, a function-local static shared by all callers.
 */
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"

namespace qel {
namespace Layout {

NullContentStream& SharedNullContentStream() {
    static NullContentStream stream;
    return stream;
}

}  // namespace Layout
}  // namespace qel
