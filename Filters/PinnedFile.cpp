/*
 * Reads a file through a stream duplicated from the caller's, within a process-wide budget of such
 * streams. Pin() claims a place in the budget and wraps the stream in a Handle; iterators share
 * that Handle, so the place is given back when the last of them goes. Position, read limit and
 * buffer belong to each PinnedFile, and Process() passes its own position with every read.
 */
#include "Filters/PinnedFile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "Common/Exception.h"
#include "Filters/FileStream.h"

namespace qel {
namespace Filters {

namespace {

std::atomic<std::uint32_t> g_pinned_files{0};

}  // namespace

// One handle of the budget: counted while it lives.
class PinnedFile::Handle {
public:
    explicit Handle(std::FILE* stream) : m_stream(stream) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Pin() has counted the stream before the Handle exists, so the constructor must not count it
    // again.
    ~Handle() { g_pinned_files.fetch_sub(1, std::memory_order_acq_rel); }

    std::FILE* Get() const { return m_stream.Get(); }

private:
    OwnedFileStream m_stream;
};

// Half the soft descriptor limit, kept within 64 to 4096: a limit of 1024 gives 512, one of 100
// gives 64. An unlimited or unreadable limit gives 4096.
std::uint32_t PinnedFile::MaxPinnedFiles() {
    constexpr rlim_t kLeast = 64;
    constexpr rlim_t kMost = 4096;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return static_cast<std::uint32_t>(kMost);
    }
    return static_cast<std::uint32_t>(std::clamp(limit.rlim_cur / 2, kLeast, kMost));
}

std::unique_ptr<PinnedFile> PinnedFile::Pin(std::FILE* stream, std::uint64_t file_size,
                                            const UString& path) {
    if (stream == nullptr) {
        return nullptr;
    }
    // Adding first and testing the old count keeps two threads from both taking the last place.
    // Every failure from here on has to give the place back.
    if (g_pinned_files.fetch_add(1, std::memory_order_acq_rel) >= MaxPinnedFiles()) {
        g_pinned_files.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }
    const int fd = dup(fileno(stream));
    // A descriptor from dup() shares its file offset with the caller's, so reads must not rely on
    // that offset.
    std::FILE* own = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (own == nullptr) {
        if (fd >= 0) {
            // A failed fdopen() leaves the descriptor open.
            close(fd);
        }
        g_pinned_files.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }
    return std::unique_ptr<PinnedFile>(
        new PinnedFile(std::make_shared<Handle>(own), file_size, path));
}

PinnedFile::PinnedFile(std::shared_ptr<Handle> handle, std::uint64_t file_size, const UString& path)
    : BufFilter(true), m_handle(std::move(handle)), m_file_size(file_size), m_path(path) {}

// m_read_limit is what remains, not a fixed end. n must not exceed it, or the unsigned subtraction
// wraps.
std::uint64_t PinnedFile::Consume(std::uint64_t n) {
    m_pos += n;
    m_read_limit -= n;
    return BufFilter::Consume(n);
}

void PinnedFile::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit;
    // Bytes already buffered past the limit have to be hidden as well.
    if (m_window_size > limit) {
        m_window_size = static_cast<std::uint32_t>(limit);
    }
}

std::uint32_t PinnedFile::Process() {
    if (m_read_limit == 0 || m_pos >= m_file_size) {
        return 0;
    }
    if (m_storage.GetData() == nullptr) {
        // The first read fixes the buffer size: if the limit is 100 then, later reads take at most
        // 100 bytes each, even after the limit is raised.
        const std::uint32_t size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            {m_read_limit, std::uint64_t{kBufferSize}, m_file_size - m_pos}));
        m_storage.Allocate(size);
        SetBuffer(m_storage.GetData(), size, 0);
    }
    const std::uint32_t n = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({m_read_limit, std::uint64_t{m_buf_size}, m_file_size - m_pos}));
    if (!ReadFileStreamAt(m_handle->Get(), mp_buf_begin, n, static_cast<std::int64_t>(m_pos))) {
        throw Common::FormatException("actually_read == n", 84, "Filters/PinnedFile", "Process",
                                      "File read failed");
    }
    return n;
}

void PinnedFile::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t target = offset;
    bool overflow = false;
    switch (origin) {
        case e_cur:
            overflow = __builtin_add_overflow(static_cast<std::int64_t>(m_pos), offset, &target);
            break;
        case e_end:
            overflow =
                __builtin_add_overflow(static_cast<std::int64_t>(m_file_size), offset, &target);
            break;
        case e_begin:
            break;
    }
    // The end of the file itself is a valid target; Process() returns 0 there.
    if (overflow || target < 0 || static_cast<std::uint64_t>(target) > m_file_size) {
        throw Common::FormatException("offset >= 0 && offset <= file_size", 106,
                                      "Filters/PinnedFile", "Seek", "File seek failed");
    }
    m_pos = static_cast<std::uint64_t>(target);
    ResetBuffer();
}

std::unique_ptr<Filter> PinnedFile::CreateInputIterator() {
    std::unique_ptr<PinnedFile> iterator(new PinnedFile(m_handle, m_file_size, m_path));
    iterator->m_read_limit = m_read_limit;
    iterator->Seek(Tell(), e_begin);
    return iterator;
}

}  // namespace Filters
}  // namespace qel
