// The recording handler of the promise stream's buffer pool: a sink whose stream may refer to
// other pooled buffers through nested-buffer elements.
#pragma once

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/PoolHandle.h"

namespace qel {
namespace Layout {

// Keeps the handles of the buffers its stream nests; the buffers are pool entries it does not
// own. SavedStream with allow_nested_buffers false raises "allow_nested_buffers": a stream with
// nested-buffer elements is not handed to code that would not expand them.
class NestableContentBufferSink : public ContentBufferSink {
public:
    NestableContentBufferSink() = default;
    // Takes over the other's stream (through swap) and nested handles; the other is left empty.
    NestableContentBufferSink(NestableContentBufferSink&& other);

    StreamUnits& SavedStream(bool allow_nested_buffers) override;
    ElementSpan SavedStream(bool allow_nested_buffers) const override;
    bool IsNestable() const override { return true; }

    // The handles of the buffers that the stream's nested-buffer elements name.
    FlexVector<BufferHandle>& NestedBuffers() { return m_nested_buffers; }
    const FlexVector<BufferHandle>& NestedBuffers() const { return m_nested_buffers; }

private:
    FlexVector<BufferHandle> m_nested_buffers;
};

// The buffers of a promise stream, named by handle.
using BufferPool = FlexVector<NestableContentBufferSink>;

}  // namespace Layout
}  // namespace qel
