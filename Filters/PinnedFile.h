// A read-only filter over a handle of its own on a file that is already open. It reads the file
// that handle was opened on whatever its path names later: a save that replaces the file gives
// the path a new one, and the bytes read here stay those of the old. Copies made by
// CreateInputIterator share the handle, which the last of them closes. The process holds at
// most MaxPinnedFiles() such handles at a time, so that keeping inputs readable cannot use up
// its file descriptors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Common/UString.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// A reader's buffer is made at its first read, of at most kBufferSize bytes and no more than its
// read limit lets it use, so that a reader made for a short stream takes a short buffer.
class PinnedFile : public BufFilter {
public:
    static constexpr std::uint32_t kBufferSize = 16384;

    // The budget of handles: half the process's descriptor limit (its soft limit, read at each
    // call), so that as many inputs as the other half leaves room for stay readable; at least
    // 64 and at most 4096.
    static std::uint32_t MaxPinnedFiles();
    // A reader at position 0 over a new handle on the file open as `stream`, taken as
    // `file_size` bytes long; none when the handle cannot be had or MaxPinnedFiles() are held.
    static std::unique_ptr<PinnedFile> Pin(std::FILE* stream, std::uint64_t file_size,
                                           const UString& path);

    const char* GetName() const override { return "PinnedFile"; }
    std::uint64_t Consume(std::uint64_t n) override;
    // At most `limit` bytes are read from now on, those of the present window among them.
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    // To a position from 0 to the file size; the window is dropped and the count restarts.
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_pos); }
    // A reader sharing the handle, with this reader's read limit, at this reader's position.
    std::unique_ptr<Filter> CreateInputIterator() override;
    UString GetFilePath() const override { return m_path; }
    std::uint32_t Process() override;

private:
    class Handle;
    PinnedFile(std::shared_ptr<Handle> handle, std::uint64_t file_size, const UString& path);

    std::shared_ptr<Handle> m_handle;
    std::uint64_t m_file_size;
    std::uint64_t m_pos = 0;
    std::uint64_t m_read_limit = ~std::uint64_t(0);
    UString m_path;
    AlignedBuffer<16> m_storage;
};

}  // namespace Filters
}  // namespace qel
