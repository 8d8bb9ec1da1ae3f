/*
 * Names the source of a face and loads its bytes on demand. A record holds its provider weakly, so
 * ReadData first locks it, then asks it for a filter on the path and drains that filter into one
 * block of font data. Records made without a provider use the process-wide file provider.
 */
#include "FontSupport/FaceRecord.h"

#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/StdFile.h"

namespace qel {
namespace {

constexpr std::uint32_t kFileBufferBytes = 65536;
// The bytes that ReadData adds to its array at a time.
constexpr std::uint32_t kReadStepBytes = 131584;
// The largest font that ReadData reads: decoded data may expand far beyond their source.
constexpr std::size_t kMaxFontBytes = 0x10000000;

}  // namespace

namespace FT {

std::unique_ptr<Filters::Filter> FileDataProvider::GetDataForPath(const char* path) {
    if (path == nullptr || path[0] == 0) {
        return nullptr;
    }
    return Filters::StdFile::StdFileFromUTF8Path(StringRef(path), Filters::StdFile::e_read_mode,
                                                 kFileBufferBytes);
}

// The static pointer is the lasting owner; without it the weak references in the records would
// expire at once.
const std::shared_ptr<FileDataProvider>& GetFileDataProvider() {
    static const std::shared_ptr<FileDataProvider> provider = std::make_shared<FileDataProvider>();
    return provider;
}

}  // namespace FT

namespace FontSupport {

FaceRecord::FaceRecord() : m_provider(FT::GetFileDataProvider()) {}

FaceRecord::FaceRecord(StringRef path) : m_provider(FT::GetFileDataProvider()), m_path(path) {}

FaceRecord::FaceRecord(StringRef path, const std::shared_ptr<Filters::iDataProvider>& provider)
    : m_provider(provider), m_path(path) {}

bool FaceRecord::operator<(const FaceRecord& other) const {
    if (GetPath() != other.GetPath()) {
        return GetPath() < other.GetPath();
    }
    return GetSelector() < other.GetSelector();
}

void FaceRecord::SetSelector(StringRef selector) {
    if (selector != GetSelector()) {
        m_selector.Assign(selector);
    }
}

std::uint32_t FaceRecord::GetFaceIndex() const {
    std::uint32_t index = 0;
    // A family name does not parse as a number and so falls back to face 0.
    return GetSelector().ParseUInt32(index) ? index : 0;
}

std::shared_ptr<FT::FontData> FaceRecord::ReadData() const {
    if (m_path.IsEmpty()) {
        return nullptr;
    }
    // The locked pointer keeps the provider alive until the read is finished.
    const std::shared_ptr<Filters::iDataProvider> provider = m_provider.lock();
    if (!provider) {
        return nullptr;
    }
    const std::unique_ptr<Filters::Filter> filter = provider->GetDataForPath(m_path.Data());
    if (!filter) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    Filters::FilterReader reader(filter.get());
    for (;;) {
        const std::size_t used = bytes.size();
        // Checked before each step, so the content may pass the limit by less than one step before
        // its end is seen.
        if (used >= kMaxFontBytes) {
            throw Common::FormatException("bytes.size() < kMaxFontBytes", 0,
                                          "FontSupport/FaceRecord", "ReadData",
                                          "Font data exceed the size limit");
        }
        bytes.resize(used + kReadStepBytes);
        const std::uint32_t read = reader.Read(bytes.data() + used, kReadStepBytes);
        // Cuts off the part of the step that was not filled. A short read counts as the end, so
        // content of an exact multiple of the step takes one more round that reads 0 bytes.
        bytes.resize(used + read);
        if (read < kReadStepBytes) {
            break;
        }
    }
    reader.Flush();
    if (bytes.empty()) {
        return nullptr;
    }
    auto data = std::make_shared<FT::FontData>();
    data->Allocate(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(data->GetData(), bytes.data(), bytes.size());
    return data;
}

}  // namespace FontSupport
}  // namespace qel
