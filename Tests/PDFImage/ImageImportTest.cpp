// Image XObjects from image files and decoded images: JPEG bytes kept, soft masks of alpha,
// colour keys and palette alpha, resolution and orientation, and named channels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGCompress.h"
#include "PDF/Image/Image.h"
#include "PDF/Image/ImgImageStandIn.h"
#include "SDF/Array.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

std::string Bytes(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    for (int c = reader.Get(); c != -1; c = reader.Get()) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

std::string NameOf(SDF::Obj* obj) {
    return obj != nullptr && obj->IsName() ? obj->GetName() : std::string();
}

class ImageImportTest : public ::testing::Test {
protected:
    // A JPEG file of 4 × 4 pixels of the space's components.
    std::string Jpeg(ColorSpace::Type family) {
        const ColorSpace space =
            family == ColorSpace::e_device_gray  ? ColorSpace::CreateDeviceGray()
            : family == ColorSpace::e_device_rgb ? ColorSpace::CreateDeviceRGB()
                                                 : ColorSpace::CreateDeviceCMYK();
        std::vector<std::uint8_t> samples(16 * static_cast<std::size_t>(space.GetComponentNum()));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::uint8_t>(i * 5);
        }
        Filters::ExtBufInputFilter input(samples.data(),
                                         static_cast<std::uint32_t>(samples.size()));
        Filters::FilterReader reader(&input);
        SDF::Obj* const stream = Image::JPEGCompress(*m_doc, reader, 4, 4, space, 90);
        return Bytes(*stream->GetRawStream(false));
    }

    // A PNG file of `rows` rows; `extra` (a whole chunk) goes in before the image data.
    static std::string Png(const std::vector<std::uint8_t>& rows, std::uint32_t width,
                           std::uint32_t height, std::uint32_t row_length, std::int32_t kind,
                           std::int32_t bits, const std::vector<std::uint8_t>& palette = {},
                           const std::vector<std::uint8_t>& alpha = {},
                           const std::string& extra = "") {
        Filters::ExtBufInputFilter input(rows.data(), static_cast<std::uint32_t>(rows.size()));
        Filters::FilterReader reader(&input);
        Filters::MemoryFilter output(8192, false);
        Filters::FilterWriter writer(&output);
        Filters::PNGCompress(writer, reader, height, width, row_length, kind, bits,
                             palette.empty() ? nullptr : palette.data(), 72,
                             alpha.empty() ? nullptr : alpha.data(),
                             static_cast<std::int32_t>(palette.size() / 3), -1);
        std::string png(reinterpret_cast<const char*>(output.GetBuffer()),
                        static_cast<std::size_t>(output.Count()));
        if (!extra.empty()) {
            png.insert(png.find("IDAT") - 4, extra);
        }
        return png;
    }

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
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<char>(length >> shift));
    }
    chunk += type + data;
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
    for (const Case c : {Case{ColorSpace::e_device_gray, "DeviceGray", false},
                         Case{ColorSpace::e_device_rgb, "DeviceRGB", false},
                         Case{ColorSpace::e_device_cmyk, "DeviceCMYK", true}}) {
        const std::string jpeg = Jpeg(c.family);
        SDF::Obj* const image = Import(jpeg);
        EXPECT_EQ("DCTDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
        EXPECT_EQ(c.space, NameOf(image->FindObj(SDF::Name("ColorSpace"))));
        EXPECT_EQ(jpeg, Bytes(*image->GetRawStream(false)));
        SDF::Obj* const decode = image->FindObj(SDF::Name("Decode"));
        ASSERT_EQ(c.decode, decode != nullptr) << c.space;
        if (c.decode) {
            EXPECT_EQ(8u, decode->Size());
            EXPECT_EQ(1, decode->GetAt(0)->GetNumber());
            EXPECT_EQ(0, decode->GetAt(7)->GetNumber());
            // libjpeg's Adobe marker of a CMYK file says "no transform".
            EXPECT_EQ(0, image->FindObjWithPath("/DecodeParms/ColorTransform")->GetNumber());
        }
        EXPECT_EQ(nullptr, image->FindObj(SDF::Name("__vortiq_exif_orientation")));
        EXPECT_EQ(72, image->FindObj(SDF::Name("HRes"))->GetNumber());
    }
}

TEST_F(ImageImportTest, ExifOrientationIsRecorded) {
    std::string jpeg = Jpeg(ColorSpace::e_device_gray);
    const std::string exif(
        "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
    const std::string app1 =
        std::string("\xFF\xE1\0", 3) + static_cast<char>(exif.size() + 2) + exif;
    jpeg.insert(2, app1);
    EXPECT_EQ(6, Import(jpeg)->FindObj(SDF::Name("__vortiq_exif_orientation"))->GetNumber());
}

TEST_F(ImageImportTest, PngAlphaBecomesASoftMask) {
    // 2 × 1 RGBA: alpha 0 and 128; then the same fully opaque.
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 0, 40, 50, 60, 128};
    SDF::Obj* const image = Import(Png(rgba, 2, 1, 8, Filters::e_png_rgba, 8));
    EXPECT_EQ("FlateDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ("DeviceRGB", NameOf(image->FindObj(SDF::Name("ColorSpace"))));
    EXPECT_EQ(std::string("\x0A\x14\x1E\x28\x32\x3C"), Bytes(*Image(image).GetDecodedData()));
    const Image mask(image->FindObj(SDF::Name("SMask")));
    ASSERT_NE(nullptr, mask.GetSDFObj());
    EXPECT_EQ("DeviceGray", NameOf(mask.GetSDFObj()->FindObj(SDF::Name("ColorSpace"))));
    EXPECT_EQ(8, mask.GetBitsPerComponent());
    EXPECT_EQ(std::string("\x00\x80", 2), Bytes(*mask.GetDecodedData()));

    const std::vector<std::uint8_t> opaque = {10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(nullptr,
              Import(Png(opaque, 2, 1, 8, Filters::e_png_rgba, 8))->FindObj(SDF::Name("SMask")));
}

TEST_F(ImageImportTest, PngColorKeyBecomesAOneBitMask) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 9, 9, 9, 1, 2, 3};
    const std::string trns = Chunk("tRNS", std::string("\0\x01\0\x02\0\x03", 6));
    SDF::Obj* const image = Import(Png(rgb, 3, 1, 9, Filters::e_png_rgb, 8, {}, {}, trns));
    const Image mask(image->FindObj(SDF::Name("SMask")));
    ASSERT_NE(nullptr, mask.GetSDFObj());
    EXPECT_EQ(1, mask.GetBitsPerComponent());
    EXPECT_EQ(std::string("\x5F"), Bytes(*mask.GetDecodedData()));
}

TEST_F(ImageImportTest, PaletteAlphaGivesAnIndexedSpaceAndAnEightBitMask) {
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0};
    const std::vector<std::uint8_t> alpha = {0, 200};
    const std::vector<std::uint8_t> indices = {0, 1, 1};
    SDF::Obj* const image =
        Import(Png(indices, 3, 1, 3, Filters::e_png_palette, 8, palette, alpha));
    SDF::Obj* const space = image->FindObj(SDF::Name("ColorSpace"));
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
    EXPECT_EQ(std::string("\x00\xC8\xC8", 3), Bytes(*mask.GetDecodedData()));
    // The transparent pixel of index 0 points at index 255.
    EXPECT_EQ(std::string("\xFF\x01\x01", 3), Bytes(*Image(image).GetDecodedData()));
}

TEST_F(ImageImportTest, FilesThatAreNotImages) {
    EXPECT_EQ("Corrupt Image: Input file is 0 bytes.", CaughtMessage([&] { Import(""); }));
    EXPECT_EQ("The image format is not directly supported on this platform.",
              CaughtMessage([&] { Import("GIF89a"); }));
    EXPECT_NE("", CaughtMessage([&] { Import("\x89PNG\r\n\x1A\n\0\0"); }));
}

TEST_F(ImageImportTest, DecodedTiffRecords) {
    auto Tiff = [] {
        auto image = std::make_unique<Img::Image>();
        image->m_type = Img::Image::e_tiff;
        image->m_width = 8;
        image->m_height = 2;
        image->m_bits_per_component = 1;
        image->m_compression = "CCITT Group 4";
        image->m_decoded = {0xF0, 0x0F};
        return image;
    };
    SDF::Obj* const ccitt = Image::ImportImage(*m_doc, Tiff(), nullptr);
    EXPECT_EQ("CCITTFaxDecode", NameOf(ccitt->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ(std::string("\xF0\x0F"), Bytes(*Image(ccitt).GetDecodedData()));
    SDF::Name raw("RAW");
    SDF::Obj* const stored = Image::ImportImage(*m_doc, Tiff(), &raw);
    EXPECT_EQ(nullptr, stored->FindObj(SDF::Name("Filter")));
}

TEST_F(ImageImportTest, NamedChannelsBecomeAnNChannelSpace) {
    auto image = std::make_unique<Img::Image>();
    image->m_type = Img::Image::e_tiff;
    image->m_width = 1;
    image->m_height = 1;
    image->m_bits_per_component = 16;
    image->m_components = 2;
    image->m_color_type = Img::Image::e_named_channels;
    image->m_channel_names = {"Cyan", "Gold"};
    image->m_channel_colours.resize(2);
    image->m_decoded = {0x12, 0x34, 0x56, 0x78};
    SDF::Obj* const stream = Image::ImportImage(*m_doc, std::move(image), nullptr);
    EXPECT_EQ(8, stream->FindObj(SDF::Name("BitsPerComponent"))->GetNumber());
    EXPECT_EQ(ColorSpace::e_device_n, Image(stream).GetImageColorSpace().GetType());
    EXPECT_EQ(std::string("\x12\x56"), Bytes(*Image(stream).GetDecodedData()));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
