// Bitmaps and raster operations: the DIBs of the bitmap records as image XObjects placed by a
// matrix (scaled, unscaled, parallelogram, with a mask, blended by a constant alpha), the
// block transfers without a bitmap as filled rectangles, one-bit masks as stencils, and the
// tiling patterns of pattern brushes.
#include <cmath>
#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "Image/DIBConversion.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Image/Image.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Passed to each ReportWarning call below as the source of the message, next to the condition, the
// number and the function name.
constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// Raster operations.
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcInvert = 0x00660046;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kPatInvert = 0x005A0049;
constexpr std::uint32_t kDPa = 0x00A000C9;
constexpr std::uint32_t kPSDPxax = 0x00B8074A;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kBlackness = 0x00000042;
// The raster operation that leaves the destination as it was. The handlers that test for it return
// before they read a bitmap, so nothing is written for such a record.
constexpr std::uint32_t kDestination = 0x00AA0029;

// DIB_PAL_COLORS: the colour table holds 16-bit palette indexes.
constexpr std::uint32_t kDibPalColors = 1;
// The size of BITMAPINFOHEADER.
constexpr std::uint64_t kInfoHeaderSize = 40;
// The compressions of DIBs whose rows are stored as they are: BI_RGB and BI_BITFIELDS.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

}  // namespace

// Fills dib from a bitmap whose header and bits have explicit offsets and sizes, counted from the
// start of the record. A zero offset means the record carries no bitmap. On false dib is left
// untouched. Width, height and depth are taken as declared, so the callers and ConvertDib have to
// check them.
bool EMF_ConvertBase::ReadDib(const EmfRecord& record, std::uint64_t bmi_offset,
                              std::uint64_t bmi_size, std::uint64_t bits_offset,
                              std::uint64_t bits_size, EmfDib& dib) const {
    if (bmi_offset == 0 || bits_offset == 0 || bmi_size < kInfoHeaderSize ||
        !record.Has(bmi_offset, bmi_size) || !record.Has(bits_offset, bits_size)) {
        return false;
    }
    // The header and bits are pointers into the record's data, not copies, so the EmfDib must not
    // be used after that data is gone.
    dib.header = record.Data() + bmi_offset;
    dib.header_size = bmi_size;
    dib.bits = record.Data() + bits_offset;
    dib.bits_size = bits_size;
    dib.width = record.I32(bmi_offset + 4);
    dib.height = record.I32(bmi_offset + 8);
    // The depth is read as a signed 16-bit value and can be zero or negative, which is why later
    // tests ask for bit_count <= 0 and not just for zero.
    dib.bit_count = record.I16(bmi_offset + 14);
    dib.compression = record.U32(bmi_offset + 16);
    dib.size_image = record.U32(bmi_offset + 20);
    return true;
}

// The counterpart of ReadDib for records that give offsets but no sizes. The header runs up to the
// bits if they follow it, otherwise to the end of the record, and the bits run to the end. With a
// header at 32, bits at 80 and a record of 112 bytes, header_size is 48 and bits_size is 32.
bool EMF_ConvertBase::ReadDibUpToRecordEnd(const EmfRecord& record, std::uint64_t bmi_offset,
                                           std::uint64_t bits_offset, EmfDib& dib) const {
    // Both offsets must lie within the record before the unsigned subtractions below, which would
    // otherwise wrap round to huge sizes.
    if (bits_offset > record.Size() || bmi_offset > record.Size()) {
        return false;
    }
    const std::uint64_t header_end = bits_offset > bmi_offset ? bits_offset : record.Size();
    // The hatch bitmaps of the brush records keep their header at offset 0.
    const std::uint64_t bmi = bmi_offset;
    if (header_end - bmi < kInfoHeaderSize || !record.Has(bmi, header_end - bmi)) {
        return false;
    }
    dib.header = record.Data() + bmi;
    dib.header_size = header_end - bmi;
    dib.bits = record.Data() + bits_offset;
    dib.bits_size = record.Size() - bits_offset;
    dib.width = record.I32(bmi + 4);
    dib.height = record.I32(bmi + 8);
    dib.bit_count = record.I16(bmi + 14);
    dib.compression = record.U32(bmi + 16);
    dib.size_image = record.U32(bmi + 20);
    return true;
}

// Turns a DIB into the bytes of a BMP file that the image reader can load. An empty result means
// the bitmap is refused or has no depth, and ImageOfBmp turns that into a null image. The
// background is a COLORREF, and keep_alpha matters only for sources of 32 bits per pixel.
FlexVector<std::uint8_t> EMF_ConvertBase::ConvertDib(const EmfDib& dib, std::uint32_t usage,
                                                     std::uint32_t background,
                                                     bool keep_alpha) const {
    if (dib.header == nullptr || dib.bit_count <= 0) {
        return FlexVector<std::uint8_t>();
    }
    // Uncompressed rows must lie in the record's bits, as GDI's playback demands: a small
    // record could otherwise declare a bitmap of gigabytes, padded out with zeros.
    const bool compressed = dib.compression != kBiRgb && dib.compression != kBiBitfields &&
                            dib.compression != kBiAlphaBitfields;
    if (!compressed && dib.bits != nullptr && dib.width > 0) {
        // The product is taken in 64 bits, since a large width times the depth does not fit into
        // 32.
        const std::uint64_t row_bits =
            static_cast<std::uint64_t>(dib.width) * static_cast<std::uint16_t>(dib.bit_count);
        // DIB rows are padded to a multiple of four bytes. Ten pixels of 24 bits are 240 bits, and
        // (240 + 31) / 32 * 4 gives a stride of 32 bytes for 30 bytes of pixels.
        const std::uint64_t stride = (row_bits + 31) / 32 * 4;
        // A negative height marks a top-down bitmap, so its magnitude is the row count. Widening
        // to 64 bits before negating keeps the lowest 32-bit value from overflowing.
        const std::uint64_t rows = dib.height < 0
                                       ? std::uint64_t{0} - static_cast<std::int64_t>(dib.height)
                                       : static_cast<std::uint64_t>(dib.height);
        // Dividing the available bytes avoids the product stride * rows, which could overflow.
        // With a stride of 32 and 100 bytes of bits, three rows pass (100 / 3 = 33) and four are
        // refused (100 / 4 = 25).
        if (rows != 0 && stride > dib.bits_size / rows) {
            return FlexVector<std::uint8_t>();
        }
    }
    // Of the compressed sources of up to 8 bits, only RLE8 makes a BMP file that the image
    // reader decodes: the others keep their compression on pixels the reader does not read so
    // (32-bit pixels widened from 1 or 4 bits, 2- or 8-bit pixels), and their size follows the
    // declared width and height alone where the bits give none, so that a few bytes could ask
    // for gigabytes of a picture that is dropped all the same.
    if (compressed && dib.bit_count <= 8 && !(dib.bit_count == 8 && dib.compression == kBiRle8)) {
        return FlexVector<std::uint8_t>();
    }
    const std::uint8_t* header = dib.header;
    std::size_t header_size = static_cast<std::size_t>(dib.header_size);
    std::vector<std::uint8_t> resolved;
    // The depth is between 1 and 8 here, so the shift below yields at most 256 entries.
    if (usage == kDibPalColors && dib.bit_count <= 8) {
        // The table's 16-bit indexes name entries of the metafile's palette, which no record
        // fills: they resolve through the palette cache of the bit depth, a gray ramp.
        const std::uint32_t entries = 1u << dib.bit_count;
        // Copies just the 40-byte header, which both readers above guarantee to be there. The
        // colour table is then rebuilt behind it with four bytes per entry in place of two.
        resolved.assign(dib.header, dib.header + kInfoHeaderSize);
        const std::uint32_t levels = entries - 1;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint64_t at = kInfoHeaderSize + 2 * static_cast<std::uint64_t>(i);
            std::uint32_t index = 0;
            // A table cut short by the end of the header is no error: the entries it lacks keep
            // index 0 and come out black.
            if (at + 2 <= dib.header_size) {
                index = dib.header[at] | (dib.header[at + 1] << 8);
            }
            // The index is wrapped to the size of the palette and spread over 0 to 255. At 4 bits,
            // index 5 gives 5 * 255 / 15 = 85, and index 18 wraps to 2 and gives 34.
            const std::uint8_t gray =
                static_cast<std::uint8_t>(levels == 0 ? 0 : (index % entries) * 255 / levels);
            resolved.insert(resolved.end(), {gray, gray, gray, 0});
        }
        // The table now holds every entry of the depth.
        const std::uint32_t used = entries;
        // Offset 32 is the header's count of colours used. The copied value described the record's
        // own table, so it is replaced to match the rebuilt one.
        std::memcpy(&resolved[32], &used, 4);
        // From here the header points into resolved, which therefore has to be declared outside
        // this block and stay unchanged until the conversion below is done.
        header = resolved.data();
        header_size = resolved.size();
    }
    // A COLORREF holds red in its low byte; the pixel bytes hold blue first.
    const std::uint32_t background_bytes =
        ((background & 0xFF) << 16) | (background & 0xFF00) | ((background >> 16) & 0xFF);
    // The background has its red and blue bytes exchanged by now: a COLORREF of 0x00112233 is
    // passed on as 0x332211.
    FlexVector<std::uint8_t> bmp = Img::ConvertDIBToBMP(
        header, header_size, dib.bits, static_cast<std::size_t>(dib.bits_size), background_bytes,
        keep_alpha, static_cast<std::int64_t>(dib.bits_size));
    // The fourth byte of 32-bit pixels (their own, or the reserved byte of the colour-table
    // entries that palette pixels were widened to) is opacity only in per-pixel alpha blends
    // of 32-bit DIBs; elsewhere GDI ignores it, so it is made opaque.
    constexpr std::size_t kBmpDataOffset = 10;
    // Both offsets count from the start of the BMP file: the position of the pixel data is at 10,
    // and the bit count is at 14 in the info header, which follows the 14-byte file header, hence
    // 28.
    constexpr std::size_t kBmpBitCount = 28;
    // The size test makes sure that the offset and depth fields can be read, and it also passes
    // over an empty result.
    if (!(keep_alpha && dib.bit_count == 32) && bmp.GetCount() > kBmpBitCount + 2) {
        std::uint8_t* const file = bmp.GetData();
        const std::uint64_t data = file[kBmpDataOffset] | (file[kBmpDataOffset + 1] << 8) |
                                   (file[kBmpDataOffset + 2] << 16) |
                                   (std::uint64_t{file[kBmpDataOffset + 3]} << 24);
        // The depth of the produced file counts here, not that of the source, because palette
        // pixels may have been widened to 32 bits.
        if ((file[kBmpBitCount] | (file[kBmpBitCount + 1] << 8)) == 32) {
            // Rows of 32-bit pixels need no padding, so the pixels can be walked as one run
            // without regard to rows. The bound keeps the loop inside the buffer whatever data
            // offset the file states.
            for (std::uint64_t at = data; at + 4 <= bmp.GetCount(); at += 4) {
                file[at + 3] = 0xFF;
            }
        }
    }
    return bmp;
}

// The way for bitmaps without per-pixel opacity: a white background and alpha dropped. The result
// has a null SDF object if the bitmap could not be converted, which callers test before using it.
Image EMF_ConvertBase::CreateDIBImage(const EmfDib& dib, std::uint32_t usage, bool flate) {
    const FlexVector<std::uint8_t> bmp = ConvertDib(dib, usage, 0xFFFFFF, false);
    return ImageOfBmp(bmp, flate);
}

// Builds the image object in the document from the bytes of ConvertDib. The flate flag decides
// whether the compression hint is passed along.
Image EMF_ConvertBase::ImageOfBmp(const FlexVector<std::uint8_t>& bmp, bool flate) {
    if (bmp.IsEmpty()) {
        return Image(nullptr);
    }
    SDF::Array hints;
    hints.PushBackName("Flate", 5);
    try {
        // The reader may throw on a bitmap it cannot decode. The catch below turns that into a
        // null image, so that one bad bitmap costs its own picture and not the whole conversion.
        return Image::CreateFromMemory(m_doc, bmp.GetData(), bmp.GetCount(),
                                       flate ? &hints : nullptr);
    } catch (const Common::Exception&) {
        return Image(nullptr);
    }
}

// Makes a mask from the bits of a DIB without going through a BMP file, so the colour table plays
// no part. The stencil form paints through its clear bits in the current fill colour, while the
// other form is gray and can serve as a soft mask.
Image EMF_ConvertBase::CreateOneBitMask(const EmfDib& dib, bool stencil, bool invert) {
    if (dib.bits == nullptr || dib.width <= 0 || dib.height == 0) {
        return Image(nullptr);
    }
    FlexVector<std::uint8_t> pixels;
    // A positive height means that the DIB stores its bottom row first, and the flag tells the row
    // conversion so.
    Img::ConvertDIBRows(dib.bits, static_cast<std::size_t>(dib.bits_size), dib.width, dib.height,
                        pixels, dib.height > 0, invert);
    if (pixels.IsEmpty()) {
        return Image(nullptr);
    }
    SDF::Array hints;
    hints.PushBackName("Flate", 5);
    const std::int32_t rows = dib.height < 0 ? -dib.height : dib.height;
    return Image::CreateMaskFromPixels(m_doc, pixels.GetData(), &hints, stencil ? 0 : 2, dib.width,
                                       rows);
}

// The one place where images are written to the page. Placement maps the unit square, in which PDF
// draws an image, to the page. The style's settings go to the element's graphics state before it
// is written.
void EMF_ConvertBase::WriteImage(const Image& image, const Matrix2D& placement,
                                 const EmfImageStyle& style) {
    ElementBuilder builder;
    // The group confines the opacity, blend mode and fill set below to this image. Its end is
    // written even when the element is null, so that begin and end stay balanced.
    m_writer.WriteElement(*builder.CreateGroupBegin());
    Element* const element = builder.CreateImage(image.GetSDFObj(), placement);
    if (element->GetType() != Element::e_null) {
        GState& state = *element->GetGState();
        // A negative opacity or blend mode means not set and leaves the graphics state as it is,
        // whereas an opacity of 0 is a real value.
        if (style.opacity >= 0) {
            state.SetFillOpacity(style.opacity);
        }
        // The raster operation takes precedence: with blend_by_rop set, the style's blend_mode is
        // not looked at.
        if (style.blend_by_rop) {
            SetBlendModeForRop(style.rop, *element);
        } else if (style.blend_mode >= 0) {
            state.SetBlendMode(style.blend_mode);
        }
        if (style.with_brush) {
            FillWithBrush(builder);
        }
        m_writer.WriteElement(*element);
    }
    m_writer.WriteElement(*builder.CreateGroupEnd());
}

// Places a bitmap with the scaling and vertical mirroring that the signs of its extents ask for.
// The result is true on all paths, including those that draw nothing, so a bad bitmap does not
// stop the playback. The label only names the record in the warning.
bool EMF_ConvertBase::StretchBlt_Helper(const char* label, const EmfRecord& record,
                                        const EmfBlt& blt, double opacity) {
    EmfDib dib;
    if (!ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib)) {
        if (blt.bmi_offset != 0 && blt.bits_offset != 0) {
            // Offsets or sizes outside the record: nothing is drawn.
            return true;
        }
        // Record type 77 is STRETCHBLT. Without a bitmap, and with no scaling asked for, it is a
        // plain block transfer, and since it shares the layout of BITBLT, that handler can read
        // the same record.
        if (record.Type() == 77 && ((blt.cx_src == 0 && blt.cy_src == 0) ||
                                    (blt.cx_src == blt.cx_dest && blt.cy_src == blt.cy_dest))) {
            return Process_EMR_BITBLT(record);
        }
        if (blt.rop != kSrcCopy) {
            Common::ReportWarning("dwRop == SRCCOPYx", 3751, kFile, "StretchBlt_Helper",
                                  "Raster operations other than SRCCOPY are not yet supported");
        }
        return true;
    }
    // The extents are given the sign they have after the logical-to-device scaling, so that a
    // mirroring mapping mode counts in the comparison with the signs of the source.
    double cx = blt.cx_dest;
    if (m_dc->m_logicalToDevice.m_a < 0) {
        cx = -cx;
    }
    double cy = blt.cy_dest;
    if (m_dc->m_logicalToDevice.m_d < 0) {
        cy = -cy;
    }
    // Opposite signs of the destination and source heights mean that the picture is upside down.
    // If both are negative the two mirrorings cancel out.
    const bool flipped = (cy > 0) != (blt.cy_src > 0);
    const double h = flipped ? -std::fabs(cy) : std::fabs(cy);
    const double w = (cx > 0) != (blt.cx_src > 0) ? -std::fabs(cx) : std::fabs(cx);
    const Matrix2D::Point p0 = TransformPoint(blt.x_dest, blt.y_dest);
    const Matrix2D::Point s = TransformExtent(std::fabs(w), std::fabs(h));
    // Whatever the sign of the source, this comes down to the sign of cy: if it is positive the
    // picture lies below p0, otherwise above it. With p0.y = 700, s.y = 50 and cy > 0, ty is 650.
    const double ty = (blt.cy_src > 0 && h > 0) || (blt.cy_src <= 0 && h <= 0) ? p0.y - s.y : p0.y;
    // JPEG and PNG bitmaps have no depth; a source without width has no scale.
    if (dib.bit_count <= 0 || blt.cx_src == 0) {
        return true;
    }
    // The image object holds the full width of the bitmap, while cx_src columns are to cover s.x.
    // A bitmap 200 wide with cx_src = 100 and s.x = 50 therefore gets a width of 100.
    const double a = dib.width / std::fabs(static_cast<double>(blt.cx_src)) * s.x;
    // The flipped matrix covers the same area from its other edge: with ty = 650 and s.y = 50, y
    // starts at 700 and runs down to 650.
    const Matrix2D placement =
        flipped ? Matrix2D(a, 0, 0, -s.y, p0.x, ty + s.y) : Matrix2D(a, 0, 0, s.y, p0.x, ty);
    // This operation computes P ^ (S & (D ^ P)): a set source bit keeps the destination and a
    // clear one takes the brush. That is what a stencil filled with the brush paints, so no blend
    // mode is needed for it.
    if (blt.rop == kPSDPxax && dib.bit_count == 1) {
        const Image stencil = CreateOneBitMask(dib, true, false);
        if (stencil.GetSDFObj() != nullptr) {
            EmfImageStyle style;
            style.opacity = opacity;
            style.with_brush = true;
            WriteImage(stencil, placement, style);
        }
        return true;
    }
    // The null test has to come before WriteImage, which passes the image's object straight to the
    // builder.
    const Image image = CreateDIBImage(dib, blt.usage, true);
    if (image.GetSDFObj() == nullptr) {
        const std::string message =
            std::string(label) + " has a bitmap that cannot be converted. " + m_options.m_label;
        Common::ReportWarning("image.IsValid()", 3790, kFile, "StretchBlt_Helper", message.c_str());
        return true;
    }
    EmfImageStyle style;
    style.opacity = opacity;
    style.blend_by_rop = true;
    style.rop = blt.rop;
    WriteImage(image, placement, style);
    return true;
}

// Fits the whole bitmap into the destination rectangle without regard to a source origin. Note
// that the height comes before the width in the parameters. A bitmap that cannot be converted is
// dropped without a warning.
void EMF_ConvertBase::BitBlt_Helper(const EmfDib& dib, std::uint32_t usage, double x_dest,
                                    double y_dest, double cy_dest, double cx_dest,
                                    std::uint32_t rop) {
    // The y extent is added because logical y grows downwards here, while the image is placed by
    // its lower left corner.
    const Matrix2D::Point p0 = TransformPoint(x_dest, y_dest + cy_dest);
    const Matrix2D::Point s = TransformExtent(std::fabs(cx_dest), std::fabs(cy_dest));
    const Image image = CreateDIBImage(dib, usage, true);
    if (image.GetSDFObj() == nullptr) {
        return;
    }
    EmfImageStyle style;
    style.blend_by_rop = true;
    style.rop = rop;
    WriteImage(image, Matrix2D(s.x, 0, 0, s.y, p0.x, p0.y), style);
}

// Brings two record layouts into one EmfBlt. Offsets count from the start of the record, including
// its type and size fields, so the destination begins at 24, after the bounds. Callers check the
// record's length first.
EmfBlt EMF_ConvertBase::ReadBlt(const EmfRecord& record) const {
    EmfBlt blt;
    const std::uint32_t type = record.Type();
    if (type == 80 || type == 81) {
        blt.x_dest = record.I32(24);
        blt.y_dest = record.I32(28);
        blt.x_src = record.I32(32);
        blt.y_src = record.I32(36);
        blt.cx_src = record.I32(40);
        blt.cy_src = record.I32(44);
        blt.bmi_offset = record.U32(48);
        blt.bmi_size = record.U32(52);
        blt.bits_offset = record.U32(56);
        blt.bits_size = record.U32(60);
        blt.usage = record.U32(64);
        // Only STRETCHDIBITS (81) carries a raster operation and a destination size.
        // SETDIBITSTODEVICE (80) has neither, so it becomes a plain copy at the size of the
        // source.
        if (type == 81) {
            blt.rop = record.U32(68);
            blt.cx_dest = record.I32(72);
            blt.cy_dest = record.I32(76);
        } else {
            blt.rop = kSrcCopy;
            blt.cx_dest = blt.cx_src;
            blt.cy_dest = blt.cy_src;
        }
        return blt;
    }
    // BITBLT, STRETCHBLT, ALPHABLEND and TRANSPARENTBLT share this layout.
    blt.x_dest = record.I32(24);
    blt.y_dest = record.I32(28);
    blt.cx_dest = record.I32(32);
    blt.cy_dest = record.I32(36);
    // Offset 40 holds a raster operation only in the block transfers. ALPHABLEND keeps its blend
    // function there and reads those bytes for itself, and TRANSPARENTBLT keeps a colour there.
    blt.rop = record.U32(40);
    blt.x_src = record.I32(44);
    blt.y_src = record.I32(48);
    // The 24 bytes between y_src and this field hold the source's transform, which is not read.
    blt.background = record.U32(76);
    blt.usage = record.U32(80);
    blt.bmi_offset = record.U32(84);
    blt.bmi_size = record.U32(88);
    blt.bits_offset = record.U32(92);
    blt.bits_size = record.U32(96);
    blt.cx_src = record.I32(100);
    blt.cy_src = record.I32(104);
    return blt;
}

// Draws either a bitmap or a filled rectangle, depending on whether the record has bits. The
// result is true throughout, also for records that are too short or clipped away.
bool EMF_ConvertBase::Process_EMR_BITBLT(const EmfRecord& record) {
    if (!record.Has(8, 92) || !m_dc->m_clipVisible) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    if (blt.rop == kDestination) {
        return true;
    }
    if (blt.bits_size != 0) {
        EmfDib dib;
        if (!ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib)) {
            return true;
        }
        // A source origin other than zero is only reported; the bitmap is still drawn, and from
        // its own origin.
        if (blt.x_src != 0) {
            const std::string message =
                "BitBlt has non-zero xSrc.  Unimplemented. " + m_options.m_label;
            Common::ReportWarning("xSrc == 0", 3830, kFile, "Process_EMR_BITBLT", message.c_str());
        }
        if (blt.y_src != 0) {
            const std::string message =
                "BitBlt has non-zero ySrc.  Unimplemented. " + m_options.m_label;
            Common::ReportWarning("ySrc == 0", 3834, kFile, "Process_EMR_BITBLT", message.c_str());
        }
        BitBlt_Helper(dib, blt.usage, blt.x_dest, blt.y_dest, blt.cy_dest, blt.cx_dest, blt.rop);
        return true;
    }
    // A PATINVERT that no mask idiom claims paints nothing.
    if (blt.rop == kPatInvert) {
        // While an idiom is being replayed this record must not be taken for the start of another
        // one, or the search would enter itself again.
        if (!m_replayingIdiom) {
            ConvertPatInvertMask(record);
        }
        return true;
    }
    const double x = blt.x_dest;
    const double y = blt.y_dest;
    // The corners are transformed one by one and passed in order around the outline, so a rotating
    // or shearing transform yields the right quadrilateral and not just an upright box.
    const Matrix2D::Point p1 = TransformPoint(x, y + blt.cy_dest);
    const Matrix2D::Point p2 = TransformPoint(x + blt.cx_dest, y + blt.cy_dest);
    const Matrix2D::Point p3 = TransformPoint(x + blt.cx_dest, y);
    const Matrix2D::Point p4 = TransformPoint(x, y);
    ElementBuilder separate;
    // If an element is still pending, the rectangle gets a builder of its own so that m_builder is
    // left alone. The separate builder is declared at this level because the element is used until
    // the write at the end.
    ElementBuilder& builder = m_element_pending ? separate : m_builder;
    Element& element = AddQuadrilateral(builder, p1, p2, p3, p4);
    // These two ignore the brush: WHITENESS fills with RGB 1, 1, 1 and BLACKNESS with 0, 0, 0, at
    // full opacity.
    if (blt.rop == kWhiteness || blt.rop == kBlackness) {
        element.SetStrokeFlag(false);
        element.SetClipFlag(false);
        element.SetFillFlag(true);
        GState& state = *element.GetGState();
        state.SetBlendMode(1);
        state.SetFillOpacity(1.0);
        state.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        const double value = blt.rop == kWhiteness ? 1 : 0;
        state.SetFillColor(ColorComponents(value, value, value, 0));
    } else if (blt.rop == kPatCopy || blt.rop == kDPa) {
        element.SetStrokeFlag(false);
        FillWithBrush(builder);
    } else {
        const std::string message =
            "Unimplemented BitBlt/PatBlt/FillRect Raster Operator " + m_options.m_label;
        Common::ReportWarning("false", 3870, kFile, "Process_EMR_BITBLT", message.c_str());
        // Other operations are drawn with a black pen and the current brush. The pen and blend
        // mode are swapped in the shared device context, so both are saved here and put back
        // afterwards for the records that follow.
        const std::uint32_t pen = m_dc->m_pen;
        const std::int32_t blend_mode = m_dc->m_blendMode;
        m_dc->m_pen = m_blackPen;
        m_dc->m_blendMode = 1;
        PaintWithPenAndBrush(builder, true);
        m_dc->m_pen = pen;
        m_dc->m_blendMode = blend_mode;
    }
    m_writer.WriteElement(element);
    return true;
}

bool EMF_ConvertBase::Process_EMR_STRETCHBLT(const EmfRecord& record) {
    if (!record.Has(8, 100) || !m_dc->m_clipVisible) {
        return true;
    }
    EmfBlt blt = ReadBlt(record);
    // ConvertDib resolves palette indexes only for a usage of 1, so with 0 the colour table is
    // read as plain colours whatever the record says.
    blt.usage = 0;
    return StretchBlt_Helper("StretchBlt", record, blt, 1.0);
}

bool EMF_ConvertBase::Process_EMR_STRETCHDIBITS(const EmfRecord& record) {
    if (!record.Has(8, 72) || !m_dc->m_clipVisible) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    // Without a bitmap there is nothing of this layout to draw.
    if (blt.rop == kDestination || blt.bmi_offset == 0 || blt.bits_offset == 0) {
        return true;
    }
    // The idioms are tried before the plain drawing, because a mask and its image span several
    // records and have to be recognised at the first one. Only if none claims the record is it
    // drawn by itself, and during a replay the search is left out.
    if (!m_replayingIdiom) {
        EmfDib dib;
        const bool one_bit =
            ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib) &&
            dib.bit_count == 1;
        if ((blt.rop == kSrcAnd || blt.rop == kSrcPaint) && one_bit &&
            ConvertImageAndBitmapMask(record)) {
            return true;
        }
        if (blt.rop == kSrcInvert && m_dc->m_rop2 == 13 && ConvertImageAndVectorMask(record)) {
            return true;
        }
    }
    return StretchBlt_Helper("StretchDIBits", record, blt, 1.0);
}

bool EMF_ConvertBase::Process_EMR_SETDIBITSTODEVICE(const EmfRecord& record) {
    if (!record.Has(8, 68) || !m_dc->m_clipVisible) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    if (blt.bmi_offset == 0 || blt.bits_offset == 0) {
        return true;
    }
    StretchBlt_Helper("SetDIBitsToDevice", record, blt, 1.0);
    return true;
}

bool EMF_ConvertBase::Process_EMR_TRANSPARENTBLT(const EmfRecord& record) {
    if (!record.Has(8, 92) || !m_dc->m_clipVisible) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    EmfDib dib;
    if (blt.rop == kDestination ||
        !ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib)) {
        return true;
    }
    // The transparent colour stands where the raster operation would.
    BitBlt_Helper(dib, blt.usage, blt.x_dest, blt.y_dest, blt.cy_dest, blt.cx_dest, blt.rop);
    return true;
}

bool EMF_ConvertBase::Process_EMR_MASKBLT(const EmfRecord& record) {
    // The length covers the mask's four fields, the last of which starts at 124 and ends at 128.
    if (!record.Has(8, 120)) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    if (blt.rop == kDestination) {
        return true;
    }
    EmfDib dib;
    if (!ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib)) {
        return true;
    }
    const Matrix2D::Point p0 =
        TransformPoint(blt.x_dest, static_cast<double>(blt.y_dest) + blt.cy_dest);
    const Matrix2D::Point s = TransformExtent(std::fabs(static_cast<double>(blt.cx_dest)),
                                              std::fabs(static_cast<double>(blt.cy_dest)));
    const Image image = CreateDIBImage(dib, blt.usage, false);
    if (image.GetSDFObj() == nullptr) {
        return true;
    }
    EmfDib mask;
    const std::uint64_t mask_bmi = record.U32(112);
    // The mask is optional: if it is absent, unreadable or declares an image size of 0, the
    // picture is drawn without one.
    if (mask_bmi != 0 &&
        ReadDib(record, mask_bmi, record.U32(116), record.U32(120), record.U32(124), mask) &&
        mask.size_image > 0) {
        // The foreground operation (the low 24 bits) applies where the mask's bits are set.
        // A copied foreground shows the set bits: a gray soft mask. Otherwise the source shows
        // where they are clear, which is what a stencil as the explicit mask keeps; a stencil
        // is no soft mask, which must be a gray image.
        const bool stencil = (blt.rop & 0xFFFFFF) != (kSrcCopy & 0xFFFFFF);
        // For example, a raster operation of 0xAACC0020 has 0xCC0020 in its low 24 bits, which
        // equals SRCCOPY, so a gray soft mask is made. The high byte, which holds the background
        // operation, plays no part in the choice.
        const Image one_bit_mask = CreateOneBitMask(mask, stencil, false);
        if (one_bit_mask.GetSDFObj() != nullptr) {
            if (stencil) {
                image.SetMask(one_bit_mask);
            } else {
                image.SetSoftMask(one_bit_mask);
            }
        }
    }
    EmfImageStyle style;
    style.opacity = 1.0;
    WriteImage(image, Matrix2D(s.x, 0, 0, s.y, p0.x, p0.y), style);
    return true;
}

bool EMF_ConvertBase::Process_EMR_PLGBLT(const EmfRecord& record) {
    if (!record.Has(8, 132) || !m_dc->m_clipVisible) {
        return true;
    }
    // A mask is reported but not applied, and the bitmap is drawn without it.
    if (record.U32(132) != 0) {
        const std::string message = "PLGBLT masks are not implemented" + m_options.m_label;
        Common::ReportWarning("emr->offBitsMask == 0", 3950, kFile, "Process_EMR_PLGBLT",
                              message.c_str());
    }
    EmfDib dib;
    if (!ReadDib(record, record.U32(96), record.U32(100), record.U32(104), record.U32(108), dib)) {
        return true;
    }
    const Image image = CreateDIBImage(dib, record.U32(92), false);
    if (image.GetSDFObj() == nullptr) {
        return true;
    }
    // The source size serves only for these warnings. When it differs, the entire bitmap still
    // goes into the parallelogram.
    if (image.GetWidth() != record.I32(56)) {
        Common::ReportWarning("imgWidth == cxSrc", 3962, kFile, "Process_EMR_PLGBLT",
                              "EMR_PLGBLT does not support cropping of source bitmaps");
    }
    if (image.GetHeight() != record.I32(60)) {
        Common::ReportWarning("imgHeight == cySrc", 3966, kFile, "Process_EMR_PLGBLT",
                              "EMR_PLGBLT does not support cropping of source bitmaps");
    }
    const Matrix2D::Point p0 = TransformPoint(record.I32(24), record.I32(28));
    const Matrix2D::Point p1 = TransformPoint(record.I32(32), record.I32(36));
    const Matrix2D::Point p2 = TransformPoint(record.I32(40), record.I32(44));
    EmfImageStyle style;
    style.opacity = 1.0;
    style.blend_mode = 1;
    // The matrix sends (0, 0) to p0, (1, 0) to p1 and (0, 1) to p2. The points (100, 700), (200,
    // 700) and (100, 650) give the matrix 100, 0, 0, -50, 100, 700.
    WriteImage(image, Matrix2D(p1.x - p0.x, p1.y - p0.y, p2.x - p0.x, p2.y - p0.y, p0.x, p0.y),
               style);
    return true;
}

bool EMF_ConvertBase::Process_EMR_ALPHABLEND(const EmfRecord& record) {
    if (!record.Has(8, 92)) {
        return true;
    }
    const EmfBlt blt = ReadBlt(record);
    // Bytes 42 and 43 belong to the blend function that starts at 40: the constant alpha, and the
    // format, where 1 says that the pixels carry their own alpha.
    const std::uint8_t constant_alpha = record.U8(42);
    const bool source_alpha = record.U8(43) == 1;
    const Matrix2D::Point p0 =
        TransformPoint(blt.x_dest, static_cast<double>(blt.y_dest) + blt.cy_dest);
    const Matrix2D::Point s = TransformExtent(std::fabs(static_cast<double>(blt.cx_dest)),
                                              std::fabs(static_cast<double>(blt.cy_dest)));
    // The bounding box is extended before the bitmap is read, so the destination rectangle counts
    // even if the bitmap then turns out to be unusable.
    ExtendBBox(p0.x, p0.y);
    ExtendBBox(p0.x + s.x, p0.y + s.y);
    EmfDib dib;
    if (!ReadDib(record, blt.bmi_offset, blt.bmi_size, blt.bits_offset, blt.bits_size, dib)) {
        return true;
    }
    // The pixels' alpha is kept only if the format asks for it; otherwise ConvertDib makes them
    // opaque and the constant alone sets the opacity.
    const Image image = ImageOfBmp(ConvertDib(dib, blt.usage, blt.background, source_alpha), false);
    if (image.GetSDFObj() == nullptr) {
        return true;
    }
    ElementBuilder group;
    m_writer.WriteElement(*group.CreateGroupBegin());
    EmfImageStyle style;
    // With alpha in the pixels the constant is not applied. Otherwise 128 becomes an opacity of
    // about 0.502.
    style.opacity = source_alpha ? 1.0 : constant_alpha / 255.0;
    style.blend_mode = 10;
    WriteImage(image, Matrix2D(s.x, 0, 0, s.y, p0.x, p0.y), style);
    m_writer.WriteElement(*group.CreateGroupEnd());
    return true;
}

// Builds a tiling pattern whose cell is the brush's bitmap. A bitmap that cannot be read or
// converted gives a default PatternColor.
PatternColor EMF_ConvertBase::CreatePatternBrush(const EmfRecord& record, std::uint64_t bmi_offset,
                                                 std::uint64_t bits_offset, std::uint32_t usage,
                                                 bool monochrome) {
    EmfDib dib;
    if (!ReadDibUpToRecordEnd(record, bmi_offset, bits_offset, dib)) {
        return PatternColor();
    }
    // A monochrome brush's cell is its bits as a stencil, whose clear bits the uncoloured
    // pattern paints in the brush colour: such a cell may paint no sampled image.
    const Image image =
        monochrome ? CreateOneBitMask(dib, true, false) : CreateDIBImage(dib, usage, true);
    if (image.GetSDFObj() == nullptr) {
        return PatternColor();
    }
    const double width = static_cast<std::uint32_t>(image.GetWidth());
    const double height = static_cast<std::uint32_t>(image.GetHeight());
    // The cell has a content stream of its own, kept apart from the page's m_writer. Inside it one
    // unit stands for one pixel of the bitmap.
    ElementWriter writer;
    writer.BeginNewStream(m_doc, true);
    ElementBuilder builder;
    writer.WriteElement(*builder.CreateGroupBegin());
    writer.WriteElement(
        *builder.CreateImage(image.GetSDFObj(), Matrix2D(width, 0, 0, height, 0, 0)));
    writer.WriteElement(*builder.CreateGroupEnd());
    // Ending the stream yields its object, and the pattern's entries can only be put into its
    // dictionary from here on.
    SDF::Obj* const pattern = writer.End();
    pattern->PutName("Type", "Pattern");
    pattern->PutNumber("PatternType", 1);
    // Paint type 2 is an uncoloured pattern, which takes its colour from where it is used; type 1
    // brings its own colours.
    pattern->PutNumber("PaintType", monochrome ? 2 : 1);
    pattern->PutNumber("TilingType", 1);
    SDF::Obj* const box = pattern->PutArray("BBox");
    for (const double v : {0.0, 0.0, width, height}) {
        box->PushBackNumber(v);
    }
    const double cell = 100 * m_options.m_brush_pixel_size * m_scaleX;
    SDF::Obj* const matrix = pattern->PutArray("Matrix");
    for (const double v : {cell * width, 0.0, 0.0, -cell * height, 0.0, 0.0}) {
        matrix->PushBackNumber(v);
    }
    // The steps equal the size of the bounding box, so that neighbouring cells meet without gap or
    // overlap.
    pattern->PutNumber("XStep", width);
    pattern->PutNumber("YStep", height);
    return PatternColor(pattern, -1);
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
