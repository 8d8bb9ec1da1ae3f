/*
 * Bytes gathered in the base class's buffer pass through zlib straight into the window of the
 * attached sink, with no buffer in between. Process() feeds deflate the bytes from mp_buf_begin up
 * to mp_window, and Flush() calls it once more before draining what zlib still holds back. Both
 * rely on m_stream, whose state carries over from call to call, and on m_finished, which shuts the
 * encoder once the end is written.
 */
#include "Filters/FlateEncode.h"

#include <zlib.h>

#include <utility>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

namespace {

// Nothing in the program changes it; it is read whenever an encoder is made.
std::int32_t g_default_compression_level = Z_DEFAULT_COMPRESSION;

// zlib rejects levels above 9, so 12 becomes 9, while 5 stays 5 and -3 gives the process default.
int EffectiveLevel(std::int32_t level) {
    if (level < 0) {
        return FlateEncode::GetDefaultCompressionLevel();
    }
    return level > Z_BEST_COMPRESSION ? Z_BEST_COMPRESSION : level;
}

}  // namespace

std::int32_t FlateEncode::GetDefaultCompressionLevel() {
    return g_default_compression_level;
}

FlateEncode::FlateEncode(std::unique_ptr<Filter> sink, std::int32_t level,
                         std::uint32_t buffer_size, bool raw, bool /*rgb*/)
    : BufFilter(std::move(sink), buffer_size, false), m_stream(new z_stream_s()) {
    // A failed initialisation (no memory) makes the first deflate call fail, which raises.
    if (raw) {
        // Negative window bits make zlib leave out its header and checksum; 8 is its usual memory
        // level.
        deflateInit2_(m_stream.get(), EffectiveLevel(level), Z_DEFLATED, -MAX_WBITS, 8,
                      Z_DEFAULT_STRATEGY, "1.2.8", static_cast<int>(sizeof(z_stream)));
    } else {
        deflateInit_(m_stream.get(), EffectiveLevel(level), "1.2.8",
                     static_cast<int>(sizeof(z_stream)));
    }
}

FlateEncode::~FlateEncode() {
    // Frees zlib's internal state, which must happen while the z_stream still exists; the
    // unique_ptr then releases only the struct.
    deflateEnd(m_stream.get());
}

std::uint32_t FlateEncode::Process() {
    if (m_finished) {
        return 0;
    }
    z_stream& stream = *m_stream;
    stream.next_in = mp_buf_begin;
    stream.avail_in = static_cast<uInt>(mp_window - mp_buf_begin);
    Filter* const sink = GetAttachedFilter();
    while (stream.avail_in != 0) {
        const std::uint32_t room = sink != nullptr ? sink->Size() : 0;
        if (room == 0) {
            break;
        }
        stream.next_out = sink->Begin();
        stream.avail_out = room;
        if (deflate(&stream, Z_NO_FLUSH) != Z_OK) {
            throw Common::FormatException("false", 63, "Filters/FlateEncode", "Process",
                                          "Error encoding a Flate stream");
        }
        // With room 4096 and avail_out 4000 afterwards, 96 bytes were written. It can be 0, as
        // zlib may hold input back.
        sink->Consume(room - stream.avail_out);
    }
    if (stream.avail_in != 0) {
        throw Common::FormatException("avail_out != 0", 69, "Filters/FlateEncode", "Process",
                                      "The attached stream is corrupt");
    }
    return m_buf_size;
}

void FlateEncode::Flush() {
    if (m_finished) {
        return;
    }
    m_window_size = Process();
    // Process() has already taken these bytes, so the write position returns to the start.
    mp_window = mp_buf_begin;

    z_stream& stream = *m_stream;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    Filter* const sink = GetAttachedFilter();
    int result;
    do {
        const std::uint32_t room = sink != nullptr ? sink->Size() : 0;
        if (room == 0) {
            throw Common::FormatException("avail_out != 0", 90, "Filters/FlateEncode", "Flush",
                                          "The attached stream is corrupt");
        }
        stream.next_out = sink->Begin();
        stream.avail_out = room;
        result = deflate(&stream, Z_FINISH);
        // Z_OK means the output space ran out before the end, so the loop asks the sink for a
        // fresh window.
        sink->Consume(room - stream.avail_out);
    } while (result == Z_OK);
    if (result != Z_STREAM_END) {
        throw Common::FormatException("result == Z_STREAM_END", 99, "Filters/FlateEncode", "Flush",
                                      "Error encoding a Flate stream");
    }
    m_finished = true;
    sink->Flush();
}

}  // namespace Filters
}  // namespace qel
