// Bitmap records: DIBs placed as Flate images by their records' matrices, block transfers
// without a bitmap by their raster operations, masks, constant alpha, the records an empty clip
// hides, DIBs outside their records, the tiling patterns of pattern brushes, and the raster mask
// idioms recognised in a picture's walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "PDF/PDFDoc.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::HasSequence;

// A bottom-up DIB of 2 by 2 pixels: 24-bit red, green, blue and white, or 1-bit.
std::string Dib(std::uint16_t bits, std::int32_t height = 2) {
    std::string dib;
    for (const std::uint32_t v : {40u, 2u, static_cast<std::uint32_t>(height)}) {
        EmfBuilder::Append32(dib, v);
    }
    dib += std::string("\x01\0", 2);
    dib.push_back(static_cast<char>(bits));
    dib.push_back(0);
    for (int i = 0; i < 6; ++i) {
        EmfBuilder::Append32(dib, 0);
    }
    if (bits == 1) {
        // Two table entries, then two rows of 4 bytes.
        dib += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
        dib += std::string("\x80\0\0\0\x40\0\0\0", 8);
    } else {
        dib += std::string("\0\0\xFF\0\xFF\0\0\0", 8);
        dib += std::string("\xFF\0\0\xFF\xFF\xFF\0\0", 8);
    }
    return dib;
}

// The header and bits sizes of Dib().
constexpr std::uint32_t kInfoSize = 40;

std::uint32_t BitsSize(std::uint16_t bits) {
    return bits == 1 ? 8 : 16;
}

std::uint32_t HeaderSize(std::uint16_t bits) {
    return bits == 1 ? kInfoSize + 8 : kInfoSize;
}

// STRETCHDIBITS of the DIB into (x, y, cx, cy); `offset` moves the DIB's offsets.
EmfBuilder StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                         std::uint32_t rop = 0x00CC0020, std::uint16_t bits = 24,
                         std::uint32_t offset = 0) {
    const std::uint32_t header = HeaderSize(bits);
    std::vector<std::uint32_t> f = {0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint32_t>(x),
                                    static_cast<std::uint32_t>(y),
                                    0,
                                    0,
                                    2,
                                    2,
                                    80 + offset,
                                    header,
                                    80 + header + offset,
                                    BitsSize(bits),
                                    0,
                                    rop,
                                    static_cast<std::uint32_t>(cx),
                                    static_cast<std::uint32_t>(cy)};
    std::string bytes;
    for (const std::uint32_t v : f) {
        EmfBuilder::Append32(bytes, v);
    }
    bytes += Dib(bits);
    EmfBuilder b;
    b.Raw(81, bytes);
    return b;
}

// A record of the BITBLT layout (BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND) with the 24-bit DIB
// after `extra` fields past cbBitsSrc, or with no bitmap.
EmfBuilder BltRecord(std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t cx,
                     std::int32_t cy, std::uint32_t rop, bool bitmap,
                     std::vector<std::uint32_t> extra = {}) {
    const std::uint32_t fixed = 100 + 4 * static_cast<std::uint32_t>(extra.size());
    std::vector<std::uint32_t> f = {0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint32_t>(x),
                                    static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(cx),
                                    static_cast<std::uint32_t>(cy),
                                    rop,
                                    0,
                                    0};
    for (int i = 0; i < 6; ++i) {
        f.push_back(0);  // xformSrc
    }
    f.push_back(0);  // crBkColorSrc
    f.push_back(0);  // iUsageSrc
    f.push_back(bitmap ? fixed : 0);
    f.push_back(bitmap ? kInfoSize : 0);
    f.push_back(bitmap ? fixed + kInfoSize : 0);
    f.push_back(bitmap ? 16 : 0);
    f.insert(f.end(), extra.begin(), extra.end());
    std::string bytes;
    for (const std::uint32_t v : f) {
        EmfBuilder::Append32(bytes, v);
    }
    if (bitmap) {
        bytes += Dib(24);
    }
    EmfBuilder b;
    b.Raw(type, bytes);
    return b;
}

int Count(const std::vector<std::string>& tokens, const std::string& token) {
    return static_cast<int>(std::count(tokens.begin(), tokens.end(), token));
}

// The six operands before the first "cm" that precedes a "Do".
std::vector<std::string> PlacementOf(const std::vector<std::string>& tokens) {
    for (std::size_t i = 6; i + 2 < tokens.size(); ++i) {
        if (tokens[i] == "cm" && tokens[i + 2] == "Do") {
            return std::vector<std::string>(tokens.begin() + static_cast<long>(i) - 6,
                                            tokens.begin() + static_cast<long>(i));
        }
    }
    return {};
}

// The named resource of the content stream's resources.
SDF::Obj* Resource(ConverterRig& rig, const char* category, std::size_t index = 0) {
    SDF::Obj* const resources = rig.m_content->FindObj(SDF::Name("Resources"));
    SDF::Obj* const dict = resources != nullptr ? resources->FindObj(SDF::Name(category)) : nullptr;
    if (dict == nullptr) {
        return nullptr;
    }
    std::size_t at = 0;
    for (SDF::DictIterator it = dict->DictBegin(); it != dict->DictEnd(); it.Next(), ++at) {
        if (at == index) {
            return it.Value();
        }
    }
    return nullptr;
}

// The content of the whole picture converted in the unit square, and its image XObjects.
struct Converted {
    std::vector<std::string> tokens;
    std::vector<SDF::Obj*> images;
};

// The images stay objects of `doc`.
Converted ConvertPicture(PDFDoc& doc, EmfBuilder emf) {
    emf.Eof();
    EMF_ConvertOptions options;
    options.m_target_box = Rect(0, 0, 1, 1);
    EMF2PDF_Base converter(doc.GetSDFDoc());
    SDF::Obj* const form = converter.Convert(nullptr, emf.Data(), emf.Size(), options);
    Converted c{testing::Tokens(testing::StreamText(*form)), {}};
    SDF::Obj* const resources = form->FindObj(SDF::Name("Resources"));
    SDF::Obj* const xobjects =
        resources != nullptr ? resources->FindObj(SDF::Name("XObject")) : nullptr;
    if (xobjects != nullptr) {
        for (SDF::DictIterator it = xobjects->DictBegin(); it != xobjects->DictEnd(); it.Next()) {
            c.images.push_back(it.Value());
        }
    }
    return c;
}

// A PATINVERT block transfer over (10, 10, 20, 20), bounds included.
EmfBuilder PatInvert() {
    EmfBuilder b = BltRecord(76, 10, 10, 20, 20, 0x005A0049, false);
    std::string bytes = b.Bytes().substr(8);
    bytes[0] = 10;
    EmfBuilder r;
    r.Raw(76, bytes);
    return r;
}

TEST(EmfBitmaps, StretchedBitmapsArePlacedByTheirRecord) {
    const struct {
        std::int32_t cy;
        std::vector<std::string> placement;
    } kCases[] = {
        {20, {"0.2", "0", "0", "0.2", "0.1", "0.7"}},
        {-20, {"0.2", "0", "0", "-0.2", "0.1", "1.1"}},  // mirrored
    };
    for (const auto& c : kCases) {
        ConverterRig rig;
        rig.Process(StretchDIBits(10, 10, 20, c.cy));
        const std::vector<std::string> tokens = rig.Tokens();
        EXPECT_EQ(c.placement, PlacementOf(tokens));
        SDF::Obj* const image = Resource(rig, "XObject");
        ASSERT_NE(nullptr, image);
        EXPECT_STREQ("FlateDecode", image->FindObj(SDF::Name("Filter"))->GetName());
        EXPECT_EQ(2, image->FindObj(SDF::Name("Width"))->GetNumber());
    }
    // Raster operation D, a DIB outside the record and an empty clip draw nothing.
    ConverterRig rig;
    rig.Process(StretchDIBits(10, 10, 20, 20, 0x00AA0029));
    rig.Process(StretchDIBits(10, 10, 20, 20, 0x00CC0020, 24, 1000));
    rig.Record(30, {0, 0, 1, 1});
    rig.Record(30, {50, 50, 60, 60});
    rig.Process(StretchDIBits(10, 10, 20, 20));
    EXPECT_EQ(0, Count(rig.Tokens(), "Do"));
}

TEST(EmfBitmaps, BlockTransfersWithoutABitmapFollowTheRasterOperation) {
    ConverterRig rig;
    rig.Record(39, {1, 0, 0x0000FF, 0});
    rig.Record(37, {1});
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00000042, false));  // BLACKNESS
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00FF0062, false));  // WHITENESS
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00F00021, false));  // PATCOPY
    EXPECT_EQ(1u, rig->m_dc->m_brush);
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00110000, false));  // any other
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00AA0029, false));  // D
    // A STRETCHBLT without a bitmap of equal sizes is a block transfer.
    rig.Process(BltRecord(77, 10, 10, 20, 20, 0x00F00021, false, {20, 20}));
    rig.Process(BltRecord(77, 10, 10, 20, 20, 0x00F00021, false, {5, 5}));
    const std::vector<std::string> tokens = rig.Tokens();
    EXPECT_TRUE(HasSequence(tokens, {"0", "0", "0", "rg"}));
    EXPECT_TRUE(HasSequence(tokens, {"1", "1", "1", "rg"}));
    EXPECT_TRUE(HasSequence(tokens, {"1", "0", "0", "rg"}));
    EXPECT_EQ(4, Count(tokens, "f*"));
    EXPECT_EQ(1, Count(tokens, "B*"));
}

TEST(EmfBitmaps, UnscaledMaskedParallelogramAndBlendedBitmaps) {
    {
        // BITBLT with a bitmap, in a one-to-one mapping.
        ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
        rig.Process(BltRecord(76, 10, 10, 20, 30, 0x00CC0020, true));
        EXPECT_EQ((std::vector<std::string>{"20", "0", "0", "30", "10", "60"}),
                  PlacementOf(rig.Tokens()));
    }
    {
        // PLGBLT (0, 0), (10, 0), (0, 10): [P1 - P0, P2 - P0, P0].
        ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
        std::string bytes;
        for (const std::uint32_t v : {0u, 0u, 0u, 0u, 0u, 0u, 10u, 0u, 0u, 10u, 0u, 0u, 2u, 2u}) {
            EmfBuilder::Append32(bytes, v);
        }
        for (int i = 0; i < 7; ++i) {
            EmfBuilder::Append32(bytes, 0);  // xformSrc, crBkColorSrc
        }
        for (const std::uint32_t v : {0u, 140u, kInfoSize, 180u, 16u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) {
            EmfBuilder::Append32(bytes, v);
        }
        bytes += Dib(24);
        EmfBuilder b;
        b.Raw(79, bytes);
        rig.Process(b);
        EXPECT_EQ((std::vector<std::string>{"10", "0", "0", "-10", "0", "100"}),
                  PlacementOf(rig.Tokens()));
    }
    {
        // ALPHABLEND with constant alpha 128: 128/255 in HardLight, also under an empty clip.
        ConverterRig rig;
        rig.Record(30, {0, 0, 1, 1});
        rig.Record(30, {50, 50, 60, 60});
        rig.Process(BltRecord(114, 10, 10, 20, 20, 0x00800000, true, {2, 2}));
        const std::vector<std::string> tokens = rig.Tokens();
        EXPECT_EQ(1, Count(tokens, "Do"));
        SDF::Obj* const state = Resource(rig, "ExtGState", 1);
        ASSERT_NE(nullptr, state);
        EXPECT_NEAR(128 / 255.0, state->FindObj(SDF::Name("ca"))->GetNumber(), 1e-4);
        EXPECT_STREQ("HardLight", state->FindObj(SDF::Name("BM"))->GetName());
    }
    {
        // MASKBLT with a one-bit mask: the image gets it as its soft mask.
        ConverterRig rig;
        const std::uint32_t mask_at = 128 + kInfoSize + 16;
        EmfBuilder b = BltRecord(78, 10, 10, 20, 20, 0x00CC0020, true,
                                 {0, 0, 0, mask_at, kInfoSize + 8, mask_at + kInfoSize + 8, 8});
        std::string bytes = b.Bytes().substr(8) + Dib(1);
        // The one-bit header declares its image size.
        bytes[mask_at - 8 + 20] = 8;
        EmfBuilder masked;
        masked.Raw(78, bytes);
        rig.Process(masked);
        rig.Tokens();
        SDF::Obj* const image = Resource(rig, "XObject");
        ASSERT_NE(nullptr, image);
        EXPECT_NE(nullptr, image->FindObj(SDF::Name("SMask")));
    }
}

TEST(EmfBitmaps, DamagedBitmapsDrawNothingAndTheWalkGoesOn) {
    PDFDoc doc;
    EmfBuilder emf{testing::EmfHeaderFields()};
    // A depth no DIB has: a warning, nothing drawn, and the next bitmap is drawn.
    std::string bytes = StretchDIBits(10, 10, 20, 20).Bytes().substr(8);
    bytes[80 - 8 + 14] = 3;
    emf.Raw(81, bytes);
    emf.Raw(81, StretchDIBits(50, 50, 20, 20).Bytes().substr(8));
    // MASKBLT whose mask claims 1000 by 1000 pixels in 8 bytes of bits: drawn without it,
    // also under a clip that encloses nothing.
    emf.Record(30, {0, 0, 1, 1}).Record(30, {50, 50, 60, 60});
    const std::uint32_t mask_at = 128 + 40 + 16;
    std::string masked =
        BltRecord(78, 10, 10, 20, 20, 0x00CC0020, true, {0, 0, 0, mask_at, 48, mask_at + 48, 8})
            .Bytes()
            .substr(8) +
        Dib(1);
    for (const std::size_t at : {mask_at - 8 + 4, mask_at - 8 + 8}) {
        masked[at] = static_cast<char>(0xE8);
        masked[at + 1] = 0x03;
    }
    masked[mask_at - 8 + 20] = 8;
    emf.Raw(78, masked);
    const TestSupport::WarningRecorder warnings;
    const Converted c = ConvertPicture(doc, emf);
    EXPECT_EQ(2, Count(c.tokens, "Do"));
    ASSERT_EQ(2u, c.images.size());
    for (SDF::Obj* const image : c.images) {
        EXPECT_EQ(nullptr, image->FindObj(SDF::Name("SMask")));
    }
    EXPECT_FALSE(warnings.Messages().empty());
}

TEST(EmfBitmaps, DeviceAndTransparentBlocksAreUnscaled) {
    ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
    // SETDIBITSTODEVICE of the 2 by 2 DIB at (10, 10): its own size.
    std::string bytes;
    for (const std::uint32_t v :
         {0u, 0u, 0u, 0u, 10u, 10u, 0u, 0u, 2u, 2u, 76u, kInfoSize, 116u, 16u, 0u, 0u, 2u}) {
        EmfBuilder::Append32(bytes, v);
    }
    bytes += Dib(24);
    EmfBuilder device;
    device.Raw(80, bytes);
    rig.Process(device);
    // TRANSPARENTBLT into (40, 40, 20, 30).
    rig.Process(BltRecord(116, 40, 40, 20, 30, 0x00FFFFFF, true, {2, 2}));
    const std::vector<std::string> tokens = rig.Tokens();
    EXPECT_TRUE(HasSequence(tokens, {"2", "0", "0", "2", "10", "88", "cm"}));
    EXPECT_TRUE(HasSequence(tokens, {"20", "0", "0", "30", "40", "30", "cm"}));
}

TEST(EmfBitmaps, PatternBrushesAreTilingPatterns) {
    ConverterRig rig;
    // CREATEDIBPATTERNBRUSHPT of the 24-bit DIB into slot 1; a hatched brush into slot 2.
    std::string bytes;
    for (const std::uint32_t v : {1u, 0u, 32u, kInfoSize, 72u, 16u}) {
        EmfBuilder::Append32(bytes, v);
    }
    bytes += Dib(24);
    EmfBuilder b;
    b.Raw(94, bytes);
    rig.Process(b);
    rig.Record(39, {2, 2, 0x0000FF, 3});
    const struct {
        std::uint32_t slot;
        double paint_type;
        double step;
    } kCases[] = {{1, 1, 2}, {2, 2, 8}};
    for (const auto& c : kCases) {
        SDF::Obj* const pattern = rig->m_objects[c.slot].m_pattern.GetSDFObj();
        ASSERT_NE(nullptr, pattern) << c.slot;
        EXPECT_EQ(1, pattern->FindObj(SDF::Name("PatternType"))->GetNumber());
        EXPECT_EQ(c.paint_type, pattern->FindObj(SDF::Name("PaintType"))->GetNumber());
        EXPECT_EQ(1, pattern->FindObj(SDF::Name("TilingType"))->GetNumber());
        EXPECT_EQ(c.step, pattern->FindObj(SDF::Name("XStep"))->GetNumber());
        EXPECT_EQ(c.step, pattern->FindObj(SDF::Name("YStep"))->GetNumber());
    }
    // A hatched brush in OPAQUE mode paints the background first, then the pattern.
    rig.Record(37, {2});
    rig.Record(18, {2});
    rig.Record(43, {10, 10, 50, 50});
    const std::vector<std::string> tokens = rig.Tokens();
    EXPECT_TRUE(HasSequence(tokens, {"1", "1", "1", "rg"}));
    EXPECT_EQ(1, Count(tokens, "scn"));
}

TEST(EmfBitmaps, MaskIdiomsBecomeMaskedImages) {
    PDFDoc doc;
    const auto append = [](EmfBuilder& emf, const EmfBuilder& record) {
        emf.Raw(record.Bytes()[0] | (static_cast<unsigned char>(record.Bytes()[1]) << 8),
                record.Bytes().substr(8));
    };
    {
        // A one-bit mask drawn with SRCAND, then the image with SRCPAINT: one masked image.
        EmfBuilder emf{testing::EmfHeaderFields()};
        append(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        append(emf, StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24));
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "Do"));
        ASSERT_EQ(1u, c.images.size());
        EXPECT_NE(nullptr, c.images[0]->FindObj(SDF::Name("SMask")));
    }
    {
        // The same pair with a mask one row high: two images.
        EmfBuilder emf{testing::EmfHeaderFields()};
        EmfBuilder mask = StretchDIBits(10, 10, 20, 20, 0x008800C6, 1);
        std::string bytes = mask.Bytes().substr(8);
        bytes[80 - 8 + 8] = 1;  // biHeight of the mask
        EmfBuilder image = StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24);
        std::string image_bytes = image.Bytes().substr(8);
        image_bytes[80 - 8 + 8] = 1;
        emf.Raw(81, bytes).Raw(81, image_bytes);
        EXPECT_EQ(2, Count(ConvertPicture(doc, emf).tokens, "Do"));
    }
    {
        // A viewport change between the parts: two images.
        EmfBuilder emf{testing::EmfHeaderFields()};
        append(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        emf.Record(12, {0, 0});
        append(emf, StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24));
        EXPECT_EQ(2, Count(ConvertPicture(doc, emf).tokens, "Do"));
    }
    {
        // PATINVERT, a one-bit SRCAND bitmap, PATINVERT: one stencil in the brush colour.
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1});
        append(emf, PatInvert());
        append(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        append(emf, PatInvert());
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "Do"));
        EXPECT_TRUE(HasSequence(c.tokens, {"1", "0", "0", "rg"}));
        ASSERT_EQ(1u, c.images.size());
        EXPECT_TRUE(c.images[0]->FindObj(SDF::Name("ImageMask"))->GetBool());
    }
    {
        // PATINVERT, a pattern brush selected and a rectangle filled, PATINVERT: the rectangle
        // is filled with the pattern's coverage as opacity.
        EmfBuilder emf{testing::EmfHeaderFields()};
        append(emf, PatInvert());
        std::string brush;
        for (const std::uint32_t v : {1u, 0u, 32u, 48u, 80u, 8u}) {
            EmfBuilder::Append32(brush, v);
        }
        brush += Dib(1);
        emf.Raw(94, brush).Record(37, {1}).Record(43, {10, 10, 30, 30});
        append(emf, PatInvert());
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "f*"));
        EXPECT_EQ(0, Count(c.tokens, "Do"));
        EXPECT_TRUE(HasSequence(c.tokens, {"gs"}));
    }
    {
        // Two PATINVERTs with nothing between: no idiom, and nothing drawn.
        EmfBuilder emf{testing::EmfHeaderFields()};
        append(emf, PatInvert());
        append(emf, PatInvert());
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(0, Count(c.tokens, "f*"));
        EXPECT_EQ(0, Count(c.tokens, "Do"));
    }
    {
        // SRCINVERT image, a filled path, the same SRCINVERT image: the image clipped to the
        // path, which is not filled.
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(37, {0x80000004});
        append(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        emf.Record(59, {}).Record(43, {12, 12, 18, 18}).Record(60, {}).Record(62, {0, 0, 0, 0});
        append(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "Do"));
        EXPECT_EQ(0, Count(c.tokens, "f*"));
        EXPECT_TRUE(HasSequence(c.tokens, {"0.12", "0.88", "m"}) ||
                    HasSequence(c.tokens, {"0.18", "0.88", "m"}) ||
                    HasSequence(c.tokens, {"0.18", "0.82", "m"}) ||
                    HasSequence(c.tokens, {"0.12", "0.82", "m"}));
    }
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
