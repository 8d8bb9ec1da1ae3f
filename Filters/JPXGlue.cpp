/*
 * Connects OpenJPEG's stream callbacks to the library's filters, for reading and for writing.
 * CreateStream registers the filter object as the stream's user data, and the callbacks cast it
 * back and call read, write or seek on it. An exception caught in read, or in the output's write
 * and seek, is kept in m_error and reaches OpenJPEG as a plain failure or end of data;
 * RethrowFilterError and RethrowWriterError bring it back once OpenJPEG has returned. m_position
 * follows the stream, so that relative skips can become absolute seeks.
 */
#include "Filters/Private/JPXGlue.h"

#include <algorithm>
#include <cstring>

#include "Common/Warning.h"

namespace qel {
namespace Filters {

namespace {

// OpenJPEG's own buffer between a stream and its callbacks.
constexpr OPJ_SIZE_T kStreamBufferSize = 1 << 16;
// OpenJPEG's read and write callbacks signal the end or a failure by the all-ones size, not by 0.
constexpr OPJ_SIZE_T kEndOfStream = static_cast<OPJ_SIZE_T>(-1);

KorvaneJP2InputFilter& InputOf(void* user_data) {
    return *static_cast<KorvaneJP2InputFilter*>(user_data);
}

OPJ_SIZE_T ReadCallback(void* buffer, OPJ_SIZE_T n, void* user_data) {
    // A request beyond 32 bits is cut down, since a read may deliver less than asked;
    // WriteCallback refuses such a size instead, as a short write would lose data.
    const std::uint32_t wanted = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
    const std::uint32_t got = InputOf(user_data).read(static_cast<std::uint8_t*>(buffer), wanted);
    return got > 0 ? got : kEndOfStream;
}

JPX::KorvaneJP2OutputFilter& OutputOf(void* user_data) {
    return *static_cast<JPX::KorvaneJP2OutputFilter*>(user_data);
}

OPJ_SIZE_T WriteCallback(void* buffer, OPJ_SIZE_T n, void* user_data) {
    if (n > 0xFFFFFFFFu || !OutputOf(user_data).write(static_cast<const std::uint8_t*>(buffer),
                                                      static_cast<std::uint32_t>(n))) {
        return kEndOfStream;
    }
    return n;
}

OPJ_BOOL OutputSeekCallback(OPJ_OFF_T offset, void* user_data) {
    return OutputOf(user_data).seek(offset) ? OPJ_TRUE : OPJ_FALSE;
}

}  // namespace

bool HasJP2Signature(const std::uint8_t* bytes, std::uint32_t size) {
    // The box type stands behind a four-byte length, in bytes 4 to 7, so at least 8 bytes are
    // needed; the length itself is not compared.
    return size > 7 && std::memcmp(bytes + 4, "jP  ", 4) == 0;
}

KorvaneJP2InputFilter::KorvaneJP2InputFilter(Filter* filter)
    : m_filter(filter), m_reader(filter), m_start(filter->CanSeek() ? filter->Tell() : 0) {}

std::uint32_t KorvaneJP2InputFilter::read(std::uint8_t* buffer, std::uint32_t n) {
    if (m_error) {
        return 0;
    }
    try {
        const std::uint32_t got = m_reader.Read(buffer, n);
        m_position += got;
        if (m_kept.size() < m_keep_limit) {
            // Only the room left is filled: with a limit of 10, 8 bytes kept and 5 just read, 2
            // are added.
            const std::size_t keep = std::min<std::size_t>(got, m_keep_limit - m_kept.size());
            m_kept.insert(m_kept.end(), buffer, buffer + keep);
        }
        return got;
    } catch (...) {
        m_error = std::current_exception();
        return 0;
    }
}

bool KorvaneJP2InputFilter::seek(std::int64_t offset) {
    try {
        // The reader may hold bytes from the old place, so it is flushed and reset before the
        // filter moves and attached again afterwards. Offsets count from m_start: with a start of
        // 100, offset 20 seeks to 120.
        m_reader.Flush();
        m_reader.Reset();
        m_filter->Seek(m_start + offset, Filter::e_begin);
        m_reader.AttachFilter(m_filter);
    } catch (...) {
        Common::ReportWarning("false", 79, "Filters/JPXDecode", "seek", "JPX: Bad seek");
        m_reader.AttachFilter(m_filter);
    }
    m_position = offset;
    return true;
}

bool KorvaneJP2SeqInputFilter::seek(std::int64_t offset) {
    // Only forward, by reading.
    std::uint8_t scrap[4096];
    // From position 1000 to offset 9000 this reads 4096 and then 3904 bytes. An offset behind the
    // position skips the loop and fails the final comparison.
    while (m_position < offset) {
        const std::int64_t rest = offset - m_position;
        const std::uint32_t n = read(scrap, rest < static_cast<std::int64_t>(sizeof scrap)
                                                ? static_cast<std::uint32_t>(rest)
                                                : sizeof scrap);
        if (n == 0) {
            return false;
        }
    }
    return m_position == offset;
}

OpjStreamPtr KorvaneJP2InputFilter::CreateStream(std::uint64_t length) {
    OpjStreamPtr stream(LibOpenJPEG().opj_stream_create(kStreamBufferSize, OPJ_TRUE));
    if (!stream) {
        return stream;
    }
    // No free function is given: the stream does not own this object, which must outlive it.
    LibOpenJPEG().opj_stream_set_user_data(stream.get(), this, nullptr);
    LibOpenJPEG().opj_stream_set_user_data_length(stream.get(), length);
    LibOpenJPEG().opj_stream_set_read_function(stream.get(), &ReadCallback);
    LibOpenJPEG().opj_stream_set_skip_function(
        stream.get(), [](OPJ_OFF_T n, void* user_data) -> OPJ_OFF_T {
            KorvaneJP2InputFilter& input = InputOf(user_data);
            const std::int64_t from = input.m_position;
            return input.seek(from + n) ? n : -1;
        });
    LibOpenJPEG().opj_stream_set_seek_function(
        stream.get(), [](OPJ_OFF_T offset, void* user_data) -> OPJ_BOOL {
            return InputOf(user_data).seek(offset) ? OPJ_TRUE : OPJ_FALSE;
        });
    return stream;
}

void KorvaneJP2InputFilter::RethrowFilterError() {
    if (m_error) {
        std::exception_ptr error = m_error;
        // Cleared first, so that the error is thrown once; the local copy keeps the exception
        // alive.
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

namespace JPX {

KorvaneJP2OutputFilter::KorvaneJP2OutputFilter(FilterWriter& writer, Filter& target)
    : m_writer(writer), m_target(target) {}

bool KorvaneJP2OutputFilter::write(const std::uint8_t* buffer, std::uint32_t n) {
    if (m_error) {
        return false;
    }
    try {
        m_writer.WriteBuffer(buffer, n);
        m_position += n;
        return true;
    } catch (...) {
        m_error = std::current_exception();
        return false;
    }
}

bool KorvaneJP2OutputFilter::seek(std::int64_t offset) {
    if (m_error) {
        return false;
    }
    try {
        // Bytes still buffered belong at the old position, so they must reach the target before it
        // moves.
        m_writer.Flush();
        m_target.Seek(offset, Filter::e_begin);
        m_position = offset;
        return true;
    } catch (...) {
        m_error = std::current_exception();
        return false;
    }
}

OpjStreamPtr KorvaneJP2OutputFilter::CreateStream() {
    OpjStreamPtr stream(LibOpenJPEG().opj_stream_create(kStreamBufferSize, OPJ_FALSE));
    if (!stream) {
        return stream;
    }
    LibOpenJPEG().opj_stream_set_user_data(stream.get(), this, nullptr);
    LibOpenJPEG().opj_stream_set_write_function(stream.get(), &WriteCallback);
    LibOpenJPEG().opj_stream_set_seek_function(stream.get(), &OutputSeekCallback);
    LibOpenJPEG().opj_stream_set_skip_function(
        stream.get(), [](OPJ_OFF_T n, void* user_data) -> OPJ_OFF_T {
            KorvaneJP2OutputFilter& output = OutputOf(user_data);
            return output.seek(output.m_position + n) ? n : -1;
        });
    return stream;
}

void KorvaneJP2OutputFilter::RethrowWriterError() {
    if (m_error) {
        std::exception_ptr error = m_error;
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace JPX
}  // namespace Filters
}  // namespace qel
