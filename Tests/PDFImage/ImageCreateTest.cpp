// Image XObjects from raw samples: the encoder each hint chooses, the dictionaries, masks from
// pixels, data already encoded, and encoders that give up after reading some rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "PDF/Image/Image.h"
#include "PDF/Image/Private/ImageEncoders.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// Hints from a text of names (/Name) and numbers.
std::unique_ptr<SDF::Obj> Hints(const std::string& text, bool as_array = true) {
    // Tokens are split at white space. With as_array false only the first token counts, and it
    // becomes a bare name without its slash; an array keeps every token in order.
    std::istringstream tokens(text);
    std::string token;
    if (!as_array) {
        tokens >> token;
        return std::make_unique<SDF::Name>(token.substr(1).c_str());
    }
    auto array = std::make_unique<SDF::Array>();
    while (tokens >> token) {
        // Extraction never yields an empty token, so the first character can be read. Whatever
        // does not start with a slash must be a number, since std::stod throws on other text.
        if (token[0] == '/') {
            array->PushBackName(token.c_str() + 1, static_cast<std::uint32_t>(token.size() - 1));
        } else {
            array->PushBackNumber(std::stod(token));
        }
    }
    return array;
}

// Reads the filter to its end. The result of Get stays an int so that -1, the end, differs from
// every value a byte can have.
std::string Bytes(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    for (int c = reader.Get(); c != -1; c = reader.Get()) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// An absent entry, or one that is not a name, gives an empty string, so a test can expect "" for a
// missing Filter without a null check.
std::string NameOf(SDF::Obj* obj) {
    return obj != nullptr && obj->IsName() ? obj->GetName() : std::string();
}

// Each test gets a new document of its own. Space builds a colour space, Make stores samples as an
// image in that document, and the tests then read the resulting dictionary and stream.
class ImageCreateTest : public ::testing::Test {
protected:
    // Any family other than Gray, RGB and Indexed falls through to Lab, so a misspelt name in a
    // test gives Lab and no error.
    ColorSpace Space(const std::string& family) {
        if (family == "Gray") {
            return ColorSpace::CreateDeviceGray();
        }
        if (family == "RGB") {
            return ColorSpace::CreateDeviceRGB();
        }
        SDF::Obj* const array = m_doc->CreateIndirectArray();
        if (family == "Indexed") {
            array->PushBackName("Indexed", 7);
            array->PushBackName("DeviceRGB", 9);
            // The highest index is 1, so the palette below holds two colours of three bytes each,
            // black and white.
            array->PushBackNumber(1);
            const std::uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
            array->PushBackString(palette, 6);
        } else {
            array->PushBackName("Lab", 3);
            // PutArray returns the new array, so the first number goes in at once; the other two
            // need the array looked up again. Together they are 0.95, 1 and 1.09, and PDF requires
            // the middle one to be 1.
            array->PushBackDict()->PutArray("WhitePoint")->PushBackNumber(0.95);
            SDF::Obj* const white = array->GetAt(1)->FindObj(SDF::Name("WhitePoint"));
            white->PushBackNumber(1);
            white->PushBackNumber(1.09);
        }
        return ColorSpace(array);
    }

    SDF::Obj* Make(const std::vector<std::uint8_t>& samples, std::int32_t width,
                   std::int32_t height, std::int32_t bpc, const ColorSpace& space,
                   SDF::Obj* hints) {
        return Image::Create(*m_doc, samples.data(), samples.size(), width, height, bpc, space,
                             hints)
            .GetSDFObj();
    }

    RefCountedPtr<SDF::SDFLinarDoc> m_doc = SDF::SDFDoc::CreateNew();
};

// A 4 × 4 image of `components` 8-bit samples a pixel in a gradient (JPEG keeps it close).
std::vector<std::uint8_t> Gradient(std::int32_t components, std::int32_t bytes_per_sample = 1) {
    std::vector<std::uint8_t> samples;
    // The values rise by 3 and wrap at a byte: 48 samples of 8-bit RGB end at 141, while the 96
    // bytes of 16-bit RGB wrap at i = 86, where 258 becomes 2.
    for (int i = 0; i < 16 * components * bytes_per_sample; ++i) {
        samples.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return samples;
}

TEST_F(ImageCreateTest, HintsChooseTheEncoder) {
    struct Case {
        const char* hints;
        bool array;
        const char* space;
        std::int32_t bpc;
        // An empty text stands for an image without a Filter entry, which is how raw storage
        // shows.
        const char* filter;
        // The second byte of the zlib header: 01 level 0, 9C the default, DA level 9.
        int zlib_level_byte;
    };
    // The rows pin the fallbacks as well as the plain choices. JPEG asked for with 16-bit or Lab
    // samples ends as Flate, as does JPEG2000 with an Indexed space, and JBIG2 with 8-bit gray
    // ends as JPEG. The form of the hints matters too: a bare /Flate leaves 8-bit RGB as JPEG,
    // while an array that starts with it selects Flate.
    const Case cases[] = {
        {"", true, "RGB", 8, "DCTDecode", 0},
        {"", true, "Indexed", 8, "FlateDecode", 0xDA},
        {"", true, "Gray", 1, "FlateDecode", 0xDA},
        {"/Flate /Level 0", true, "RGB", 8, "FlateDecode", 0x01},
        {"/Flate /Level 3 /Extra 1", true, "RGB", 8, "FlateDecode", 0x9C},
        {"/Flate", false, "RGB", 8, "DCTDecode", 0},
        {"/JPEG /Quality 90", true, "RGB", 16, "FlateDecode", 0xDA},
        {"/JPEG /Quality 90", true, "RGB", 8, "DCTDecode", 0},
        {"/JPEG", true, "Lab", 8, "FlateDecode", 0xDA},
        {"/JBIG2", false, "Gray", 8, "DCTDecode", 0},
        {"/JP2", true, "RGB", 8, "JPXDecode", 0},
        {"/JPEG2000", true, "Indexed", 8, "FlateDecode", 0xDA},
        {"/RAW", false, "RGB", 8, "", 0},
        {"/RAW", true, "Gray", 1, "", 0},
        {"/Unknown", true, "Gray", 1, "FlateDecode", 0xDA},
    };
    for (const Case& c : cases) {
        const ColorSpace space = Space(c.space);
        const std::int32_t components = space.GetComponentNum();
        // At 1 bit a row of 4 pixels still fills a whole byte, so 4 rows take 4 bytes. For 8 and
        // 16 bits, bpc / 8 gives 1 or 2 bytes a sample.
        const std::vector<std::uint8_t> samples =
            c.bpc == 1 ? std::vector<std::uint8_t>(4, 0x5A) : Gradient(components, c.bpc / 8);
        // An empty text becomes a null pointer, not an empty array, so the first three rows test a
        // call without hints.
        std::unique_ptr<SDF::Obj> hints = *c.hints != 0 ? Hints(c.hints, c.array) : nullptr;
        SDF::Obj* const image = Make(samples, 4, 4, c.bpc, space, hints.get());
        SCOPED_TRACE(std::string(c.hints) + " " + c.space);
        EXPECT_EQ(c.filter, NameOf(image->FindObj(SDF::Name("Filter"))));
        EXPECT_EQ("Image", NameOf(image->FindObj(SDF::Name("Subtype"))));
        EXPECT_EQ(c.bpc, image->FindObj(SDF::Name("BitsPerComponent"))->GetNumber());
        // The undecoded bytes are needed here because the level shows only in the zlib header at
        // their start. A zero in the table skips this check.
        const std::string raw = Bytes(*image->GetRawStream(false));
        if (c.zlib_level_byte != 0) {
            ASSERT_GE(raw.size(), 2u);
            EXPECT_EQ(c.zlib_level_byte, static_cast<std::uint8_t>(raw[1]));
        }
        // JPEG is lossy, so its samples are not compared. Each other encoder, JPEG 2000 included,
        // has to give back the exact bytes.
        if (std::strcmp(c.filter, "DCTDecode") != 0) {
            EXPECT_EQ(std::string(samples.begin(), samples.end()),
                      Bytes(*Image(image).GetDecodedData()));
        }
    }
}

TEST_F(ImageCreateTest, JBIG2QueuesTheImageAndKeepsItsOptions) {
    // The text mixes a fraction, a name without a value and a later option: 3.7 has to come out as
    // 3, and /Other must not stop /Threshold from being read.
    const std::unique_ptr<SDF::Obj> hints = Hints("/JBIG2 /SharePages 3.7 /Other /Threshold 0.6");
    SDF::Obj* const image = Make(std::vector<std::uint8_t>(4, 0xF0), 4, 4, 1,
                                 ColorSpace::CreateDeviceGray(), hints.get());
    EXPECT_EQ("FlateDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    const SDF::SDFDoc::JBIG2Queue& queue = m_doc->GetJBIG2Queue();
    // The queue must hold this one object number and nothing else, while the stream itself is
    // stored as Flate.
    EXPECT_EQ(std::vector<std::uint32_t>{image->GetObjNum()}, queue.m_images);
    EXPECT_EQ(3, queue.m_share_pages);
    EXPECT_DOUBLE_EQ(0.6, queue.m_threshold);
}

TEST_F(ImageCreateTest, CCITTWritesItsDecodeParms) {
    const std::unique_ptr<SDF::Obj> hints = Hints("/CCITT");
    SDF::Obj* const image = Make(std::vector<std::uint8_t>(8, 0x0F), 8, 8, 1,
                                 ColorSpace::CreateDeviceGray(), hints.get());
    EXPECT_EQ("CCITTFaxDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    SDF::Obj* const parms = image->FindObj(SDF::Name("DecodeParms"));
    // A negative K means Group 4 coding in PDF. The decoded bytes below must equal the input, so
    // BlackIs1 has to match the polarity the encoder used.
    EXPECT_EQ(-1, parms->FindObj(SDF::Name("K"))->GetNumber());
    EXPECT_TRUE(parms->FindObj(SDF::Name("BlackIs1"))->GetBool());
    EXPECT_EQ(8, parms->FindObj(SDF::Name("Columns"))->GetNumber());
    EXPECT_EQ(std::string(8, '\x0F'), Bytes(*Image(image).GetDecodedData()));
}

TEST_F(ImageCreateTest, TempPNGOfTwoColoursIsAOneBitPalette) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 16; ++i) {
        // Every third pixel from the first has red 200 and the others 10, with green and blue
        // fixed, so exactly two colours occur and one bit is enough for an index.
        const std::uint8_t v = i % 3 == 0 ? 200 : 10;
        samples.insert(samples.end(), {v, 20, 30});
    }
    const std::unique_ptr<SDF::Obj> hints = Hints("/TMPPNG");
    SDF::Obj* const image = Make(samples, 4, 4, 8, Space("RGB"), hints.get());
    EXPECT_EQ("PNGCompress", NameOf(image->FindObj(SDF::Name("Filter"))));
    const std::string png = Bytes(*image->GetRawStream(false));
    // A PNG starts with 8 signature bytes and the 4 length bytes of its first chunk, so the chunk
    // type is at 12, width at 16, height at 20, bit depth at 24 and colour type at 25. Reading up
    // to 25 needs 26 bytes.
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ("IHDR", png.substr(12, 4));
    EXPECT_EQ(1, png[24]);  // bit depth
    EXPECT_EQ(3, png[25]);  // palette
}

TEST(PaletteReduceTest, IndicesInOrderOfFirstAppearance) {
    std::vector<std::uint8_t> rgb;
    // The five pixels have reds 0, 1, 2, 0, 1. Their indices, packed two to a byte with a zero in
    // the unused half, are 01 20 10. The palette is filled up to 16 entries of 3 bytes, hence 48.
    for (int i = 0; i < 5; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i % 3), 0, 0});
    }
    const ImageCreation::PaletteImage reduced = ImageCreation::PaletteReduce(rgb, 5, 1);
    EXPECT_EQ(4, reduced.bits);
    EXPECT_EQ(48u, reduced.palette.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0x01, 0x20, 0x10}), reduced.samples);
    std::vector<std::uint8_t> many;
    // At i = 256 red wraps to 0 but green becomes 1, so all 257 colours differ. That is one more
    // than an 8-bit index can address, and 0 bits reports that no palette was made.
    for (int i = 0; i < 257; ++i) {
        many.insert(many.end(),
                    {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 0});
    }
    EXPECT_EQ(0, ImageCreation::PaletteReduce(many, 257, 1).bits);
}

TEST_F(ImageCreateTest, BadArguments) {
    // One argument at a time is spoiled: the width, the bits per component, the colour space, and
    // last the width of a pixel mask.
    const std::vector<std::uint8_t> samples(16, 0);
    EXPECT_EQ("Invalid Arguments",
              CaughtMessage([&] { Make(samples, 0, 4, 8, Space("Gray"), nullptr); }));
    EXPECT_EQ("Invalid Arguments",
              CaughtMessage([&] { Make(samples, 4, 4, 0, Space("Gray"), nullptr); }));
    EXPECT_EQ("NULL ColorSpace",
              CaughtMessage([&] { Make(samples, 4, 4, 8, ColorSpace(), nullptr); }));
    EXPECT_EQ("Invalid Arguments", CaughtMessage([&] {
                  Image::CreateMaskFromPixels(*m_doc, samples.data(), nullptr, 0, 0, 1);
              }));
}

TEST_F(ImageCreateTest, EncodedDataIsStoredUnchanged) {
    const std::string data = "\x01\x02\x03";
    for (const std::int32_t format : {4, 5}) {
        // The input and its reader are built anew for each format because storing the image reads
        // them to the end.
        Filters::ExtBufInputFilter input(reinterpret_cast<const std::uint8_t*>(data.data()), 3);
        Filters::FilterReader reader(&input);
        SDF::Obj* const image =
            Image::CreateFromEncodedData(*m_doc, reader, 8, 2, 1, Space("Gray"), format)
                .GetSDFObj();
        EXPECT_EQ("CCITTFaxDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
        SDF::Obj* const parms = image->FindObj(SDF::Name("DecodeParms"));
        // Format 4 is written with K 0 and format 5 with K -1. The bytes are only copied, so they
        // need not form a real fax image.
        EXPECT_EQ(format == 4 ? 0 : -1, parms->FindObj(SDF::Name("K"))->GetNumber());
        EXPECT_EQ(nullptr, parms->FindObj(SDF::Name("BlackIs1")));
        EXPECT_EQ(data, Bytes(*image->GetRawStream(false)));
    }
}

TEST_F(ImageCreateTest, MaskFromPixels) {
    // Second bytes 1, 0, 5 then 0: bits 1 0 1 0, padded with 1s.
    const std::vector<std::uint8_t> pixels = {0, 1, 0, 0, 9, 0, 9, 9, 0, 5, 0, 0, 7, 0, 7, 7};
    const Image mask = Image::CreateMaskFromPixels(*m_doc, pixels.data(), nullptr, 0, 4, 1);
    EXPECT_TRUE(mask.IsImageMask());
    EXPECT_EQ(nullptr, mask.GetSDFObj()->FindObj(SDF::Name("ColorSpace")));
    EXPECT_EQ("FlateDecode", NameOf(mask.GetSDFObj()->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ(std::string("\xAF", 1), Bytes(*mask.GetDecodedData()));
    // The same pixels with 2 in place of 0 give an ordinary DeviceGray image instead of a stencil
    // mask.
    const Image gray = Image::CreateMaskFromPixels(*m_doc, pixels.data(), nullptr, 2, 4, 1);
    EXPECT_FALSE(gray.IsImageMask());
    EXPECT_EQ("DeviceGray", NameOf(gray.GetSDFObj()->FindObj(SDF::Name("ColorSpace"))));
}

TEST_F(ImageCreateTest, ColorSpaceWithoutTheEntry) {
    SDF::Obj* const image = Make(std::vector<std::uint8_t>(4, 0), 4, 4, 1, Space("Gray"), nullptr);
    // Without the entry, a 1-bit image counts as DeviceGray. Raising the depth to 8 on the same
    // dictionary makes the lookup throw instead.
    image->Erase(SDF::Name("ColorSpace"));
    EXPECT_EQ(ColorSpace::e_device_gray, Image(image).GetImageColorSpace().GetType());
    image->PutNumber("BitsPerComponent", 8);
    EXPECT_EQ("Bad cs", CaughtMessage([&] { Image(image).GetImageColorSpace(); }));
}

// A filter chain that cannot seek: the Flate decoding of the samples.
struct UnseekableSamples {
    UnseekableSamples(SDF::SDFDoc& doc, const std::vector<std::uint8_t>& samples) {
        stream =
            doc.CreateIndirectStream(samples.data(), samples.size(),
                                     std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096));
        decoded = stream->GetDecodedStream();
        // The reader holds a plain pointer to the decoded filter, so the filter must exist first
        // and last longer. Members are destroyed in reverse order, which ends the reader before
        // the filter.
        reader.AttachFilter(decoded.get());
    }
    SDF::Obj* stream;
    std::unique_ptr<Filters::Filter> decoded;
    Filters::FilterReader reader;
};

TEST_F(ImageCreateTest, AnEncoderThatGivesUpLeavesEveryRowToTheNext) {
    const std::vector<std::uint8_t> samples = Gradient(3);
    UnseekableSamples source(*m_doc, samples);
    // Were the chain able to seek, rewinding would prove nothing about keeping the rows already
    // read.
    ASSERT_FALSE(source.decoded->CanSeek());
    ImageCreation::RewindableSamples rows(source.reader, samples.size());
    ASSERT_TRUE(rows.CanRewind());
    // An encoder that reads two of the four rows and fails.
    std::uint8_t half[24];
    // A row is 4 pixels of 3 bytes, so 24 bytes are two rows. The next Rewind has to start at the
    // first row again.
    ASSERT_EQ(24u, rows.Rewind().Read(half, sizeof half));
    Filters::FilterReader& again = rows.Rewind();
    // The buffer has one byte more than the 48 expected, so a source that delivers too much shows
    // up in the count. The spare byte is dropped before the comparison.
    std::vector<std::uint8_t> all(samples.size() + 1);
    EXPECT_EQ(samples.size(), again.Read(all.data(), static_cast<std::uint32_t>(all.size())));
    all.pop_back();
    EXPECT_EQ(samples, all);
}

TEST_F(ImageCreateTest, UnseekableSamplesStillMakeAJPEG) {
    const std::vector<std::uint8_t> samples = Gradient(3);
    UnseekableSamples source(*m_doc, samples);
    SDF::Obj* const image =
        IMPL_QEL_ImageCreate(*m_doc, source.reader, 4, 4, 8, Space("RGB"), nullptr);
    EXPECT_EQ("DCTDecode", NameOf(image->FindObj(SDF::Name("Filter"))));
    // Only the size, 4 × 4 × 3 = 48, is compared, because JPEG changes the values.
    EXPECT_EQ(samples.size(), Bytes(*Image(image).GetDecodedData()).size());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
