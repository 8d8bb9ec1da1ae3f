// The image XObject handle, with the accessors that the extent of a masked image needs.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Image {
public:
    // A handle on the image stream; the document owns it.
    explicit Image(SDF::Obj* image) : mp_image(image) {}

    SDF::Obj* GetSDFObj() const { return mp_image; }
    // "Width" and "Height" as integers (0 when absent or not numbers).
    std::int32_t GetImageWidth() const;
    std::int32_t GetImageHeight() const;
    // "SMask" and "Mask", or none when absent.
    SDF::Obj* GetSoftMask() const;
    SDF::Obj* GetMask() const;

    // The extent that covers the image and its mask ("SMask", else "Mask"): false without a
    // mask, or when the mask is larger in one direction and smaller in the other; true without
    // an extent (the outputs unchanged) for a colour-key mask; otherwise true with the larger
    // width and the larger height of the two.
    bool GetMaskedExtent(std::int32_t& width, std::int32_t& height) const;

private:
    SDF::Obj* mp_image;
};

}  // namespace PDF
}  // namespace qel
