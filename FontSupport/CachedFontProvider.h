// The font provider that answers from what a FreeType library has seen already, and through which
// the other providers create and forget faces on that library.
#pragma once

#include <cstdint>
#include <memory>

#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontDataCache.h"
#include "FontSupport/FontProvider.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
struct FontRemap;
}  // namespace FT

namespace FontSupport {

// Keeps no state of its own; the library serialises the lookups.
class CachedFontProvider : public iFontProvider {
public:
    // The library is not owned and must outlive the provider.
    explicit CachedFontProvider(FT::FreeTypeLibrary* library) : m_library(library) {}

    // The library's face for the request from an empty record: the source remembered for the
    // request, a face of a similar request, or bytes cached under the request's text form; none
    // otherwise.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontRequest& request, std::int32_t size,
                                              std::int32_t resolution) override;
    StringRef GetName() const override { return "CachedFontProvider"; }

    // FT::FreeTypeLibrary::CreateFace of the library.
    std::shared_ptr<FT::FreeTypeFace> CreateFace(const FaceRecord& record,
                                                 const FontRequest& request, std::int32_t size,
                                                 std::int32_t resolution,
                                                 const std::shared_ptr<FT::FontData>& data,
                                                 const FT::FontRemap* remap);
    // FT::FreeTypeLibrary::ForgetFaces of the library.
    void ForgetFaces(const FontRequest& request, std::int32_t size, std::int32_t resolution);

    FT::FreeTypeLibrary* GetLibrary() const { return m_library; }

private:
    FT::FreeTypeLibrary* m_library;
};

}  // namespace FontSupport
}  // namespace qel
