// Stand-in for the layout output's paginator as a taker of a document's content buffer.
#pragma once

namespace qel {
namespace Layout {

class BasicContentBuffer;

// What takes a content buffer from a document.
class iContentBufferTarget {
public:
    virtual ~iContentBufferTarget() = default;
    virtual void TakeContentBuffer(BasicContentBuffer& buffer) = 0;
};

}  // namespace Layout
}  // namespace qel
