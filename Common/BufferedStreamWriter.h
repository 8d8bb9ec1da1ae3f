// A writer that gathers many small pieces of output in a fixed buffer and hands them to a text
// stream in large blocks.
#pragma once

#include <cstdint>

#include "Common/BufferStream.h"
#include "Common/StringRef.h"

namespace qel {

// Output order is the target's contents followed by the buffered bytes. The owner flushes once
// more when the output is complete; bytes still in the buffer are otherwise lost.
class BufferedStreamWriter {
public:
    static constexpr std::uint32_t kBufferSize = 4096;

    // The target is not owned and must outlive the writer.
    explicit BufferedStreamWriter(iStringStream& target) : m_target(&target) {}

    // Adds the text to the output and leaves at least `headroom` (at most 4095) bytes free at
    // the end of the buffer for direct writes. A text too long for the buffer goes straight to
    // the target after the buffered bytes.
    void Write(StringRef text, std::uint32_t headroom);
    // Hands the buffered bytes to the target and empties the buffer. If the target cannot grow,
    // its error is passed on and the bytes stay buffered.
    iStringStream& Flush();

    // Direct writes: the free end of the buffer, at least the headroom of the last Write. A
    // caller writes up to that many bytes at its start and then commits their number.
    WritableSpan<char> GetRoom() { return {m_buffer + m_used, kBufferSize - m_used}; }
    void CommitRoom(std::uint32_t n) { m_used += n; }

private:
    char m_buffer[kBufferSize];
    std::uint32_t m_used = 0;
    iStringStream* m_target;
};

}  // namespace qel
