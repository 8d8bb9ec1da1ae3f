/*
 * Serves a file window by window from a buffer that is refilled through the shared manager.
 * Process reads at m_pos, Consume moves m_pos on as bytes are taken, and Seek either points the
 * window into the bytes still buffered or has the next read go to the file. Each copy has its own
 * position, limit and buffer. The manager's generation tells a copy that its buffered bytes are
 * out of date, also when another copy caused the change.
 */
#include "Filters/MappedFile.h"

#include <algorithm>
#include <utility>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

MappedFile::MappedFile(const UString& path, StdFile::OpenMode mode)
    : BufFilter(nullptr, kBufferSize, true),
      m_manager(std::make_shared<MappingManager>(mode == StdFile::e_write_mode)),
      m_fname(path) {
    m_manager->Init(path);
    m_file_size = m_manager->GetFileSize();
    Seek(0, e_begin);
}

MappedFile::MappedFile(std::shared_ptr<MappingManager> manager, std::uint64_t read_limit,
                       std::uint64_t file_size, const UString& path)
    : BufFilter(nullptr, kBufferSize, true),
      m_manager(std::move(manager)),
      m_read_limit(read_limit),
      m_file_size(file_size),
      m_fname(path) {}

std::uint64_t MappedFile::KnownFileSize() {
    if (m_file_size == MappingManager::kSizeNotMeasured) {
        m_file_size = m_manager->GetFileSize();
    }
    return m_file_size;
}

// Process, Seek and SetReadLimit keep the window within m_read_limit, so consuming no more than
// the window cannot wrap the limit below zero.
std::uint64_t MappedFile::Consume(std::uint64_t n) {
    m_pos += n;
    m_read_limit -= n;
    return BufFilter::Consume(n);
}

void MappedFile::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit;
    // After a cut window is used up, Process reads on at m_pos, so a limit raised later skips no
    // bytes.
    if (m_window_size > limit) {
        m_window_size = static_cast<std::uint32_t>(limit);
    }
}

std::uint32_t MappedFile::Process() {
    const std::uint64_t file_size = KnownFileSize();
    if (m_read_limit == 0 || m_pos >= file_size) {
        return 0;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(m_read_limit, std::min(m_read_size, m_buf_size)));
    // Reads after a jump ask for 2048, 8192 and then 16384 bytes, where four times 8192 is cut to
    // the buffer.
    m_read_size = std::min(m_read_size * 4, m_buf_size);
    // The generation is taken first: a change during the read leaves the bytes unused.
    m_buffer_generation = m_manager->GetGeneration();
    // Zero during the read: if it throws, Seek must not take the partly overwritten buffer for
    // valid bytes.
    m_buffer_filled = 0;
    m_buffer_pos = m_pos;
    m_buffer_filled = m_manager->Read(mp_buf_begin, m_pos, n);
    return m_buffer_filled;
}

void MappedFile::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::uint64_t file_size = KnownFileSize();
    std::int64_t tmp_offset = static_cast<std::int64_t>(m_pos);
    bool overflow = false;
    switch (origin) {
        case e_cur:
            overflow =
                __builtin_add_overflow(static_cast<std::int64_t>(m_pos), offset, &tmp_offset);
            break;
        case e_end:
            overflow =
                __builtin_add_overflow(static_cast<std::int64_t>(file_size), offset, &tmp_offset);
            break;
        case e_begin:
            tmp_offset = offset;
            break;
    }
    // An overflowed sum may look like a valid offset, hence the separate flag. The throw comes
    // before the position or the window changes.
    if (overflow || !(tmp_offset >= 0 && tmp_offset <= static_cast<std::int64_t>(file_size))) {
        throw Common::FormatException(
            "tmp_offset >= 0 && tmp_offset <= static_cast<Int64>(m_entire_file_size)", 96,
            "Filters/MappedFile", "Seek", "File seek failed");
    }
    const std::uint64_t target = static_cast<std::uint64_t>(tmp_offset);
    if (target >= m_buffer_pos && target - m_buffer_pos < m_buffer_filled &&
        m_buffer_generation == m_manager->GetGeneration()) {
        // With 2048 bytes buffered from offset 1000, a target of 3000 gives offset 2000 and a
        // window of 48 bytes; a target of 3048 is read from the file.
        const std::uint32_t offset = static_cast<std::uint32_t>(target - m_buffer_pos);
        m_pos = target;
        mp_window = mp_buf_begin + offset;
        m_window_size = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(m_buffer_filled - offset, m_read_limit));
        m_count = 0;
        return;
    }
    m_pos = target;
    m_read_size = kFirstReadSize;
    ResetBuffer();
}

std::unique_ptr<Filter> MappedFile::CreateInputIterator() {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Filter>(new MappedFile(m_manager, m_read_limit, m_file_size, m_fname));
}

void MappedFile::SetFileSize(std::uint64_t n) {
    // The size the manager took: n itself unless the file on disk is shorter.
    m_file_size = m_manager->SetFileSize(n);
    // Bars Seek from reusing the old bytes; the current window itself is left as it is.
    m_buffer_filled = 0;
}

void MappedFile::ReleaseMappings() {
    m_manager->CloseAllMappings();
    m_file_size = MappingManager::kSizeNotMeasured;
    m_buffer_filled = 0;
}

}  // namespace Filters
}  // namespace qel
