#include "FontSupport/CachedFontProvider.h"

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"

namespace qel {
namespace FontSupport {

std::shared_ptr<FT::FreeTypeFace> CachedFontProvider::GetFace(const FontRequest& request,
                                                              std::int32_t size,
                                                              std::int32_t resolution) {
    FaceRecord record;
    std::shared_ptr<FT::FontData> data;
    return m_library->FindFace(record, request, size, resolution, data, nullptr);
}

std::shared_ptr<FT::FreeTypeFace> CachedFontProvider::CreateFace(
    const FaceRecord& record, const FontRequest& request, std::int32_t size,
    std::int32_t resolution, const std::shared_ptr<FT::FontData>& data,
    const FT::FontRemap* remap) {
    return m_library->CreateFace(record, request, size, resolution, data, remap);
}

void CachedFontProvider::ForgetFaces(const FontRequest& request, std::int32_t size,
                                     std::int32_t resolution) {
    m_library->ForgetFaces(request, size, resolution);
}

}  // namespace FontSupport
}  // namespace qel
