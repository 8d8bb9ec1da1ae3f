/*
 * Appends each text to the buffer, or past it to the target when the buffer is too small, flushing
 * beforehand where needed so that the order is kept.
 */
#include "Common/BufferedStreamWriter.h"

#include <cstring>

#include "Common/AppendToStream.h"

namespace qel {

void BufferedStreamWriter::Write(StringRef text, std::uint32_t headroom) {
    const std::uint64_t n = text.Length();
    if (n + headroom + m_used > kBufferSize) {
        Flush();
    }
    if (n + headroom <= kBufferSize - 1) {
        std::memcpy(m_buffer + m_used, text.DataOrEmpty(), text.Length());
        m_used += text.Length();
    } else {
        // The buffer is empty here: n + headroom is at least 4096, so a single buffered byte has
        // already forced the flush.
        AppendToStream(*m_target, text);
    }
}

iStringStream& BufferedStreamWriter::Flush() {
    AppendToStream(*m_target, StringRef(m_buffer, m_used));
    m_used = 0;
    return *m_target;
}

}  // namespace qel
