#include "Filters/DiskFilterStorage.h"

#include <string>

#include "Common/FileSystem.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"

namespace qel {
namespace Filters {

namespace {

constexpr std::uint32_t kFileBufferSize = 65536;

}  // namespace

DiskFilterStorage::DiskFilterStorage(const UString& path)
    : m_path(StringRef(path.ConvertToUtf8())) {}

bool DiskFilterStorage::OpenOutput() {
    if (m_output) {
        return true;
    }
    const StringRef path = m_path.AsStringRef();
    const std::uint32_t last_slash = path.FindLast('/');
    if (last_slash == StringRef::npos) {
        return false;
    }
    // "/name" keeps its folder "/".
    const std::string folder(path.Data(), last_slash == 0 ? 1 : last_slash);
    if (!CreateDirectories(StringRef(folder))) {
        return false;
    }
    const UString upath(path);
    {
        StdFile empty(upath, StdFile::e_write_mode, kFileBufferSize);
        empty.Truncate(0);
    }
    m_output = std::make_unique<StdFile>(upath, StdFile::e_append_mode, kFileBufferSize);
    return true;
}

std::uint64_t DiskFilterStorage::Store(Filter& source) {
    if (!OpenOutput()) {
        return 0;
    }
    FilterReader reader(&source);
    FilterWriter writer(m_output.get());
    const std::uint64_t copied = writer.WriteFilter(reader);
    writer.Flush();
    m_output->Flush();
    return copied;
}

std::unique_ptr<Filter> DiskFilterStorage::Retrieve() {
    if (!m_output) {
        return nullptr;
    }
    m_output.reset();
    return std::make_unique<StdFile>(UString(m_path.AsStringRef()), StdFile::e_read_mode,
                                     kFileBufferSize);
}

}  // namespace Filters
}  // namespace qel
