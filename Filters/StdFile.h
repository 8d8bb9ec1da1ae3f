// A buffered filter over one C library stream that reads, writes, appends to, or reads and
// writes a file. In read mode it is a seekable input filter; the other modes make output
// filters, of which the append and read-write ones can switch to reading and back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Filters/BufFilter.h"
#include "Filters/FileStream.h"

namespace qel {
namespace Filters {

class StdFile : public BufFilter {
public:
    enum OpenMode : std::uint32_t {
        e_read_mode = 0,    // "rb"
        e_write_mode = 1,   // "w+b": creates the file or empties it
        e_append_mode = 2,  // "a+b": every write goes to the end
        e_rw_mode = 3,      // "r+b": reads and writes an existing file
    };

    // Opens the file (a relative path is taken from the current folder) with a buffer of
    // buffer_size bytes; raises when it cannot be opened.
    StdFile(const UString& path, OpenMode mode, std::uint32_t buffer_size);
    static std::unique_ptr<StdFile> StdFileFromUTF8Path(StringRef utf8_path, OpenMode mode,
                                                        std::uint32_t buffer_size);
    // Over the caller's stream, which the filter never closes; `path` is only reported.
    StdFile(std::FILE* stream, const UString& path, OpenMode mode, std::uint32_t buffer_size);
    // Shares the other's stream (closed when the last filter sharing it goes), its read limit,
    // modes and path; a buffer of the same size; positions 0.
    StdFile(const StdFile& other);

    const char* GetName() const override { return "StdFile"; }
    std::uint64_t Consume(std::uint64_t n) override;
    // At most `limit` bytes are read from now on, those of the present window among them.
    void SetReadLimit(std::uint64_t limit) override;
    // Output: writes the buffered bytes and flushes the stream. Input: nothing.
    void Flush() override;
    bool CanSeek() const override { return true; }
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_pos); }
    // Input: a filter sharing the stream. Output: the path opened again for reading (bytes
    // still in this filter's buffer are not seen). Either way at this filter's position.
    std::unique_ptr<Filter> CreateInputIterator() override;
    UString GetFilePath() const override { return m_fname; }
    // Flushes, cuts the file to new_size and returns the size; the position is kept, cut to
    // the new size.
    std::uint64_t Truncate(std::uint64_t new_size) override;
    bool CanSetReadMode() const override;
    void SetReadMode(bool read) override;
    std::uint32_t Process() override;

private:
    struct Utf8Path {};
    StdFile(Utf8Path, const std::string& utf8_path, OpenMode mode, std::uint32_t buffer_size);

    void InitL(const std::string& utf8_path);
    std::uint32_t DataRead();
    std::uint32_t DataWrite();
    // DataWrite, then the whole buffer as the window, so that no byte is written twice.
    void WriteOutWindow();
    std::string PathForMessage() const;

    std::FILE* m_stream = nullptr;
    std::shared_ptr<OwnedFileStream> m_owner;  // empty for a caller's stream
    std::uint64_t m_pos = 0;                   // file offset of the window; Tell()
    std::uint64_t m_write_pos = 0;             // file offset of the next buffer written
    std::uint64_t m_read_limit = ~std::uint64_t(0);
    OpenMode m_mode;
    OpenMode m_original_stream_open_mode;
    UString m_fname;
};

}  // namespace Filters
}  // namespace qel
