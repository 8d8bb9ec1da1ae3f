// A read-only filter for large input files, reading through a mapping manager that keeps
// chunks of the file open on several handles. Copies made by CreateInputIterator share the
// manager and may be read on different threads, each copy by one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/UString.h"
#include "Filters/BufFilter.h"
#include "Filters/MappingManager.h"
#include "Filters/StdFile.h"

namespace qel {
namespace Filters {

class MappedFile : public BufFilter {
public:
    static constexpr std::uint32_t kBufferSize = 16384;
    // The first read after a jump: most objects are far smaller than the buffer, and a reader
    // that jumps from object to object would otherwise copy the whole buffer for each. Reading
    // on from there grows the reads to the buffer size.
    static constexpr std::uint32_t kFirstReadSize = 2048;

    // Opens the file through a new manager (writable handles for e_write_mode) at position 0.
    MappedFile(const UString& path, StdFile::OpenMode mode);

    const char* GetName() const override { return "MappedFile"; }
    std::uint64_t Consume(std::uint64_t n) override;
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    // To a position from 0 to the file size; the count restarts. A position among the bytes the
    // buffer holds from the last read keeps them as the window (while the file stays the same),
    // so that reading objects that lie close together reads the file once.
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_pos); }
    // A filter sharing the manager, with this filter's read limit and file size, at position 0.
    std::unique_ptr<Filter> CreateInputIterator() override;
    UString GetFilePath() const override { return m_fname; }
    // Windows that end at the chunk boundaries and at the file size: the first after a jump of
    // kFirstReadSize bytes, each next one four times the last, up to 16384 bytes.
    std::uint32_t Process() override;

    // A reader of the file as it was opened (MappingManager::PinFileAsOpened), or none.
    std::unique_ptr<PinnedFile> CreatePinnedReader() { return m_manager->PinFileAsOpened(); }

    // Takes n as the file size, cut to the size on disk (after the file was rewritten).
    void SetFileSize(std::uint64_t n);
    // Closes the manager's chunk handles and forgets the file size, so that the next access
    // measures the file again.
    void ReleaseMappings();

private:
    MappedFile(std::shared_ptr<MappingManager> manager, std::uint64_t read_limit,
               std::uint64_t file_size, const UString& path);

    // The file size, asked from the manager when not known.
    std::uint64_t KnownFileSize();

    std::shared_ptr<MappingManager> m_manager;
    std::uint64_t m_pos = 0;
    // What the buffer holds from the last read: the file offset of its first byte, how many
    // bytes, and the manager's generation they were read in.
    std::uint64_t m_buffer_pos = 0;
    std::uint32_t m_buffer_filled = 0;
    std::uint64_t m_buffer_generation = 0;
    std::uint64_t m_read_limit = ~std::uint64_t(0);
    // How many bytes the next read asks for.
    std::uint32_t m_read_size = kFirstReadSize;
    std::uint64_t m_file_size = MappingManager::kSizeNotMeasured;
    UString m_fname;
};

}  // namespace Filters
}  // namespace qel
