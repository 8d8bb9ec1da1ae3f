/*
 * Moves nestable buffers and guards access to their streams: both SavedStream overloads raise a
 * layout assert unless the caller accepts nested-buffer elements, then defer to the base sink.
 */
#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"

#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/NestableContentBufferSink";
}

NestableContentBufferSink::NestableContentBufferSink(NestableContentBufferSink&& other)
    : ContentBufferSink(NoRoom()) {
    // The base starts without room because its stream comes from the other sink; the handle list
    // is exchanged separately.
    swap(other);
    m_nested_buffers.Swap(other.m_nested_buffers);
}

StreamUnits& NestableContentBufferSink::SavedStream(bool allow_nested_buffers) {
    if (!allow_nested_buffers) {
        RaiseLayoutAssert("allow_nested_buffers", 16, kFile, "SavedStream");
    }
    return ContentBufferSink::SavedStream(allow_nested_buffers);
}

ElementSpan NestableContentBufferSink::SavedStream(bool allow_nested_buffers) const {
    if (!allow_nested_buffers) {
        RaiseLayoutAssert("allow_nested_buffers", 24, kFile, "SavedStream");
    }
    return ContentBufferSink::SavedStream(allow_nested_buffers);
}

}  // namespace Layout
}  // namespace qel
