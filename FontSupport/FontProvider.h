// The interface of font providers: a loaded face for a font request at a size and resolution.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/StringRef.h"
#include "FontSupport/FontRequest.h"

namespace qel {
namespace FT {
class FreeTypeFace;
}

namespace FontSupport {

class iFontProvider {
public:
    // The face for the request at the size (1/64 point) and resolution (dots per inch), or none
    // when the provider has no face for it.
    virtual std::shared_ptr<FT::FreeTypeFace> GetFace(const FontRequest& request, std::int32_t size,
                                                      std::int32_t resolution) = 0;
    virtual ~iFontProvider() = default;
    // The provider's class name.
    virtual StringRef GetName() const = 0;
    // The face of a provider-specific font identifier; none unless a provider knows the id.
    virtual std::shared_ptr<FT::FreeTypeFace> GetFaceById(StringRef id, std::int32_t size,
                                                          std::int32_t resolution);
};

}  // namespace FontSupport
}  // namespace qel
