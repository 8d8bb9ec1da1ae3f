// The taker of a flow document's content buffer: the document's AttachContentBuffer hands it over.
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
