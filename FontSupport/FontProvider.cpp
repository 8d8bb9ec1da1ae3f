/*
 * Gives providers without identifiers of their own a default lookup that finds no face.
 */
#include "FontSupport/FontProvider.h"

namespace qel {
namespace FontSupport {

std::shared_ptr<FT::FreeTypeFace> iFontProvider::GetFaceById(StringRef, std::int32_t,
                                                             std::int32_t) {
    return nullptr;
}

}  // namespace FontSupport
}  // namespace qel
