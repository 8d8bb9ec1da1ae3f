// The image XObject handle: a reference to the image stream (not owned) that reads its entries
// each time it is asked.
#pragma once

#include <cstddef>

#include "Image/Image.h"
#include "PDF/Image/ImageBase.h"

namespace qel {

namespace Filters {
class FilterReader;
}  // namespace Filters

namespace SDF {
class SDFDoc;
}  // namespace SDF

namespace PDF {

// The new indirect image stream of `height` rows of raw samples from `reader` (each row width ×
// components × bpc bits, padded to a whole byte), compressed as the encoder hints (a name or an
// array whose first element names the encoder; none for the defaults) or the defaults choose:
// DCT for 8-bit samples of a space JPEG can hold, Flate at level 9 otherwise. Raises "Invalid
// Arguments" for a width or bpc below 1, "NULL ColorSpace" for an empty colour space; object
// model errors of the hints pass.
SDF::Obj* IMPL_QEL_ImageCreate(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                               std::int32_t height, std::int32_t bpc, const ColorSpace& space,
                               SDF::Obj* hints);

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
    using ImportOptions = Img::TIFFOptions;

    explicit Image(SDF::Obj* image) : m_image(image) {}

    // The encodings of CreateFromEncodedData.
    enum DataFormat : std::int32_t {
        e_raw = 0,
        e_dct_data = 1,
        e_jpx_data = 2,
        e_flate_data = 3,
        e_ccitt_mixed = 4,
        e_ccitt_g4 = 5,
        e_ascii_hex = 6,
    };

    // An image of raw samples: see IMPL_QEL_ImageCreate. The second form reads `length` bytes
    // of `buffer`.
    static Image Create(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                        std::int32_t height, std::int32_t bpc, const ColorSpace& space,
                        SDF::Obj* hints);
    static Image Create(SDF::SDFDoc& doc, const std::uint8_t* buffer, std::size_t length,
                        std::int32_t width, std::int32_t height, std::int32_t bpc,
                        const ColorSpace& space, SDF::Obj* hints);
    // The new DeviceGray image stream of `length` bytes of `buffer`.
    static SDF::Obj* CreateGrayFromBuffer(SDF::SDFDoc& doc, const std::uint8_t* buffer,
                                          std::size_t length, std::int32_t width,
                                          std::int32_t height, std::int32_t bpc, SDF::Obj* hints);
    // An image whose data are the bytes of `reader`, already encoded as `format` says, stored
    // unchanged; a format outside DataFormat stores them without Filter.
    static Image CreateFromEncodedData(SDF::SDFDoc& doc, Filters::FilterReader& reader,
                                       std::int32_t width, std::int32_t height, std::int32_t bpc,
                                       const ColorSpace& space, std::int32_t format);
    // A 1-bit image of rows of `width` 4-byte pixels (a bit is 1 where the pixel's second byte
    // is not 0; rows padded with 1 bits): mode 2 a DeviceGray image with the hints, mode 0 a
    // stencil mask (ImageMask true, no ColorSpace) honouring the array hints JBIG2, Flate,
    // CCITT and RAW, else Flate at level 9. Raises "Invalid Arguments" for a width below 1.
    static Image CreateMaskFromPixels(SDF::SDFDoc& doc, const std::uint8_t* pixels, SDF::Obj* hints,
                                      std::int32_t mode, std::int32_t width, std::int32_t height);
    // The new indirect stream of `height` rows of 8-bit samples from `reader` compressed by
    // libjpeg at `quality` (below 0: libjpeg's default), without Filter; none for a family JPEG
    // cannot hold (before reading) or when libjpeg fails.
    static SDF::Obj* JPEGCompress(SDF::SDFDoc& doc, Filters::FilterReader& reader,
                                  std::int32_t width, std::int32_t height, const ColorSpace& space,
                                  std::int32_t quality);

    // The new image XObject stream of the image file that `file` delivers (JPEG, JPEG 2000, PNG,
    // GIF and BMP; hints as IMPL_QEL_ImageCreate takes them, or a dictionary of import options).
    // Raises "Corrupt Image: Input file is 0 bytes." for no bytes, "The image format is not
    // directly supported on this platform." for a format the decoders do not know; decoding
    // errors pass.
    static SDF::Obj* Create(SDF::SDFDoc& doc, Filters::Filter& file, SDF::Obj* hints);
    // Create over `file`, which it takes over.
    static SDF::Obj* CreateFromFilter(SDF::SDFDoc& doc, std::unique_ptr<Filters::Filter> file,
                                      SDF::Obj* hints);
    // Create over the caller's `length` bytes, not copied.
    static Image CreateFromMemory(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t length,
                                  SDF::Obj* hints);
    // The new image XObject stream of a decoded image: JPEG data kept as they are, other images
    // re-encoded, transparency as a soft mask, "HRes", "VRes" and "__vortiq_exif_orientation".
    static SDF::Obj* ImportImage(SDF::SDFDoc& doc, std::unique_ptr<Img::Image> image,
                                 SDF::Obj* hints);
    // The colour space of a decoded image by its colour kind; an empty handle for kind None.
    static ColorSpace CreateImportColorSpace(SDF::SDFDoc& doc, const Img::Image& image);

    // The options of the dictionary `options` ("XPS_SPEC" true, "PageNumber" truncated toward
    // zero); the defaults for none, a free entry or an object that is not a dictionary, and a
    // field keeps its default when its entry is absent, free or of another kind.
    static ImportOptions ReadImportOptions(const SDF::Obj* options);

    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    // Computed in 64 bits; saturates instead of wrapping for sizes beyond them.
    std::uint64_t GetDataSize() const override;
    // The space of ColorSpace; without one, DeviceGray for 1 bit per component, else raises
    // "Bad cs". For JPEG 2000 data the codestream decides as well: without ColorSpace (or with
    // one the codestream does not fit and no Decode) the device space of its colour kind. The
    // factory's errors pass.
    ColorSpace GetImageColorSpace() const override;
    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    // The Decode entry; none for JPEG 2000 data that are no image mask and have no ColorSpace.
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
