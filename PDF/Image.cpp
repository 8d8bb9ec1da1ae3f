/*
 * Reads the size and mask entries of an image dictionary afresh on each call and derives from them
 * one extent for the image and its mask.
 */
#include "PDF/Image.h"

#include <algorithm>

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

std::int32_t IntegerEntry(SDF::Obj* dict, const char* key) {
    SDF::Obj* value = dict->FindObj(SDF::Name(key));
    // The cast cuts a fraction toward zero, so 10.9 gives 10.
    return SDF::ObjIsNumber(value) ? static_cast<std::int32_t>(value->GetNumber()) : 0;
}

}  // namespace

std::int32_t Image::GetImageWidth() const {
    return IntegerEntry(mp_image, "Width");
}

std::int32_t Image::GetImageHeight() const {
    return IntegerEntry(mp_image, "Height");
}

SDF::Obj* Image::GetSoftMask() const {
    return mp_image->FindObj(SDF::Name("SMask"));
}

SDF::Obj* Image::GetMask() const {
    return mp_image->FindObj(SDF::Name("Mask"));
}

bool Image::GetMaskedExtent(std::int32_t& width, std::int32_t& height) const {
    SDF::Obj* mask = GetSoftMask();
    if (mask == nullptr) {
        mask = GetMask();
    }
    if (mask == nullptr) {
        return false;
    }
    // The outputs stay as the caller set them, so they need a value before the call.
    if (mask->IsArray()) {
        return true;
    }
    if (!SDF::ObjIsDict(mask)) {
        return false;
    }
    // Wrapping the mask in a handle reads its size by the same rules as the image's.
    const Image mask_image(mask);
    const std::int32_t mask_width = mask_image.GetImageWidth();
    const std::int32_t mask_height = mask_image.GetImageHeight();
    const std::int32_t image_width = GetImageWidth();
    const std::int32_t image_height = GetImageHeight();
    // For an image of 100 by 100, a mask of 200 by 50 is refused, while one of 200 by 100 gives
    // 200 by 100.
    if ((mask_width > image_width && mask_height < image_height) ||
        (mask_width < image_width && mask_height > image_height)) {
        return false;
    }
    width = std::max(mask_width, image_width);
    height = std::max(mask_height, image_height);
    return true;
}

}  // namespace PDF
}  // namespace qel
