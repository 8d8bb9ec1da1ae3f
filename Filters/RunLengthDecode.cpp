/*
 * Expands run-length data one output buffer per Process() call, keeping the bytes left in the
 * current run and whether they repeat as members. A run can therefore straddle two calls: the loop
 * drains the run in hand and reads a length byte only when none is left. Once the data has ended,
 * m_finished makes later calls return 0.
 */
#include "Filters/RunLengthDecode.h"

#include <utility>

namespace qel {
namespace Filters {

namespace {

constexpr int kEndMarker = 128;

}  // namespace

RunLengthDecode::RunLengthDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size)
    : CursorDecoder(std::move(source), buffer_size) {}

std::uint32_t RunLengthDecode::Process() {
    if (m_finished || m_buf_size == 0) {
        return 0;
    }
    std::uint32_t produced = 0;
    while (produced < m_buf_size) {
        if (m_run_left != 0) {
            int byte = m_repeated_byte;
            if (!m_repeat_run && (byte = m_reader.Get()) < 0) {
                m_finished = true;
                break;
            }
            mp_buf_begin[produced++] = static_cast<std::uint8_t>(byte);
            --m_run_left;
            continue;
        }
        const int length = m_reader.Get();
        if (length < 0 || length == kEndMarker) {
            m_finished = true;
            break;
        }
        if (length < kEndMarker) {
            m_repeat_run = false;
            m_run_left = static_cast<std::uint8_t>(length + 1);
            continue;
        }
        const int byte = m_reader.Get();
        if (byte < 0) {
            m_finished = true;
            break;
        }
        m_repeat_run = true;
        m_repeated_byte = static_cast<std::uint8_t>(byte);
        // A length of 129 gives 128 and 255 gives 2, so the 8-bit counter holds it.
        m_run_left = static_cast<std::uint8_t>(257 - length);
    }
    return produced;
}

}  // namespace Filters
}  // namespace qel
