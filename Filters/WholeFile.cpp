#include "Filters/WholeFile.h"

#include <cstdint>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/FileSystem.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/StdFile.h"

namespace qel {

void FileIntoBufferChecked(const UString& path, AlignedBuffer<16>& buffer) {
    if (!PathExistsU(path)) {
        throw Filters::FileException("boost::filesystem::exists(ConvertUStringToPath(filename))",
                                     412, "Filters/WholeFile", "FileIntoBufferChecked",
                                     "file does not exist");
    }
    Filters::StdFile file(path, Filters::StdFile::e_read_mode, 16384);
    const std::uint64_t file_size = Filters::GetFilterSize(file);
    Filters::VerifyMemSized(file_size);
    // One block holds at most kMaxBlockBytes, also where the size type is wider.
    if (file_size > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(file_size);
    }
    AlignedBuffer<16> data;
    data.Allocate(static_cast<std::uint32_t>(file_size));
    Filters::FilterReader reader(&file);
    const std::uint32_t read = reader.Read(data.GetData(), static_cast<std::uint32_t>(file_size));
    if (read != file_size) {
        throw Common::FormatException("read == file_size", 428, "Filters/WholeFile",
                                      "FileIntoBufferChecked",
                                      "read in an unexpected number of bytes");
    }
    buffer.Swap(data);
}

namespace Filters {

bool TryReadFileIntoBuffer(const UString& path, AlignedBuffer<16>& buffer) {
    try {
        FileIntoBufferChecked(path, buffer);
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

bool TryReadFileIntoBuffer(StringRef utf8_path, AlignedBuffer<16>& buffer) {
    return TryReadFileIntoBuffer(UString(utf8_path), buffer);
}

bool WriteBufferToFile(const UString& path, const void* bytes, std::size_t length) {
    try {
        StdFile file(path, StdFile::e_write_mode, 65536);
        FilterWriter writer(&file);
        const std::size_t written = writer.WriteBuffer(bytes, length);
        writer.FlushBuffer();
        return written == length;
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace Filters
}  // namespace qel
