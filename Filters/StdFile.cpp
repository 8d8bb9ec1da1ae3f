/*
 * Buffers the reads and writes of one stream while keeping its own file offsets, so that several
 * filters can share the stream. Process() fills the window from m_pos when reading; otherwise it
 * writes the bytes that lie before the window, at m_write_pos or, in append mode, at the end.
 * Consume() advances m_pos and uses up the read limit. Pending output has to leave the buffer
 * before the position or the mode changes, so Seek(), Truncate() and a switch by SetReadMode()
 * write it first.
 */
#include "Filters/StdFile.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/FileSystem.h"
#include "Common/StringPrintf.h"

namespace qel {
namespace Filters {

namespace {

// "r+b" fails when the file does not exist, while "w+b" and "a+b" create it.
const char* StreamModeOf(StdFile::OpenMode mode) {
    switch (mode) {
        case StdFile::e_write_mode:
            return "w+b";
        case StdFile::e_append_mode:
            return "a+b";
        case StdFile::e_rw_mode:
            return "r+b";
        default:
            // Reading is the one mode that cannot change the file.
            return "rb";
    }
}

std::string SystemErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

StdFile::StdFile(const UString& path, OpenMode mode, std::uint32_t buffer_size)
    : StdFile(Utf8Path(), path.ConvertToUtf8(), mode, buffer_size) {}

std::unique_ptr<StdFile> StdFile::StdFileFromUTF8Path(StringRef utf8_path, OpenMode mode,
                                                      std::uint32_t buffer_size) {
    // The constructor called here is private, which std::make_unique could not reach.
    return std::unique_ptr<StdFile>(
        new StdFile(Utf8Path(), utf8_path.ToString(), mode, buffer_size));
}

StdFile::StdFile(Utf8Path, const std::string& utf8_path, OpenMode mode, std::uint32_t buffer_size)
    : BufFilter(nullptr, buffer_size, mode == e_read_mode),
      m_mode(mode),
      m_original_stream_open_mode(mode) {
    // InitL() chooses the stream mode from m_mode, so it runs after the members are set.
    InitL(utf8_path);
}

// Both offsets start at 0, so the first read, or the first write outside append mode, goes to the
// start of the file wherever the caller left the stream.
StdFile::StdFile(std::FILE* stream, const UString& path, OpenMode mode, std::uint32_t buffer_size)
    : BufFilter(nullptr, buffer_size, mode == e_read_mode),
      m_stream(stream),
      m_mode(mode),
      m_original_stream_open_mode(mode),
      m_fname(path) {}

StdFile::StdFile(const StdFile& other)
    : BufFilter(nullptr, other.m_buf_size, other.m_is_input),
      m_stream(other.m_stream),
      m_owner(other.m_owner),
      m_read_limit(other.m_read_limit),
      m_mode(other.m_mode),
      m_original_stream_open_mode(other.m_original_stream_open_mode),
      m_fname(other.m_fname) {}

void StdFile::InitL(const std::string& utf8_path) {
    std::string fname = utf8_path;
    try {
        fname = MakeAbsolutePath(StringRef(fname)).AsStringRef().ToString();
    } catch (const std::exception&) {
        // Without a current folder the path is used as given.
    }
    if (fname.empty() || fname[0] == 0) {
        throw Filters::FileException("!fname.empty() && fname[0] != 0", 118, "Filters/StdFile",
                                     "InitL", "Filename was not specified");
    }
    m_fname = UString(StringRef(fname));

    std::FILE* stream = OpenFileStream(fname, StreamModeOf(m_mode));
    // errno is saved at once because the allocation on the next line may change it.
    const int open_error = errno;
    // The owner takes the stream before the checks below, so an exception thrown by them still
    // closes it.
    m_owner = std::make_shared<OwnedFileStream>(stream);
    m_stream = stream;

    if (m_mode == e_append_mode) {
        if (m_stream == nullptr) {
            throw Filters::FileException("m_stream != NULL", 131, "Filters/StdFile", "InitL",
                                         SystemErrorText(open_error).c_str());
        }
        if (SeekFileStream(m_stream, 0, SEEK_END) != 0) {
            throw Common::FormatException("QEL_SEEK(m_stream, 0, SEEK_END) == 0", 135,
                                          "Filters/StdFile", "InitL",
                                          "Seek operation failed in append mode");
        }
        const std::int64_t end = TellFileStream(m_stream);
        // Appending to a file of 500 bytes starts with both offsets and the count at 500.
        m_pos = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        m_write_pos = m_pos;
        SetCount(m_pos);
    } else if (m_stream == nullptr) {
        throw Filters::FileException(
            "m_stream != NULL", 144, "Filters/StdFile", "InitL",
            StringPrintf("%s: %s", SystemErrorText(open_error).c_str(), fname.c_str()).c_str());
    }
}

// Tell() follows the consumed bytes, not the stream: after a read of 4096 bytes at offset 0,
// consuming 100 makes m_pos 100 while the stream stands at 4096. When the whole window is consumed
// the two agree again, and sequential reading needs no seek.
std::uint64_t StdFile::Consume(std::uint64_t n) {
    m_pos += n;
    m_read_limit -= n;
    return BufFilter::Consume(n);
}

void StdFile::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit;
    // A window of 300 bytes under a limit of 100 is cut to 100. The other 200 are not lost: if the
    // limit is raised later, DataRead() finds the stream ahead of m_pos and seeks back. The cast
    // keeps the value, as the limit is below the window size here.
    if (m_is_input && m_window_size > limit) {
        m_window_size = static_cast<std::uint32_t>(limit);
    }
}

std::uint32_t StdFile::Process() {
    return m_is_input ? DataRead() : DataWrite();
}

std::uint32_t StdFile::DataRead() {
    if (m_read_limit == 0) {
        return 0;
    }
    // Copies sharing the stream move it; each reads from its own position.
    if (TellFileStream(m_stream) != static_cast<std::int64_t>(m_pos)) {
        if (SeekFileStream(m_stream, static_cast<std::int64_t>(m_pos), SEEK_SET) != 0) {
            throw Common::FormatException("QEL_SEEK(m_stream, m_pos, e_begin) == 0", 166,
                                          "Filters/StdFile", "DataRead",
                                          "Oparation file seek failed");
        }
        ResetBuffer();
    }
    // The minimum is taken in 64 bits before narrowing, since the limit may exceed 32 bits, as its
    // initial value does.
    const std::uint32_t to_read =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(m_buf_size, m_read_limit));
    return static_cast<std::uint32_t>(std::fread(mp_buf_begin, 1, to_read, m_stream));
}

std::uint32_t StdFile::DataWrite() {
    // When writing, the window is the free part of the buffer, so the bytes before it are the ones
    // waiting to be written.
    const std::uint32_t bytes_to_write = static_cast<std::uint32_t>(mp_window - mp_buf_begin);
    if (m_mode == e_append_mode) {
        // The stream writes at the end whatever its position; this keeps its offset in step.
        SeekFileStream(m_stream, 0, SEEK_END);
    } else if (TellFileStream(m_stream) != static_cast<std::int64_t>(m_write_pos)) {
        if (SeekFileStream(m_stream, static_cast<std::int64_t>(m_write_pos), SEEK_SET) != 0) {
            throw Common::FormatException("QEL_SEEK(m_stream, m_write_pos, e_begin) == 0", 185,
                                          "Filters/StdFile", "DataWrite",
                                          "Operation file seek failed");
        }
        // The bytes stay in the buffer and are written next.
        ResetBuffer();
    }
    if (bytes_to_write != 0) {
        const std::size_t count_bytes = std::fwrite(mp_buf_begin, 1, bytes_to_write, m_stream);
        // Advanced by what was really written, before the check, so the offset stays right after a
        // short write too.
        m_write_pos += count_bytes;
        if (count_bytes != bytes_to_write) {
            throw Common::FormatException("count_bytes == bytes_to_write", 196, "Filters/StdFile",
                                          "DataWrite", "Error writing to the file");
        }
    }
    // The emptied buffer is free again.
    return m_buf_size;
}

void StdFile::WriteOutWindow() {
    DataWrite();
    mp_window = mp_buf_begin;
    m_window_size = m_buf_size;
}

void StdFile::Flush() {
    if (m_is_input) {
        return;
    }
    WriteOutWindow();
    // DataWrite() may leave bytes in the C library's own buffer; fflush hands them to the system.
    if (std::fflush(m_stream) != 0) {
        throw Common::FormatException("fflush(m_stream) == 0", 216, "Filters/StdFile", "Flush",
                                      "Error writing to the file");
    }
}

void StdFile::Seek(std::int64_t offset, SeekOrigin origin) {
    // Inside the current read window no stream call is needed.
    if (m_mode == e_read_mode && origin == e_begin && offset >= 0 &&
        static_cast<std::uint64_t>(offset) >= m_pos &&
        static_cast<std::uint64_t>(offset) - m_pos < m_window_size) {
        // With 500 bytes in the window from offset 1000, a seek to 1200 consumes 200 and leaves
        // 300. A seek to 1500 or to anything below 1000 takes the long way.
        const std::uint64_t skipped = static_cast<std::uint64_t>(offset) - m_pos;
        Consume(skipped);
        m_read_limit += skipped;  // a seek does not use up the read limit
        // The count starts again at 0 instead of including the skipped bytes.
        m_count = 0;
        m_write_pos = m_pos;
        return;
    }
    if (!m_is_input) {
        // The buffered bytes belong at the old m_write_pos, so they go out before it is replaced
        // below.
        WriteOutWindow();
    }
    // Stays -1 for an overflowing sum or an unknown origin, which then fail in the same way as a
    // refused stream seek.
    int result = -1;
    std::int64_t target = 0;
    switch (origin) {
        case e_begin:
            result = SeekFileStream(m_stream, offset, SEEK_SET);
            break;
        case e_cur:
            // Counted from Tell() because the stream is usually ahead of it: with the stream at
            // 4096 and Tell() at 100, an offset of 50 must lead to 150, where SEEK_CUR would give
            // 4146.
            if (!__builtin_add_overflow(Tell(), offset, &target)) {
                result = SeekFileStream(m_stream, target, SEEK_SET);
            }
            break;
        case e_end:
            result = SeekFileStream(m_stream, offset, SEEK_END);
            break;
    }
    const std::int64_t position = result == 0 ? TellFileStream(m_stream) : -1;
    if (position < 0) {
        std::clearerr(m_stream);
        throw Common::FormatException(
            "false", 251, "Filters/StdFile", "Seek",
            "File seek failed. %s, size=%lld, origin=%lld, offset=%lld", PathForMessage().c_str(),
            static_cast<long long>(m_window_size), static_cast<long long>(origin),
            static_cast<long long>(offset));
    }
    m_pos = static_cast<std::uint64_t>(position);
    ResetBuffer();
    m_write_pos = m_pos;
}

std::unique_ptr<Filter> StdFile::CreateInputIterator() {
    std::unique_ptr<StdFile> iterator;
    if (m_is_input) {
        iterator.reset(new StdFile(*this));
    } else {
        // InitL() refuses an empty path, so only a filter over a caller's stream can have none to
        // open again.
        if (m_fname.IsEmpty()) {
            throw Common::FormatException("!m_fname.Empty()", 272, "Filters/StdFile",
                                          "CreateInputIterator",
                                          "CreateInputIterator is not supported by this filter");
        }
        iterator.reset(new StdFile(m_fname, e_read_mode, m_buf_size));
    }
    // The new filter starts at 0. If it shares the stream, this seek may move the stream under the
    // present filter, whose next DataRead() restores its own place.
    iterator->Seek(Tell(), e_begin);
    return iterator;
}

std::uint64_t StdFile::Truncate(std::uint64_t new_size) {
    if (m_is_input) {
        throw Common::FormatException("!m_is_input", 285, "Filters/StdFile", "Truncate",
                                      "Cannot truncate a read-only filter");
    }
    // Without this, buffered bytes could be written after the cut and lengthen the file again.
    Flush();
    if (TruncateFileStream(m_stream, new_size) != 0) {
        const int error = errno;
        throw Common::FormatException("ftruncate(fileno(m_stream), new_size) == 0", 291,
                                      "Filters/StdFile", "Truncate", "%s: %s",
                                      SystemErrorText(error).c_str(), PathForMessage().c_str());
    }
    const std::int64_t position = Tell();
    // The size is measured by seeking to the end. From position 900, a cut to 400 returns 400 and
    // leaves the position at 400; growing to 2000 returns 2000 and keeps 900.
    Seek(0, e_end);
    const std::int64_t size = Tell();
    Seek(std::min(position, size), e_begin);
    return static_cast<std::uint64_t>(size);
}

bool StdFile::CanSetReadMode() const {
    // Tests the mode given at opening, because m_mode becomes e_read_mode while reading and would
    // bar the way back to writing.
    return m_original_stream_open_mode == e_append_mode || m_original_stream_open_mode == e_rw_mode;
}

void StdFile::SetReadMode(bool read) {
    if (read != m_is_input) {
        if (!CanSetReadMode()) {
            throw Common::FormatException(
                "m_original_stream_open_mode == e_rw_mode || m_original_stream_open_mode == "
                "e_append_mode",
                311, "Filters/StdFile", "SetReadMode",
                "This file stream cannot switch read/write modes");
        }
        if (!m_is_input) {
            // Written before m_mode changes, since DataWrite() uses it to tell appending from
            // writing at m_write_pos.
            DataWrite();
        } else {
            // Writing goes on where reading stopped, the position Tell() reports.
            m_write_pos = m_pos;
        }
        // Process() goes by m_is_input and the short way in Seek() by m_mode, so the two change
        // together.
        m_mode = read ? e_read_mode : m_original_stream_open_mode;
        m_is_input = read;
    }
    ResetBuffer();
    std::clearerr(m_stream);
    if (std::fflush(m_stream) != 0) {
        throw Common::FormatException("fflush(m_stream) == 0", 327, "Filters/StdFile",
                                      "SetReadMode", "Error writing to the file");
    }
    // The next Process seeks to the read or write position.
    std::rewind(m_stream);
}

std::string StdFile::PathForMessage() const {
    return m_fname.ConvertToUtf8();
}

}  // namespace Filters
}  // namespace qel
