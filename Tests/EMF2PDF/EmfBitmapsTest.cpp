// Bitmap records: DIBs placed as Flate images by their records' matrices, block transfers
// without a bitmap by their raster operations, masks, constant and per-pixel alpha, the warnings
// of parallelograms, the records an empty clip hides, DIBs outside their records, the tiling
// patterns of pattern brushes, the raster mask idioms recognised in a picture's walk, and the
// pixels that one-bit brushes and masks leave on a rendered page.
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
#include "Tests/EMF2PDF/RenderedPage.h"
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

// A bottom-up 32-bit DIB of 2 by 2 pixels, blue, green, red and alpha bytes each: the bottom
// row red at alpha 0x80 and a pixel at alpha 0, the top row opaque blue and green at alpha 0x40.
std::string AlphaDib() {
    std::string dib;
    for (const std::uint32_t v : {40u, 2u, 2u, 0x00200001u, 0u, 16u, 0u, 0u, 0u, 0u}) {
        EmfBuilder::Append32(dib, v);
    }
    return dib + std::string("\0\0\xFF\x80\x12\x34\x56\0\xFF\0\0\xFF\0\xFF\0\x40", 16);
}

// A record of the BITBLT layout (BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND) with `dib` (a
// 40-byte header and its bits) after `extra` fields past cbBitsSrc, or with no bitmap.
EmfBuilder BltRecord(std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t cx,
                     std::int32_t cy, std::uint32_t rop, bool bitmap,
                     std::vector<std::uint32_t> extra = {}, const std::string& dib = Dib(24)) {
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
    f.push_back(bitmap ? static_cast<std::uint32_t>(dib.size() - kInfoSize) : 0);
    f.insert(f.end(), extra.begin(), extra.end());
    std::string bytes;
    for (const std::uint32_t v : f) {
        EmfBuilder::Append32(bytes, v);
    }
    if (bitmap) {
        bytes += dib;
    }
    EmfBuilder b;
    b.Raw(type, bytes);
    return b;
}

// PLGBLT of the 24-bit DIB onto (0, 0), (10, 0), (0, 10) with the source size given, and with
// the one-bit DIB as its mask when `mask` is set.
EmfBuilder PlgBlt(std::uint32_t cx_src, std::uint32_t cy_src, bool mask) {
    std::string bytes;
    for (const std::uint32_t v : {0u, 0u, 0u, 0u, 0u, 0u, 10u, 0u, 0u, 10u, 0u, 0u}) {
        EmfBuilder::Append32(bytes, v);
    }
    EmfBuilder::Append32(bytes, cx_src);
    EmfBuilder::Append32(bytes, cy_src);
    for (int i = 0; i < 7; ++i) {
        EmfBuilder::Append32(bytes, 0);  // xformSrc, crBkColorSrc
    }
    const std::uint32_t mask_at = 140 + kInfoSize + 16;
    for (const std::uint32_t v : {0u, 140u, kInfoSize, 180u, 16u, 0u, 0u, 0u}) {
        EmfBuilder::Append32(bytes, v);
    }
    for (const std::uint32_t v : {mask_at, HeaderSize(1), mask_at + HeaderSize(1), BitsSize(1)}) {
        EmfBuilder::Append32(bytes, mask ? v : 0);
    }
    bytes += Dib(24);
    if (mask) {
        bytes += Dib(1);
    }
    EmfBuilder b;
    b.Raw(79, bytes);
    return b;
}

// CREATEDIBPATTERNBRUSHPT of the one-bit DIB (half of its pixels set) into `slot`.
EmfBuilder DibPatternBrush(std::uint32_t slot) {
    std::string bytes;
    for (const std::uint32_t v : {slot, 0u, 32u, HeaderSize(1), 32 + HeaderSize(1), BitsSize(1)}) {
        EmfBuilder::Append32(bytes, v);
    }
    EmfBuilder b;
    b.Raw(94, bytes + Dib(1));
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

// Appends the one record of `record` to `emf`.
void AppendRecord(EmfBuilder& emf, const EmfBuilder& record) {
    emf.Raw(record.Bytes()[0] | (static_cast<unsigned char>(record.Bytes()[1]) << 8),
            record.Bytes().substr(8));
}

// The content of the whole picture converted in the unit square, its image XObjects and its
// graphics states.
struct Converted {
    std::vector<std::string> tokens;
    std::vector<SDF::Obj*> images;
    std::vector<SDF::Obj*> states;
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
    for (const auto& [category, list] :
         {std::make_pair("XObject", &c.images), std::make_pair("ExtGState", &c.states)}) {
        SDF::Obj* const dict =
            resources != nullptr ? resources->FindObj(SDF::Name(category)) : nullptr;
        if (dict != nullptr) {
            for (SDF::DictIterator it = dict->DictBegin(); it != dict->DictEnd(); it.Next()) {
                list->push_back(it.Value());
            }
        }
    }
    return c;
}

// A PATINVERT block transfer over (10, 10, 20, 20), bounds starting at `left`.
EmfBuilder PatInvert(char left = 10) {
    EmfBuilder b = BltRecord(76, 10, 10, 20, 20, 0x005A0049, false);
    std::string bytes = b.Bytes().substr(8);
    bytes[0] = left;
    EmfBuilder r;
    r.Raw(76, bytes);
    return r;
}

// A converter that draws no bitmap and notes which of its bitmap operations the records reached.
class NotingBitmapConverter final : public EMF_ConvertBase {
public:
    using EMF_ConvertBase::EMF_ConvertBase;

    bool StretchBlt_Helper(const char* label, const EmfRecord&, const EmfBlt&, double) override {
        m_calls.push_back(label);
        return true;
    }
    void BitBlt_Helper(const EmfDib&, std::uint32_t, double, double, double, double,
                       std::uint32_t) override {
        m_calls.push_back("BitBlt");
    }
    bool Process_EMR_MASKBLT(const EmfRecord&) override {
        m_calls.push_back("MaskBlt");
        return true;
    }
    bool Process_EMR_PLGBLT(const EmfRecord&) override {
        m_calls.push_back("PlgBlt");
        return true;
    }

    std::vector<std::string> m_calls;
};

TEST(EmfBitmaps, ARecordConverterOfItsOwnKindDrawsTheBitmapRecords) {
    NotingBitmapConverter* noting = nullptr;
    ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 1, 1),
                     [&noting](SDF::SDFDoc& doc, ElementWriter& writer,
                               EMF_ConvertOptions& options) -> std::unique_ptr<EMF_ConvertBase> {
                         auto made = std::make_unique<NotingBitmapConverter>(doc, writer, options);
                         noting = made.get();
                         return made;
                     });
    ASSERT_NE(noting, nullptr);
    rig.Process(BltRecord(77, 10, 10, 20, 20, 0x00CC0020, true, {20, 20}));
    rig.Process(BltRecord(76, 10, 10, 20, 20, 0x00CC0020, true));
    rig.Process(BltRecord(78, 10, 10, 20, 20, 0x00CC0020, true));
    rig.Process(BltRecord(79, 10, 10, 20, 20, 0x00CC0020, true));
    EXPECT_EQ(noting->m_calls,
              (std::vector<std::string>{"StretchBlt", "BitBlt", "MaskBlt", "PlgBlt"}));
    // None of them drew an image.
    for (const std::string& token : rig.Tokens()) {
        EXPECT_NE(token, "Do");
    }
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
        rig.Process(PlgBlt(2, 2, false));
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
    // Uncompressed rows that the 16 bytes of bits do not hold (a million pixels wide): nothing.
    std::string wide = StretchDIBits(30, 30, 20, 20).Bytes().substr(8);
    const std::string million("\x40\x42\x0F\x00", 4);
    wide.replace(80 - 8 + 4, 4, million);
    emf.Raw(81, wide);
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
    {
        // A one-bit mask drawn with SRCAND, then the image with SRCPAINT: one masked image.
        EmfBuilder emf{testing::EmfHeaderFields()};
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24));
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
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        emf.Record(12, {0, 0});
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24));
        EXPECT_EQ(2, Count(ConvertPicture(doc, emf).tokens, "Do"));
    }
    {
        // PATINVERT, a one-bit SRCAND bitmap, PATINVERT: one stencil in the brush colour.
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1});
        AppendRecord(emf, PatInvert());
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        AppendRecord(emf, PatInvert());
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
        AppendRecord(emf, PatInvert());
        AppendRecord(emf, DibPatternBrush(1));
        emf.Record(37, {1}).Record(43, {10, 10, 30, 30});
        AppendRecord(emf, PatInvert());
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "f*"));
        EXPECT_EQ(0, Count(c.tokens, "Do"));
        EXPECT_TRUE(HasSequence(c.tokens, {"gs"}));
    }
    {
        // Two PATINVERTs with nothing between: no idiom, and nothing drawn.
        EmfBuilder emf{testing::EmfHeaderFields()};
        AppendRecord(emf, PatInvert());
        AppendRecord(emf, PatInvert());
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(0, Count(c.tokens, "f*"));
        EXPECT_EQ(0, Count(c.tokens, "Do"));
    }
    {
        // SRCINVERT image, a filled path, the same SRCINVERT image: the image clipped to the
        // path, which is not filled.
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(37, {0x80000004});
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        emf.Record(59, {}).Record(43, {12, 12, 18, 18}).Record(60, {}).Record(62, {0, 0, 0, 0});
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "Do"));
        EXPECT_EQ(0, Count(c.tokens, "f*"));
        EXPECT_TRUE(HasSequence(c.tokens, {"0.12", "0.88", "m"}) ||
                    HasSequence(c.tokens, {"0.18", "0.88", "m"}) ||
                    HasSequence(c.tokens, {"0.18", "0.82", "m"}) ||
                    HasSequence(c.tokens, {"0.12", "0.82", "m"}));
    }
    {
        // The same without a fill, the path ended by its bracket: no path is open to clip
        // with, so the idiom is declined and both images are drawn unclipped.
        EmfBuilder emf{testing::EmfHeaderFields()};
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        emf.Record(59, {}).Record(43, {12, 12, 18, 18}).Record(60, {});
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        const TestSupport::WarningRecorder warnings;
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_TRUE(warnings.Has("Unable to extract clipping path for image."));
        EXPECT_EQ(2, Count(c.tokens, "Do"));
        EXPECT_EQ(0, Count(c.tokens, "W"));
        EXPECT_EQ(0, Count(c.tokens, "W*"));
    }
    {
        // SRCINVERT image, SRCAND over the same rectangle, the SRCINVERT image again: one
        // image whose explicit mask is a stencil of its own bits.
        EmfBuilder emf{testing::EmfHeaderFields()};
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x008800C6, 1));
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        const Converted c = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(c.tokens, "Do"));
        ASSERT_EQ(1u, c.images.size());
        SDF::Obj* const mask = c.images[0]->FindObj(SDF::Name("Mask"));
        ASSERT_NE(nullptr, mask);
        EXPECT_TRUE(mask->FindObj(SDF::Name("ImageMask"))->GetBool());
        EXPECT_EQ(nullptr, c.images[0]->FindObj(SDF::Name("SMask")));
    }
}

TEST(EmfBitmaps, OneBitBrushesAndMasksRenderAsTheirBitsSay) {
    // The 2 by 2 images span (10, 10) to (30, 30): blue and white on top, red and green
    // below; the one-bit DIB sets the bottom left and the top right bit.
    const std::pair<int, int> blue{15, 15}, white{25, 15}, red{15, 25}, green{25, 25};
    const std::uint32_t mask_at = 128 + kInfoSize + 16;
    const auto mask_blt = [&](std::uint32_t rop) {
        std::string bytes = BltRecord(78, 10, 10, 20, 20, rop, true,
                                      {0, 0, 0, mask_at, kInfoSize + 8, mask_at + kInfoSize + 8, 8})
                                .Bytes()
                                .substr(8) +
                            Dib(1);
        bytes[mask_at - 8 + 20] = 8;  // the mask's biSizeImage
        EmfBuilder b;
        b.Raw(78, bytes);
        return b;
    };
    // CREATEMONOBRUSH of the one-bit DIB, laid out as the DIB pattern brush.
    EmfBuilder mono_brush;
    mono_brush.Raw(93, DibPatternBrush(1).Bytes().substr(8));
    const struct {
        const char* name;
        std::vector<EmfBuilder> records;
        // Shown quadrants, and quadrants left white.
        std::vector<std::pair<int, int>> shown;
        std::vector<std::pair<int, int>> hidden;
    } kImageCases[] = {
        // MASKBLT copying where the mask is set: a gray soft mask.
        {"MASKBLT SRCCOPY", {mask_blt(0x00CC0020)}, {red}, {blue}},
        // MASKBLT copying where it is clear (foreground D, background SRCCOPY): a stencil.
        {"MASKBLT stencil", {mask_blt(0xCCAA0029)}, {blue, green}, {red}},
        // The mask drawn with SRCAND, then the image with SRCPAINT: set bits transparent.
        {"SRCAND mask, SRCPAINT image",
         {StretchDIBits(10, 10, 20, 20, 0x008800C6, 1),
          StretchDIBits(10, 10, 20, 20, 0x00EE0086, 24)},
         {blue, green},
         {red}},
    };
    for (const auto& c : kImageCases) {
        EmfBuilder emf{testing::EmfHeaderFields()};
        for (const EmfBuilder& record : c.records) {
            AppendRecord(emf, record);
        }
        const testing::RenderedPage page(emf);
        for (const auto& [x, y] : c.shown) {
            EXPECT_LT(page.Brightness(x, y), 300) << c.name << " " << x << " " << y;
        }
        for (const auto& [x, y] : c.hidden) {
            EXPECT_GT(page.Brightness(x, y), 700) << c.name << " " << x << " " << y;
        }
        EXPECT_GT(page.Brightness(white.first, white.second), 700) << c.name;
    }

    // Brushes of one-bit cells paint their clear bits in the brush colour, over the whole
    // rectangle: a cross hatch of 8 by 8 pixels and the monochrome 2 by 2 cell, with a
    // pattern pixel of 2 points so that the cells are resolved.
    EMF_ConvertOptions options = testing::PageOptions();
    options.m_brush_pixel_size = 0.01;
    const struct {
        const char* name;
        EmfBuilder brush;
    } kBrushCases[] = {
        {"hatched", EmfBuilder().Record(39, {1, 2, 0x0000FF, 4})},
        {"monochrome", mono_brush},
    };
    for (const auto& c : kBrushCases) {
        EmfBuilder emf{testing::EmfHeaderFields()};
        AppendRecord(emf, c.brush);
        emf.Record(37, {1}).Record(37, {0x80000008}).Record(43, {20, 20, 80, 80});
        const testing::RenderedPage page(emf, options);
        const double share = page.DarkShare(22, 22, 78, 78);
        EXPECT_GT(share, 0.1) << c.name;
        EXPECT_LT(share, 0.7) << c.name;
        EXPECT_FALSE(page.DarkShare(85, 85, 95, 95) > 0) << c.name;
    }
}

TEST(EmfBitmaps, ParallelogramWarnsOfItsMaskAndOfCroppingAndDrawsTheWholeBitmap) {
    const std::string mask = "emr->offBitsMask == 0: PLGBLT masks are not implemented in a.emf";
    const std::string width =
        "imgWidth == cxSrc: EMR_PLGBLT does not support cropping of source "
        "bitmaps";
    const std::string height =
        "imgHeight == cySrc: EMR_PLGBLT does not support cropping of "
        "source bitmaps";
    const struct {
        std::uint32_t cx_src;
        std::uint32_t cy_src;
        bool mask;
        std::vector<std::string> warnings;
    } kCases[] = {
        {2, 2, false, {}},
        {2, 2, true, {mask}},
        {1, 2, false, {width}},
        {2, 3, false, {height}},
        {4, 1, true, {mask, width, height}},
    };
    for (const auto& c : kCases) {
        ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
        rig.m_options.m_label = " in a.emf";
        const TestSupport::WarningRecorder warnings;
        rig.Process(PlgBlt(c.cx_src, c.cy_src, c.mask));
        const std::vector<std::string> tokens = rig.Tokens();
        std::vector<std::string> reported;
        for (const TestSupport::RecordedWarning& w : warnings.Get()) {
            reported.push_back(w.condition + ": " + w.message);
        }
        EXPECT_EQ(c.warnings, reported) << c.cx_src << " " << c.cy_src << " " << c.mask;
        EXPECT_EQ((std::vector<std::string>{"10", "0", "0", "-10", "0", "100"}),
                  PlacementOf(tokens));
        SDF::Obj* const image = Resource(rig, "XObject");
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(2, image->FindObj(SDF::Name("Width"))->GetNumber());
        EXPECT_EQ(nullptr, image->FindObj(SDF::Name("SMask")));
        EXPECT_EQ(nullptr, Resource(rig, "XObject", 1));
    }
}

TEST(EmfBitmaps, PerPixelAlphaBlendBecomesTheImageSoftMask) {
    const struct {
        std::uint8_t alpha_format;
        // Top-down RGB.
        std::string pixels;
        // None for no soft mask.
        std::string soft_mask;
        double opacity;
    } kCases[] = {
        // AC_SRC_ALPHA: the alpha bytes become the soft mask and the pixel of alpha 0 takes the
        // background colour; the constant alpha is not applied on top.
        {1, std::string("\0\0\xFF\0\xFF\0\xFF\0\0\xFF\0\0", 12), std::string("\xFF\x40\x80\xFF", 4),
         1},
        // Without it the alpha bytes are not read and the constant alpha applies.
        {0, std::string("\0\0\xFF\0\xFF\0\xFF\0\0\x56\x34\x12", 12), "", 128 / 255.0},
    };
    for (const auto& c : kCases) {
        // Constant alpha 0x80 and a red background colour.
        ConverterRig rig;
        const std::uint32_t blend = 0x00800000u | (std::uint32_t{c.alpha_format} << 24);
        std::string bytes =
            BltRecord(114, 10, 10, 20, 20, blend, true, {2, 2}, AlphaDib()).Bytes().substr(8);
        bytes[76 - 8] = '\xFF';
        EmfBuilder record;
        record.Raw(114, bytes);
        rig.Process(record);
        const std::vector<std::string> tokens = rig.Tokens();
        EXPECT_EQ(1, Count(tokens, "Do"));
        EXPECT_EQ((std::vector<std::string>{"0.2", "0", "0", "0.2", "0.1", "0.7"}),
                  PlacementOf(tokens));
        SDF::Obj* const image = Resource(rig, "XObject");
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.pixels, testing::StreamText(*image)) << int{c.alpha_format};
        SDF::Obj* const soft_mask = image->FindObj(SDF::Name("SMask"));
        if (c.soft_mask.empty()) {
            EXPECT_EQ(nullptr, soft_mask);
        } else {
            ASSERT_NE(nullptr, soft_mask);
            EXPECT_STREQ("DeviceGray", soft_mask->FindObj(SDF::Name("ColorSpace"))->GetName());
            EXPECT_EQ(8, soft_mask->FindObj(SDF::Name("BitsPerComponent"))->GetNumber());
            EXPECT_EQ(c.soft_mask, testing::StreamText(*soft_mask));
        }
        SDF::Obj* const state = Resource(rig, "ExtGState", 1);
        ASSERT_NE(nullptr, state);
        SDF::Obj* const opacity = state->FindObj(SDF::Name("ca"));
        EXPECT_NEAR(c.opacity, opacity != nullptr ? opacity->GetNumber() : 1, 1e-4)
            << int{c.alpha_format};
        EXPECT_STREQ("HardLight", state->FindObj(SDF::Name("BM"))->GetName());
    }
}

// The fill opacities below 1 of the picture's graphics states.
std::vector<double> PartialOpacities(const Converted& c) {
    std::vector<double> opacities;
    for (SDF::Obj* const state : c.states) {
        SDF::Obj* const ca = state->FindObj(SDF::Name("ca"));
        if (ca != nullptr && ca->GetNumber() < 1) {
            opacities.push_back(ca->GetNumber());
        }
    }
    return opacities;
}

TEST(EmfBitmaps, DPaFillBetweenPatInvertsTakesThePatternCoverage) {
    // A red brush selected, then PATINVERT ... DPa over the same rectangle ... PATINVERT.
    const struct {
        const char* name;
        bool pattern_brush;
        char partner_left;
        std::vector<double> opacities;
        int pattern_fills;
        bool unpaired;
    } kCases[] = {
        // The pattern brush becomes an alpha brush of the red: half its pixels are clear.
        {"alpha brush", true, 10, {0.5}, 0, false},
        // Without a pattern brush the DPa fill is a plain fill with the red brush.
        {"solid brush", false, 10, {}, 0, false},
        // A partner over other bounds: no idiom, the pattern brush fills as a pattern, and
        // the second PATINVERT looks for a partner of its own.
        {"other bounds", true, 11, {}, 1, true},
    };
    PDFDoc doc;
    for (const auto& c : kCases) {
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(39, {2, 0, 0x0000FF, 0}).Record(37, {2});
        AppendRecord(emf, PatInvert());
        if (c.pattern_brush) {
            AppendRecord(emf, DibPatternBrush(1));
            emf.Record(37, {1});
        } else {
            emf.Record(18, {1}).Record(37, {2});
        }
        AppendRecord(emf, BltRecord(76, 10, 10, 20, 20, 0x00A000C9, false));
        AppendRecord(emf, PatInvert(c.partner_left));
        const TestSupport::WarningRecorder warnings;
        const Converted converted = ConvertPicture(doc, emf);
        EXPECT_EQ(1, Count(converted.tokens, "f*")) << c.name;
        EXPECT_EQ(c.pattern_fills, Count(converted.tokens, "scn")) << c.name;
        if (c.pattern_fills == 0) {
            EXPECT_TRUE(HasSequence(converted.tokens, {"1", "0", "0", "rg"})) << c.name;
        }
        EXPECT_EQ(c.opacities, PartialOpacities(converted)) << c.name;
        EXPECT_EQ(c.unpaired, warnings.Has("Unable to find next PatInvert record")) << c.name;
    }
}

TEST(EmfBitmaps, InvertedImageAroundADPaFillTakesThePatternCoverage) {
    // SRCINVERT image, pattern brush selected, DPa over the image's rectangle, SRCINVERT image.
    const struct {
        const char* name;
        bool viewport_change;
        int images;
        std::vector<double> opacities;
        int fills;
    } kCases[] = {
        // One image at the pattern's coverage; the DPa fill and the second image are consumed.
        {"idiom", false, 1, {0.5}, 0},
        // A viewport change after the first image: each record is drawn on its own.
        {"blocked", true, 2, {}, 1},
    };
    PDFDoc doc;
    for (const auto& c : kCases) {
        EmfBuilder emf{testing::EmfHeaderFields()};
        emf.Record(39, {2, 0, 0x0000FF, 0}).Record(37, {2});
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        if (c.viewport_change) {
            emf.Record(12, {0, 0});
        }
        AppendRecord(emf, DibPatternBrush(1));
        emf.Record(37, {1});
        AppendRecord(emf, BltRecord(76, 10, 10, 20, 20, 0x00A000C9, false));
        AppendRecord(emf, StretchDIBits(10, 10, 20, 20, 0x00660046, 24));
        const Converted converted = ConvertPicture(doc, emf);
        EXPECT_EQ(c.images, Count(converted.tokens, "Do")) << c.name;
        EXPECT_EQ(c.fills, Count(converted.tokens, "f*")) << c.name;
        EXPECT_EQ(c.opacities, PartialOpacities(converted)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"0.2", "0", "0", "0.2", "0.1", "0.7"}),
                  PlacementOf(converted.tokens))
            << c.name;
        for (SDF::Obj* const image : converted.images) {
            EXPECT_EQ(nullptr, image->FindObj(SDF::Name("ImageMask"))) << c.name;
        }
    }
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
