// The files of a document besides its objects: the path it belongs to, a mapped-file input, and
// the temporary data file that keeps new stream data out of memory.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Filters/MappedFile.h"
#include "Filters/PinnedFile.h"
#include "Filters/StdFile.h"
#include "Filters/ThreadSafeFilter.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/SDFDoc.h"
#include "SDF/TempFile.h"

namespace qel {
namespace SDF {

namespace {

constexpr std::uint32_t kTempWriterBufferSize = 65536;
constexpr std::uint32_t kTempReaderBufferSize = 16384;

std::atomic<bool> g_disk_caching{true};

}  // namespace

bool DocImpl::IsDiskCachingEnabledByDefault() {
    return g_disk_caching.load();
}

void SDFDoc::EnableDiskCaching(bool enable) {
    g_disk_caching.store(enable);
}

std::unique_ptr<Filters::MappedFile> DocImpl::OpenMappedFile(const UString& path) {
    return std::make_unique<Filters::MappedFile>(path, Filters::StdFile::e_read_mode);
}

TempFile& DocImpl::GetTempDataFile() {
    if (m_temp_data_file == nullptr) {
        m_temp_data_file = std::make_unique<TempFile>();
    }
    return *m_temp_data_file;
}

std::unique_ptr<Filters::StdFile> DocImpl::OpenTempStdFile() {
    TempFile& file = GetTempDataFile();
    // The data (decrypted content among them) never get a name on disk. Opening drops the
    // cached reader, which no longer knows the size of what is written.
    OpenUnlinkedTempFile(file);
    return std::make_unique<Filters::StdFile>(file.m_stream, file.m_path,
                                              Filters::StdFile::e_rw_mode, kTempWriterBufferSize);
}

std::unique_ptr<Filters::Filter> DocImpl::OpenTempReader() {
    TempFile& file = GetTempDataFile();
    try {
        const std::lock_guard<std::mutex> lock(file.m_mutex);
        if (file.m_stream == nullptr) {
            throw std::runtime_error("the temporary data file is not open");
        }
        if (file.m_cached_reader == nullptr) {
            // The file has no name: it is read through the stream it is written through, and
            // readers on several threads take turns on it.
            file.m_cached_reader = std::make_unique<Filters::ThreadSafeFilter>(
                std::make_unique<Filters::StdFile>(file.m_stream, file.m_path,
                                                   Filters::StdFile::e_read_mode,
                                                   kTempReaderBufferSize),
                RefCountedPtr<Filters::FilterPool>());
        }
        return file.m_cached_reader->CreateInputIterator();
    } catch (const std::exception& e) {
        throw std::runtime_error(
            std::string("Unable to open temporary file. This could be a failure to open "
                        "additional file handles. Detailed ") +
            e.what());
    }
}

std::shared_ptr<Filters::Filter> DocImpl::GetPinnedInput() {
    const LoadingLock lock(m_loading_mutex);
    if (!m_pin_tried) {
        m_pin_tried = true;
        // Only a document read straight from a mapped file: a download adaptor's first filter
        // may not hold the whole file.
        if (m_input != nullptr && std::strcmp(m_input->GetName(), "MappedFile") == 0) {
            m_pinned_input = static_cast<Filters::MappedFile&>(*m_input).CreatePinnedReader();
        }
    }
    return m_pinned_input;
}

Filters::Filter* DocImpl::GetCheckReader() {
    if (m_check_reader == nullptr && m_input != nullptr &&
        std::strcmp(m_input->GetName(), "MappedFile") == 0) {
        m_check_reader = m_input->CreateInputIterator();
    }
    return m_check_reader.get();
}

void DocImpl::SetFilePath(const UString& path) {
    if (!path.IsEmpty()) {
        m_save_state.m_never_bound = false;
    }
    m_file_path = path;
    m_source_path = path;
}

}  // namespace SDF
}  // namespace qel
