#include "Filters/FlateDecode.h"

#include <cstring>
#include <utility>

#include "Common/Warning.h"

namespace qel {
namespace Filters {

FlateDecode::FlateDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size, bool raw)
    : BufFilter(std::move(source), buffer_size, true) {
    std::memset(&m_stream, 0, sizeof(m_stream));
    // A failed initialisation (no memory) is not checked here: the first inflate call then fails
    // and the stream ends as corrupt data do.
    if (raw) {
        inflateInit2_(&m_stream, -MAX_WBITS, "1.2.8", static_cast<int>(sizeof(z_stream)));
    } else {
        inflateInit_(&m_stream, "1.2.8", static_cast<int>(sizeof(z_stream)));
    }
}

FlateDecode::~FlateDecode() {
    inflateEnd(&m_stream);
}

std::uint32_t FlateDecode::Process() {
    if (m_finished || m_buf_size == 0) {
        return 0;
    }
    Filter* const source = GetAttachedFilter();
    m_stream.next_out = mp_buf_begin;
    m_stream.avail_out = m_buf_size;
    for (;;) {
        const std::uint32_t available = source != nullptr ? source->Size() : 0;
        if (available == 0) {
            // The source ended before the stream did: hand out what inflate still holds.
            m_stream.next_in = nullptr;
            m_stream.avail_in = 0;
            inflate(&m_stream, Z_FINISH);
            return Finish(m_buf_size - m_stream.avail_out);
        }
        m_stream.next_in = source->Begin();
        m_stream.avail_in = available;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        source->Consume(available - m_stream.avail_in);
        const std::uint32_t produced = m_buf_size - m_stream.avail_out;
        if (result == Z_STREAM_END) {
            return Finish(produced);
        }
        if (result != Z_OK) {
            Common::ReportWarning("result == Z_OK", 52, "Filters/FlateDecode", "Process",
                                  "Flate stream is corrupt.");
            return Finish(produced);
        }
        if (m_stream.avail_out == 0) {
            return m_buf_size;
        }
    }
}

std::uint32_t FlateDecode::Finish(std::uint32_t produced) {
    m_finished = true;
    return produced;
}

}  // namespace Filters
}  // namespace qel
