// Image XObjects from image files and decoded images: JPEG bytes kept, soft masks of alpha,
// colour keys and palette alpha, resolution and orientation, and named channels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGCompress.h"
#include "Image/Image.h"
#include "PDF/Image/Image.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Image/HDPhotoFixtures.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Image/TIFFFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// Drains the filter byte by byte. Get returns an int, so a byte of 0xFF arrives as 255 and is not
// taken for the end, -1; the palette test below depends on this.
std::string Bytes(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    for (int c = reader.Get(); c != -1; c = reader.Get()) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Gives an empty string for a null pointer or an object that is not a name, so a missing entry
// fails a comparison instead of crashing the test.
std::string NameOf(SDF::Obj* obj) {
    return obj != nullptr && obj->IsName() ? obj->GetName() : std::string();
}

// Jpeg and Png build whole files in memory, and Import hands such a file to the code under test.
// The imported objects live in the document of the running test.
class ImageImportTest : public ::testing::Test {
protected:
    // A JPEG file of 4 × 4 pixels of the space's components.
    std::string Jpeg(ColorSpace::Type family) {
        // Any type other than gray and RGB is taken as CMYK.
        const ColorSpace space =
            family == ColorSpace::e_device_gray  ? ColorSpace::CreateDeviceGray()
            : family == ColorSpace::e_device_rgb ? ColorSpace::CreateDeviceRGB()
                                                 : ColorSpace::CreateDeviceCMYK();
        std::vector<std::uint8_t> samples(16 * static_cast<std::size_t>(space.GetComponentNum()));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The values wrap at a byte: CMYK has 64 samples, and at i = 52 the product 260
            // becomes 4.
            samples[i] = static_cast<std::uint8_t>(i * 5);
        }
        Filters::ExtBufInputFilter input(samples.data(),
                                         static_cast<std::uint32_t>(samples.size()));
        Filters::FilterReader reader(&input);
        // The compressed stream is created in the same document as a by-product. Its raw bytes are
        // a complete JPEG file, so they are taken before any decoding.
        SDF::Obj* const stream = Image::JPEGCompress(*m_doc, reader, 4, 4, space, 90);
        return Bytes(*stream->GetRawStream(false));
    }

    // A PNG file of `rows` rows; `extra` (a whole chunk) goes in before the image data.
    static std::string Png(const std::vector<std::uint8_t>& rows, std::uint32_t width,
                           std::uint32_t height, std::uint32_t row_length, std::int32_t kind,
                           std::int32_t bits, const std::vector<std::uint8_t>& palette = {},
                           const std::vector<std::uint8_t>& alpha = {},
                           const std::string& extra = "") {
        // row_length counts bytes, not pixels, and has to agree with the kind and depth: 2 RGBA
        // pixels at 8 bits need 8, 3 RGB pixels need 9 and 3 palette indices need 3.
        Filters::ExtBufInputFilter input(rows.data(), static_cast<std::uint32_t>(rows.size()));
        Filters::FilterReader reader(&input);
        Filters::MemoryFilter output(8192, false);
        Filters::FilterWriter writer(&output);
        // Empty vectors are passed as null pointers. The number of colours follows from the
        // palette, three bytes to an entry, so 6 bytes count as 2 colours.
        Filters::PNGCompress(writer, reader, height, width, row_length, kind, bits,
                             palette.empty() ? nullptr : palette.data(), 72,
                             alpha.empty() ? nullptr : alpha.data(),
                             static_cast<std::int32_t>(palette.size() / 3), -1);
        std::string png(reinterpret_cast<const char*>(output.GetBuffer()),
                        static_cast<std::size_t>(output.Count()));
        if (!extra.empty()) {
            // The search finds the type field of the first data chunk, and the 4 length bytes come
            // before it. Stepping back over them puts the extra chunk between two whole chunks;
            // PNG wants tRNS ahead of the image data.
            png.insert(png.find("IDAT") - 4, extra);
        }
        return png;
    }

    // Without hints the importer chooses the encoding by itself. The size comes from the string,
    // so zero bytes inside the file do no harm.
    SDF::Obj* Import(const std::string& file, SDF::Obj* hints = nullptr) {
        return Image::CreateFromMemory(*m_doc, reinterpret_cast<const std::uint8_t*>(file.data()),
                                       file.size(), hints)
            .GetSDFObj();
    }

    RefCountedPtr<SDF::SDFLinarDoc> m_doc = SDF::SDFDoc::CreateNew();
};

// A PNG chunk with its length and CRC.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    // The length covers the data alone, not the type or the CRC. Six bytes of data give 00 00 00
    // 06 and a chunk of 18 bytes in all.
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    // PNG stores numbers with the high byte first, so the shift runs from 24 down to 0 and the
    // cast keeps the low 8 bits each time.
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<char>(length >> shift));
    }
    chunk += type + data;
    // The CRC covers the type and the data but not the length, hence the start 4 bytes in. It has
    // to be computed before its own bytes are appended.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                            static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<char>(crc >> shift));
    }
    return chunk;
}

TEST_F(ImageImportTest, JpegBytesAreKept) {
    struct Case {
        ColorSpace::Type family;
        const char* space;
        bool decode;
    };
    // Only CMYK is expected to carry a Decode array: JPEG files with an Adobe marker commonly hold
    // inverted CMYK, and the array turns the values back.
    for (const Case c : {Case{ColorSpace::e_device_gray, "DeviceGray", false},
                         Case{ColorSpace::e_device_rgb, "DeviceRGB", false},
                         Case{ColorSpace::e_device_cmyk, "DeviceCMYK", true}}) {
        const std::string jpeg = Jpeg(c.family);
        SDF::Obj* const image = Import(jpeg);
        EXPECT_EQ("DCTDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
        EXPECT_EQ(c.space, NameOf(image->FindObj(SDF::Name("ColorSpace"))));
        // The stream must equal the file byte for byte, which shows that the JPEG was embedded
        // without being compressed again.
        EXPECT_EQ(jpeg, Bytes(*image->GetRawStream(false)));
        SDF::Obj* const decode = image->FindObj(SDF::Name("Decode"));
        // This stops the test when the array is missing, before the lines below would use a null
        // pointer. Eight numbers are a pair for each of four components, from 1 down to 0.
        ASSERT_EQ(c.decode, decode != nullptr) << c.space;
        if (c.decode) {
            EXPECT_EQ(8u, decode->Size());
            EXPECT_EQ(1, decode->GetAt(0)->GetNumber());
            EXPECT_EQ(0, decode->GetAt(7)->GetNumber());
            // libjpeg writes an Adobe marker for CMYK: its own transform needs no entry.
            EXPECT_EQ(nullptr, image->FindObj(SDF::Name("DecodeParms")));
        }
        EXPECT_EQ(nullptr, image->FindObj(SDF::Name("__vortiq_exif_orientation")));
        // A JFIF density without a unit gives no resolution: the fallback.
        EXPECT_EQ(96, image->FindObj(SDF::Name("HRes"))->GetNumber());
    }
}

TEST_F(ImageImportTest, ExifOrientationIsRecorded) {
    std::string jpeg = Jpeg(ColorSpace::e_device_gray);
    // The explicit length is required, because the data contains zero bytes that would otherwise
    // end the string early.
    const std::string exif(
        "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
    // The length field of a JPEG segment counts its own two bytes: 32 + 2 = 34. Its high byte is
    // the zero that ends the literal, so this form works only while the total stays below 256.
    const std::string app1 =
        std::string("\xFF\xE1\0", 3) + static_cast<char>(exif.size() + 2) + exif;
    // The first two bytes of a JPEG are its start marker, and the new segment has to follow them
    // directly.
    jpeg.insert(2, app1);
    EXPECT_EQ(6, Import(jpeg)->FindObj(SDF::Name("__vortiq_exif_orientation"))->GetNumber());
}

TEST_F(ImageImportTest, PngAlphaBecomesASoftMask) {
    // 2 × 1 RGBA: alpha 0 and 128; then the same fully opaque.
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 0, 40, 50, 60, 128};
    SDF::Obj* const image = Import(Png(rgba, 2, 1, 8, Filters::e_png_rgba, 8));
    EXPECT_EQ("FlateDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ("DeviceRGB", NameOf(image->FindObj(SDF::Name("ColorSpace"))));
    // The bytes are 10, 20, 30, 40, 50, 60: the colours stay in order with the alpha samples taken
    // out from between them.
    EXPECT_EQ(std::string("\x0A\x14\x1E\x28\x32\x3C"), Bytes(*Image(image).GetDecodedData()));
    const Image mask(image->FindObj(SDF::Name("SMask")));
    ASSERT_NE(nullptr, mask.GetSDFObj());
    EXPECT_EQ("DeviceGray", NameOf(mask.GetSDFObj()->FindObj(SDF::Name("ColorSpace"))));
    EXPECT_EQ(8, mask.GetBitsPerComponent());
    // Alpha 0 and 128 arrive unchanged as 00 and 80. The length is given because the first byte is
    // zero.
    EXPECT_EQ(std::string("\x00\x80", 2), Bytes(*mask.GetDecodedData()));

    // An alpha of 255 throughout hides nothing, so no soft mask may be written.
    const std::vector<std::uint8_t> opaque = {10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(nullptr,
              Import(Png(opaque, 2, 1, 8, Filters::e_png_rgba, 8))->FindObj(SDF::Name("SMask")));
}

TEST_F(ImageImportTest, PngColorKeyBecomesAOneBitMask) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 9, 9, 9, 1, 2, 3};
    // tRNS for an RGB image holds one colour as three 16-bit values even when the samples have 8
    // bits, so the key 1, 2, 3 takes six bytes.
    const std::string trns = Chunk("tRNS", std::string("\0\x01\0\x02\0\x03", 6));
    SDF::Obj* const image = Import(Png(rgb, 3, 1, 9, Filters::e_png_rgb, 8, {}, {}, trns));
    const Image mask(image->FindObj(SDF::Name("SMask")));
    ASSERT_NE(nullptr, mask.GetSDFObj());
    EXPECT_EQ(1, mask.GetBitsPerComponent());
    // The first and third pixels match the key and become 0, the middle one 1. The bits 010 are
    // padded with ones to 0101 1111, which is 5F.
    EXPECT_EQ(std::string("\x5F"), Bytes(*mask.GetDecodedData()));
}

TEST_F(ImageImportTest, PaletteAlphaGivesAnIndexedSpaceAndAnEightBitMask) {
    // Entry 0 is red and fully transparent, entry 1 is green with alpha 200. A value of 200 cannot
    // be held in a 1-bit mask, so 8 bits are expected.
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0};
    const std::vector<std::uint8_t> alpha = {0, 200};
    const std::vector<std::uint8_t> indices = {0, 1, 1};
    SDF::Obj* const image =
        Import(Png(indices, 3, 1, 3, Filters::e_png_palette, 8, palette, alpha));
    SDF::Obj* const space = image->FindObj(SDF::Name("ColorSpace"));
    // The entries are read by position below, so the test ends here if the colour space is not an
    // array.
    ASSERT_TRUE(SDF::ObjIsArray(space));
    EXPECT_EQ("Indexed", NameOf(space->GetAt(0)));
    EXPECT_EQ("DeviceRGB", NameOf(space->GetAt(1)));
    EXPECT_EQ(1, space->GetAt(2)->GetNumber());
    EXPECT_EQ(std::string(palette.begin(), palette.end()),
              std::string(reinterpret_cast<const char*>(space->GetAt(3)->GetBuffer()),
                          space->GetAt(3)->Size()));
    const Image mask(image->FindObj(SDF::Name("SMask")));
    ASSERT_NE(nullptr, mask.GetSDFObj());
    EXPECT_EQ(8, mask.GetBitsPerComponent());
    // Each pixel takes the alpha of its palette entry: index 0 gives 00, and index 1 gives C8,
    // which is 200.
    EXPECT_EQ(std::string("\x00\xC8\xC8", 3), Bytes(*mask.GetDecodedData()));
    // The transparent pixel of index 0 points at index 255.
    EXPECT_EQ(std::string("\xFF\x01\x01", 3), Bytes(*Image(image).GetDecodedData()));
}

TEST_F(ImageImportTest, FilesThatAreNotImages) {
    // An empty input is refused with a message of its own. The others begin with the signature of
    // a format and stop soon after, so the message shows which decoder accepted the signature and
    // then failed.
    EXPECT_EQ("Corrupt Image: Input file is 0 bytes.", CaughtMessage([&] { Import(""); }));
    EXPECT_EQ("Failed to open the given TIFF image\n",
              CaughtMessage([&] { Import(std::string("II\x2A\0\x08\0\0\0", 8)); }));
    EXPECT_EQ("GIF decoding failed!", CaughtMessage([&] { Import("GIF89a"); }));
    EXPECT_EQ("Failed to embed PNG image",
              CaughtMessage([&] { Import(std::string("\x89PNG\r\n\x1A\n\0\0", 10)); }));
}

// A G4 page of 16 by 2 pixels.
std::string G4Tiff() {
    TestFixtures::TiffPage page;
    page.width = 16;
    page.height = 2;
    page.bps = 1;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_CCITTFAX4;
    // A row of 16 pixels at one bit is 2 bytes, so 4 bytes make the two rows. The zero byte inside
    // makes the explicit length necessary.
    page.samples = std::string("\xF0\x0F\x00\xFF", 4);
    return TestFixtures::Tiff(page);
}

// CMYK and an unspecified extra sample, which becomes the alpha.
std::string CmykAlphaTiff() {
    TestFixtures::TiffPage page;
    page.width = 2;
    page.height = 2;
    page.spp = 5;
    page.photometric = PHOTOMETRIC_SEPARATED;
    page.extra = {EXTRASAMPLE_UNSPECIFIED};
    // Four pixels of five samples make 20 bytes. Every fifth is the extra sample, with the values
    // 40, 90, 140 and 190, so the alpha is never opaque and a soft mask has to appear.
    for (int i = 0; i < 20; ++i) {
        page.samples += static_cast<char>(i % 5 == 4 ? i * 10 : i);
    }
    return TestFixtures::Tiff(page);
}

// Three named inks.
std::string InkTiff() {
    TestFixtures::TiffPage page;
    page.height = 2;
    page.spp = 3;
    page.photometric = PHOTOMETRIC_SEPARATED;
    // One byte per ink and pixel: with three inks, two rows of a single pixel take six bytes.
    page.samples = "abcdef";
    page.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_INKSET, static_cast<std::uint16_t>(INKSET_MULTIINK));
        TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, static_cast<std::uint16_t>(3));
        // The length counts the zero after each name: 5 for Gold, 7 for Silver and 4 for Red,
        // which is 16.
        TIFFSetField(tif, TIFFTAG_INKNAMES, 16, "Gold\0Silver\0Red\0");
    };
    return TestFixtures::Tiff(page);
}

// A decoded image of samples and fields the test gives, with named channels.
class RecordImage : public Img::Image {
public:
    RecordImage(std::uint32_t width, std::uint32_t height, std::uint16_t bpc,
                std::uint16_t components, Img::ColorKind kind, std::string samples,
                std::vector<std::string> names = {})
        : m_samples(std::move(samples)), m_names(std::move(names)) {
        m_width = width;
        m_height = height;
        m_bpc = bpc;
        m_num_comps = components;
        m_color_kind = kind;
        // The two resolutions differ on purpose of the check: if they were exchanged on the way
        // into the dictionary, the test of HRes and VRes would fail.
        m_dpi_x = 150;
        m_dpi_y = 300;
    }
    std::unique_ptr<Filters::Filter> GetEncodedData() const override { return Over(""); }
    // Each call builds a new filter that starts at the first sample, so reading the image once
    // does not use it up.
    std::unique_ptr<Filters::Filter> GetDecodedData() const override { return Over(m_samples); }
    Img::ImageFormat GetFormat() const override { return Img::ImageFormat::TIFF; }
    StringRef GetChannelName(std::uint32_t index) const override {
        // An index past the names gives an empty reference, so an image built without names
        // reports none for any channel.
        return index < m_names.size() ? StringRef(m_names[index]) : StringRef();
    }

private:
    static std::unique_ptr<Filters::Filter> Over(const std::string& bytes) {
        // The filter is first written to and then switched over to reading. Flush comes before the
        // switch so that no bytes are left behind in the writer.
        auto memory = std::make_unique<Filters::MemoryFilter>(
            static_cast<std::uint32_t>(bytes.size()), false);
        Filters::FilterWriter writer(memory.get());
        writer.WriteBuffer(bytes.data(), bytes.size());
        writer.Flush();
        memory->SetAsInputFilter();
        return memory;
    }

    std::string m_samples;
    std::vector<std::string> m_names;
};

TEST_F(ImageImportTest, DecodedImagesAreReencodedAsTheHintsSay) {
    // ImportImage takes ownership of the image, so each import needs a new one from this lambda.
    // Eight pixels at one bit fill a byte, and the two rows are F0 and 0F.
    auto Gray = [] {
        return std::make_unique<RecordImage>(8, 2, 1, 1, Img::ColorKind::Gray,
                                             std::string("\xF0\x0F"));
    };
    SDF::Obj* const flate = Image::ImportImage(*m_doc, Gray(), nullptr);
    EXPECT_EQ("FlateDecode", NameOf(flate->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ(std::string("\xF0\x0F"), Bytes(*Image(flate).GetDecodedData()));
    EXPECT_EQ(150, flate->FindObj(SDF::Name("HRes"))->GetNumber());
    EXPECT_EQ(300, flate->FindObj(SDF::Name("VRes"))->GetNumber());
    // The hint here is a single name object, not an array. RAW stores the samples as they are, and
    // so no Filter entry is written.
    SDF::Name raw("RAW");
    SDF::Obj* const stored = Image::ImportImage(*m_doc, Gray(), &raw);
    EXPECT_EQ(nullptr, stored->FindObj(SDF::Name("Filter")));
}

TEST_F(ImageImportTest, CCITTPagesOfTIFFFilesStayCCITT) {
    // Without hints a Group 4 page keeps its CCITT coding; the end of this test shows that a Flate
    // hint overrides this.
    SDF::Obj* const image = Import(G4Tiff());
    EXPECT_EQ("CCITTFaxDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ("DeviceGray", NameOf(image->FindObj(SDF::Name("ColorSpace"))));
    // White-is-zero samples come back with 0 as black.
    EXPECT_EQ(std::string("\x0F\xF0\xFF\x00", 4), Bytes(*Image(image).GetDecodedData()));
    SDF::Name flate("Flate");
    EXPECT_EQ("FlateDecode", NameOf(Import(G4Tiff(), &flate)->FindObj(SDF::Name("Filter"))));
}

TEST_F(ImageImportTest, NamedChannelsBecomeAnNChannelSpace) {
    // Two channels of 16 bits hold 1234 and 5678. The import reduces them to 8 bits by keeping the
    // high bytes, 12 and 56.
    auto image = std::make_unique<RecordImage>(1, 1, 16, 2, Img::ColorKind::DeviceN,
                                               std::string("\x12\x34\x56\x78"),
                                               std::vector<std::string>{"Cyan", "Gold"});
    SDF::Obj* const stream = Image::ImportImage(*m_doc, std::move(image), nullptr);
    EXPECT_EQ(8, stream->FindObj(SDF::Name("BitsPerComponent"))->GetNumber());
    EXPECT_EQ(ColorSpace::e_device_n, Image(stream).GetImageColorSpace().GetType());
    EXPECT_EQ(std::string("\x12\x56"), Bytes(*Image(stream).GetDecodedData()));
    // The second element of a DeviceN array is its list of colorant names, which must keep the
    // channel order: Gold was the second channel and is at index 1.
    SDF::Obj* const names = stream->FindObj(SDF::Name("ColorSpace"))->GetAt(1);
    EXPECT_EQ("Gold", NameOf(names->GetAt(1)));
}

TEST_F(ImageImportTest, JpegTwoThousandDataOfUnknownColourGetNoColourSpace) {
    std::string file = TestFixtures::Jp2(4, 4, 3);
    ASSERT_FALSE(file.empty()) << "opj_compress did not run";
    // The known colour space has to come first, because the second round changes the file in
    // place.
    for (const bool unknown : {false, true}) {
        if (unknown) {
            // The enumerated colour space of the colour box: none the headers know.
            const std::size_t colour = file.find("colr");
            ASSERT_NE(std::string::npos, colour);
            // The position found is that of the box type. Four bytes of type and three single-byte
            // fields lie before the colour space number, hence the offset of 7.
            file.replace(colour + 7, 4, std::string("\0\0\0\x63", 4));
        }
        SDF::Obj* const image = Import(file);
        EXPECT_EQ("JPXDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
        // The file is embedded whole in both rounds. Not recognising the colour only leaves out
        // the ColorSpace entry and does not make the import fail.
        EXPECT_EQ(file, Bytes(*image->GetRawStream(false)));
        EXPECT_EQ(unknown, image->FindObj(SDF::Name("ColorSpace")) == nullptr);
        EXPECT_EQ(96, image->FindObj(SDF::Name("HRes"))->GetNumber());
    }
}

// Images made from a file of each format, drawn on one page, as an independent reader lists them.
TEST_F(ImageImportTest, ImportedFilesAgreeWithPdfimages) {
    // A nonzero status from the shell means the tool could not be run, so the test is skipped and
    // not failed.
    if (std::system("pdfimages -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
    }
    TestFixtures::JpegOptions gray;
    gray.input = JCS_GRAYSCALE;
    gray.stored = JCS_GRAYSCALE;
    TestFixtures::PngOptions rgba;
    rgba.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // Each row has two RGBA pixels, one with alpha 0 and one with 255, so the image needs a soft
    // mask.
    std::vector<std::string> rows(3, std::string("\x10\x20\x30\x00\x40\x50\x60\xFF", 8));
    TestFixtures::GifFrame frame{0, 0, 2, 2, {0, 1, 1, 0}};
    // Index 0 is transparent and occurs in the frame, so the GIF also has to yield a soft mask.
    frame.transparent = 0;
    // The header is 54 bytes, 30 written out and 24 zeros. Each of the two rows is one pixel of 3
    // bytes padded to 4, as BMP rows fill multiples of four.
    const std::string bmp =
        std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x02\0\0\0\x01\0\x18\0",
                    30) +
        std::string(24, '\0') + std::string("\x01\x02\x03\0\x04\x05\x06\0", 8);
    struct Expected {
        std::string file;
        int width, height;
        const char* color;
        int components;
        const char* encoding;
        bool soft_mask;
        // Rows of the table that give no depth mean 8 bits; only the fax page and the 16-bit image
        // set another.
        int bpc = 8;
    };
    const Expected expected[] = {
        {TestFixtures::Jpeg(5, 3, gray), 5, 3, "gray", 1, "jpeg", false},
        {TestFixtures::Png(2, 3, rows, rgba), 2, 3, "rgb", 3, "image", true},
        {TestFixtures::Gif(2, 2, {{255, 0, 0}, {0, 0, 255}}, {frame}), 2, 2, "rgb", 3, "image",
         true},
        {bmp, 1, 2, "rgb", 3, "image", false},
        {TestFixtures::Jp2(4, 4, 3), 4, 4, "rgb", 3, "jpx", false},
        {G4Tiff(), 16, 2, "gray", 1, "ccitt", false, 1},
        {CmykAlphaTiff(), 2, 2, "cmyk", 4, "image", true},
        {InkTiff(), 1, 2, "devn", 3, "image", false},
        // Six colour channels and alpha: the first four as CMYK, the alpha as the soft mask.
        {TestFixtures::EncodeHDPhoto({0x31, 1, 2, std::string(14, '\x40')}), 1, 2, "cmyk", 4,
         "image", true},
        // Premultiplied 16-bit RGBA.
        {TestFixtures::EncodeHDPhoto({0x17, 2, 1, std::string(16, '\x40')}), 2, 1, "rgb", 3,
         "image", true, 16},
    };
    SDF::Obj* const pages = m_doc->GetRoot()->FindObj(SDF::Name("Pages"));
    // The page is put together by hand from plain dictionaries. It needs its Parent link as well
    // as the entry in Kids further down, so that the page tree agrees in both directions.
    SDF::Obj* const page = m_doc->AddObj(new SDF::Dict());
    page->PutName("Type", "Page");
    page->Put(SDF::Name("Parent"), pages);
    SDF::Obj* const box = page->PutArray("MediaBox");
    for (const double v : {0.0, 0.0, 100.0, 100.0}) {
        box->PushBackNumber(v);
    }
    SDF::Obj* const xobjects = page->PutDict("Resources")->PutDict("XObject");
    std::string content;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // A fixture that could not be produced is reported here with its index, before an empty
        // file would reach the importer.
        ASSERT_FALSE(expected[i].file.empty()) << i;
        const std::string name = "Im" + std::to_string(i);
        xobjects->Put(SDF::Name(name.c_str()), Import(expected[i].file));
        // q and Q enclose each drawing, because cm multiplies the current matrix: without them the
        // second image would be scaled by 100 instead of 10.
        content += "q 10 0 0 10 0 0 cm /" + name + " Do Q ";
    }
    page->Put(SDF::Name("Contents"),
              m_doc->CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                          content.size()));
    pages->FindObj(SDF::Name("Kids"))->PushBack(page);
    // Count has to match the one page just added to Kids, since a reader finds the pages through
    // both.
    pages->PutNumber("Count", 1);
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    m_doc->SaveToMemory(bytes, length, 0, nullptr, "%PDF-1.7");
    // mkstemp writes the chosen name over the X characters, so the path must be an array that can
    // be changed and not a pointer to a literal.
    char path[] = "/tmp/pdfimage-import-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // A partial write also fails here, so the tool is never given a truncated document.
    ASSERT_EQ(static_cast<ssize_t>(length), write(fd, bytes, length));
    close(fd);
    const std::string command = std::string("pdfimages -list ") + path + " 2>/dev/null";
    FILE* const pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string listing;
    char buffer[4096];
    // fread returns 0 at the end of the output. Each block is appended with its count, as the
    // buffer has no terminating zero.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        listing.append(buffer, n);
    }
    // pclose waits for the command to end. Only after that may the file be removed, since the tool
    // reads it by its path.
    pclose(pipe);
    unlink(path);
    // After the two heading lines: page num type width height color comp bpc enc; a soft mask
    // follows its image as type "smask".
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    // The listing is read in step with the table, so its order must be the order in which the
    // images were added. A soft mask that was not expected would be read as the next image and
    // fail the type check.
    for (const Expected& e : expected) {
        ASSERT_TRUE(static_cast<bool>(std::getline(lines, line))) << listing;
        std::istringstream fields(line);
        std::string page_number, num, type, color, enc;
        int width = 0, height = 0, comp = 0, bpc = 0;
        // The fields are separated by runs of blanks, which the extraction skips. The columns
        // after the encoding are not read.
        fields >> page_number >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
        EXPECT_EQ("image", type) << line;
        EXPECT_EQ(e.width, width) << line;
        EXPECT_EQ(e.height, height) << line;
        EXPECT_EQ(e.color, color) << line;
        EXPECT_EQ(e.components, comp) << line;
        EXPECT_EQ(e.bpc, bpc) << line;
        EXPECT_EQ(e.encoding, enc) << line;
        if (e.soft_mask) {
            ASSERT_TRUE(static_cast<bool>(std::getline(lines, line))) << listing;
            EXPECT_NE(std::string::npos, line.find("smask")) << line;
        }
    }
    // No line may be left over, which catches an extra image or a soft mask after the last
    // expected entry.
    EXPECT_FALSE(static_cast<bool>(std::getline(lines, line))) << line;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
