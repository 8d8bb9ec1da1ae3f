// Where the bytes of a face come from: a data provider, a path at that provider and the selector
// of one face within the bytes; and the data provider of font files.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Filters/DataProvider.h"
#include "FontSupport/FontDataCache.h"

namespace qel {
namespace FT {

// Opens font files by their UTF-8 path. Stateless; one process-wide instance.
class FileDataProvider : public Filters::iDataProvider {
public:
    // A file filter reading the file (64 KiB buffer); none for an empty path. A file that cannot
    // be opened raises.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* path) override;
};

// The process-wide file data provider; it lives until the process exits.
const std::shared_ptr<FileDataProvider>& GetFileDataProvider();

}  // namespace FT

namespace FontSupport {

// A value: copies copy the weak provider reference, the path and the selector. The record never
// keeps its provider alive. An empty path means that no source is known.
class FaceRecord {
public:
    // An empty path at the file data provider.
    FaceRecord();
    // The path at the file data provider.
    explicit FaceRecord(StringRef path);
    // The path at the provider (held weakly).
    FaceRecord(StringRef path, const std::shared_ptr<Filters::iDataProvider>& provider);

    // Ordered by path bytes, then selector bytes (StringRef order); the provider takes no part.
    bool operator<(const FaceRecord& other) const;

    StringRef GetPath() const { return m_path.AsStringRef(); }
    // The provider, or none when it is gone.
    std::shared_ptr<Filters::iDataProvider> GetProvider() const { return m_provider.lock(); }
    // Whether the record was made with a provider that no longer exists.
    bool IsProviderGone() const { return m_provider.expired(); }

    // A face index in decimal, or a family name optionally followed by a blank and a style name;
    // empty selects face 0.
    StringRef GetSelector() const { return m_selector.AsStringRef(); }
    void SetSelector(StringRef selector);
    // The selector as a decimal number; 0 when it is not one.
    std::uint32_t GetFaceIndex() const;

    // The whole content of the path at the provider, or none: for an empty path, a provider that
    // is gone, one that opens nothing, or no bytes. Errors of the provider and its filter pass.
    std::shared_ptr<FT::FontData> ReadData() const;

private:
    std::weak_ptr<Filters::iDataProvider> m_provider;
    SmallString<64> m_path;
    SmallString<16> m_selector;
};

}  // namespace FontSupport
}  // namespace qel
