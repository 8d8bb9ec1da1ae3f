// The image XObject handle: a reference to the image stream (not owned) that reads its entries
// each time it is asked.
#pragma once

#include "PDF/Image/ImageBase.h"

namespace qel {
namespace PDF {

class Image : public ImageBase {
public:
    // The compression kinds, by the filters of the image.
    enum CompressionType : std::int32_t {
        e_jbig2 = 0,
        e_ccitt = 1,
        e_dct = 2,
        e_jpx = 3,
        e_flate = 4,
        e_lzw = 5,
        e_rle = 6,
        e_other = 7,
    };

    // What the image decoders of image creation are told by its options dictionary.
    struct ImportOptions {
        bool m_xps_mode = false;
        std::int32_t m_page_number = -1;
    };

    explicit Image(SDF::Obj* image) : m_image(image) {}

    // The options of the dictionary `options` ("XPS_SPEC" true, "PageNumber" truncated toward
    // zero); the defaults for none, a free entry or an object that is not a dictionary, and a
    // field keeps its default when its entry is absent, free or of another kind.
    static ImportOptions ReadImportOptions(const SDF::Obj* options);

    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    // Computed in 64 bits; saturates instead of wrapping for sizes beyond them.
    std::uint64_t GetDataSize() const override;
    // The ColorSpace through the shared handle; an empty handle when the image has none. The
    // factory's errors pass.
    ColorSpace GetImageColorSpace() const override;
    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    SDF::Obj* GetDecodeArray() const override;
    // 1 for an image mask, 8 for JPEG 2000, else BitsPerComponent (1 when absent).
    std::int32_t GetBitsPerComponent() const override;
    // The colour space's component count; 1 without a colour space.
    std::int32_t GetComponentNum() const override;
    bool IsImageMask() const override;
    bool IsInterpolated() const override;
    SDF::Obj* FindMask() const override;
    SDF::Obj* FindSoftMask() const override;
    SDF::Obj* GetSDFObj() const override { return m_image; }
    std::int32_t GetRenderingIntent() const override;

    // Makes the image mask `mask` this image's Mask; raises "Bad params" when this image is an
    // image mask or `mask` is not one.
    void SetMask(const Image& mask) const;
    // Makes `soft_mask` this image's SMask; raises "Bad params" when this image is an image
    // mask.
    void SetSoftMask(const Image& soft_mask) const;
    // The extent that covers the image and its mask ("SMask", else "Mask"; sizes from "Width"
    // and "Height", 0 when absent or not numbers): false without a mask, or when the mask is
    // larger in one direction and smaller in the other; true without an extent (the outputs
    // unchanged) for a colour-key mask; otherwise true with the larger width and the larger
    // height of the two.
    bool GetMaskedExtent(std::int32_t& width, std::int32_t& height) const;
    // An image codec anywhere in the Filter chain decides; otherwise the last of Flate, LZW and
    // RunLength; otherwise e_other.
    CompressionType GetCompressionType() const;

private:
    SDF::Obj* m_image;
};

}  // namespace PDF
}  // namespace qel
