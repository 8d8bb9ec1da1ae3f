// What readers of image data ask of an image: the interface of image XObjects and of inline
// images alike.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Color/ColorSpace.h"

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class ImageBase {
public:
    virtual ~ImageBase() = default;

    // A filter over the decoded samples.
    virtual std::unique_ptr<Filters::Filter> GetDecodedData() const = 0;
    // The bytes of the decoded samples, each row padded to a whole byte.
    virtual std::uint64_t GetDataSize() const = 0;
    virtual ColorSpace GetImageColorSpace() const = 0;
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    virtual SDF::Obj* GetDecodeArray() const = 0;
    virtual std::int32_t GetBitsPerComponent() const = 0;
    virtual std::int32_t GetComponentNum() const = 0;
    virtual bool IsImageMask() const = 0;
    virtual bool IsInterpolated() const = 0;
    // The Mask entry (a mask image or a colour-key array), or none.
    virtual SDF::Obj* FindMask() const = 0;
    virtual SDF::Obj* FindSoftMask() const = 0;
    virtual SDF::Obj* GetSDFObj() const = 0;
    // 0 AbsoluteColorimetric, 1 RelativeColorimetric (also without Intent), 2 Saturation,
    // 3 Perceptual, 4 another name.
    virtual std::int32_t GetRenderingIntent() const = 0;
};

}  // namespace PDF
}  // namespace qel
