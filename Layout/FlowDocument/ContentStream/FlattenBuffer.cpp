/*
 * Copies the recorded elements of a pooled buffer into one flat output, replacing each
 * nested-buffer element with the contents of the pool entry its handle names, by recursion.
 */
#include "Layout/FlowDocument/ContentStream/Private/FlattenBuffer.h"

#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"

namespace qel {
namespace Layout {

// Returns the number of units appended, nested contents included; the nested-buffer elements
// themselves are neither copied nor counted.
std::uint32_t FlattenBuffer(const NestableContentBufferSink& buffer, const BufferPool& pool,
                            FlatUnits& out) {
    const ElementSpan els = buffer.SavedStream(true);
    std::uint32_t position = 0;
    std::uint32_t appended = 0;
    // Room for the whole buffer at once: its nested buffers may need more.
    out.Reserve(out.GetCount() + els.GetCount());
    while (position < els.GetCount()) {
        const uStreamContent* el = els.GetData() + position;
        const std::uint32_t size = CheckedElementSize(el, "FlattenBuffer", 27);
        if (el->m_op_and_int.m_element_type == eNestedBuffer) {
            const std::int32_t handle = el->m_op_and_int.m_int;
            // A handle of -1 names no buffer, so the element is simply stepped over.
            if (handle != -1) {
                appended += FlattenBuffer(pool[static_cast<std::uint32_t>(handle)], pool, out);
            }
        } else {
            // The size comes from the element itself, so it is checked against the stream's end
            // before the copy reads that far.
            CheckElementInside(position, size, els.GetCount(), "FlattenBuffer", 31);
            out.Append(el, el + size);
            appended += size;
        }
        position += size;
    }
    return appended;
}

}  // namespace Layout
}  // namespace qel
