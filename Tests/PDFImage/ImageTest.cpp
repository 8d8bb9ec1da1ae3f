/*
 * Builds small PDFs in memory whose numbered objects are image XObjects or soft mask dictionaries,
 * then checks what Image, GetBackdropColor and GetMatte read from their entries. The fixture opens
 * a fresh document for each set of objects and keeps the earlier ones, since an Image made from
 * one may still be in use. Most tests compare against tables of expected values. The last one
 * writes a whole page to a temporary file and compares Image with the listing of the pdfimages
 * tool.
 */
#include "PDF/Image/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PDF/Color/DeviceRGB.h"
#include "PDF/Image/SoftMaskColors.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// The data is filler of the byte 0x7F, whatever filter the entries name, and Length agrees with
// it. With the default of one byte the stream is shorter than most images here need, so an
// expected data size has to come from the entries and not from the stream.
std::string ImageStream(const std::string& entries, std::size_t size = 1) {
    return "<< /Type /XObject /Subtype /Image " + entries + " /Length " + std::to_string(size) +
           " >>\nstream\n" + std::string(size, '\x7F') + "\nendstream";
}

class ImageTest : public ::testing::Test {
protected:
    // Object 1 is overwritten with a bare catalog, so callers number their own objects from 2.
    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        // Replacing m_doc could otherwise release the document that an Image from an earlier call
        // reads from.
        if (m_doc) {
            m_earlier.push_back(m_doc);
        }
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    // Each call opens a new document with the image as object 2, so Object() afterwards looks in
    // that newest document.
    Image Make(const std::string& entries) {
        Open({{2, ImageStream(entries)}});
        return Image(Object(2));
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    std::vector<RefCountedPtr<SDF::SDFDoc>> m_earlier;
};

// DCTDecode decides the type on either side of FlateDecode, and the ASCII filters give way to the
// compressing filter beside them. The stray 5 in the LZW array does not spoil the result. A name
// must match whole, so FlateDecodeX is e_other, as are a number and a missing Filter.
TEST_F(ImageTest, CompressionFromTheFilters) {
    struct Case {
        std::string filter;
        Image::CompressionType type;
    };
    const Case cases[] = {
        {"/Filter [/FlateDecode /DCTDecode]", Image::e_dct},
        {"/Filter [/DCTDecode /FlateDecode]", Image::e_dct},
        {"/Filter [/ASCII85Decode /FlateDecode]", Image::e_flate},
        {"/Filter [/FlateDecode /RunLengthDecode]", Image::e_rle},
        {"/Filter [/LZWDecode 5 /ASCIIHexDecode]", Image::e_lzw},
        {"/Filter /JBIG2Decode", Image::e_jbig2},
        {"/Filter /CCITTFaxDecode", Image::e_ccitt},
        {"/Filter /JPXDecode", Image::e_jpx},
        {"/Filter /FlateDecodeX", Image::e_other},
        {"/Filter 3", Image::e_other},
        {"", Image::e_other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type, Make(c.filter).GetCompressionType()) << c.filter;
    }
}

// The size is the row length rounded up to whole bytes, times the height. A mask 10 wide has rows
// of 10 bits, so 2 bytes, and 3 rows make 6; its BitsPerComponent of 8 is overruled by 1. A gray
// image without BitsPerComponent also counts as 1 bit, and a negative height gives 0.
TEST_F(ImageTest, SizesBitsAndComponents) {
    struct Case {
        std::string entries;
        std::int32_t bits;
        std::int32_t components;
        std::uint64_t size;
    };
    // The last two rows guard the 64-bit arithmetic. A row of 2147483647 pixels with 4 components
    // of 16 bits takes 17179869176 bytes. Four such rows still fit, while 2147483647 of them
    // exceed 64 bits and the size stays at the maximum instead of wrapping.
    const Case cases[] = {
        {"/Width 10 /Height 3 /ImageMask true /BitsPerComponent 8", 1, 1, 6},
        {"/Width 3 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", 8, 3, 18},
        {"/Width 9 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1", 1, 1, 4},
        {"/Width 9 /Height 2 /ColorSpace /DeviceGray", 1, 1, 4},
        // Unreadable JPEG 2000 data without ColorSpace: the device space of colour kind 0.
        {"/Width 4 /Height 4 /Filter /JPXDecode /BitsPerComponent 16", 8, 3, 48},
        {"/Width 4 /Height -4 /ColorSpace /DeviceGray /BitsPerComponent 8", 8, 1, 0},
        {"/Width 2147483647 /Height 2147483647 /ColorSpace /DeviceCMYK /BitsPerComponent 16", 16, 4,
         std::numeric_limits<std::uint64_t>::max()},
        {"/Width 2147483647 /Height 4 /ColorSpace /DeviceCMYK /BitsPerComponent 16", 16, 4,
         4 * 17179869176ull},
    };
    for (const Case& c : cases) {
        const Image image = Make(c.entries);
        EXPECT_EQ(c.bits, image.GetBitsPerComponent()) << c.entries;
        EXPECT_EQ(c.components, image.GetComponentNum()) << c.entries;
        EXPECT_EQ(c.size, image.GetDataSize()) << c.entries;
    }
    // The image is made inside the lambda too, so the message is caught whether making it or
    // reading the width throws.
    EXPECT_EQ("The dictionary does not contain required key: Width",
              CaughtMessage([&] { Make("/Height 2").GetWidth(); }));
}

TEST_F(ImageTest, EntriesAndIntent) {
    const Image image = Make(
        "/Width 1 /Height 1 /ColorSpace /DeviceRGB /Interpolate true /Decode [1 0 1 0 1 0] "
        "/Mask [0 1 0 1 0 1] /Intent /Perceptual");
    EXPECT_TRUE(image.IsInterpolated());
    EXPECT_FALSE(image.IsImageMask());
    EXPECT_EQ(6u, image.GetDecodeArray()->Size());
    // JPEG 2000 data without ColorSpace keep no Decode.
    EXPECT_EQ(nullptr,
              Make("/Width 1 /Height 1 /Filter /JPXDecode /Decode [1 0 1 0 1 0]").GetDecodeArray());
    // This image belongs to the document opened before the Make call above, and is still readable
    // because m_earlier holds that document.
    EXPECT_TRUE(image.FindMask()->IsArray());
    // A Mask array, which is a colour key, is reported by FindMask alone and does not count as a
    // soft mask.
    EXPECT_EQ(nullptr, image.FindSoftMask());
    EXPECT_EQ(ColorSpace::e_device_rgb, image.GetImageColorSpace().GetType());
    EXPECT_EQ(3, image.GetRenderingIntent());
    struct Case {
        std::string intent;
        std::int32_t value;
    };
    // The intents are numbered 0 to 3, with Perceptual as 3 above. An unknown name gives 4, but a
    // missing entry gives 1, the same as RelativeColorimetric.
    for (const Case& c :
         {Case{"/Intent /AbsoluteColorimetric", 0}, Case{"/Intent /RelativeColorimetric", 1},
          Case{"/Intent /Saturation", 2}, Case{"/Intent /Foo", 4}, Case{"", 1}}) {
        EXPECT_EQ(c.value, Make("/Width 1 /Height 1 " + c.intent).GetRenderingIntent()) << c.intent;
    }
}

TEST_F(ImageTest, MasksAreSetOnlyWhereTheyFit) {
    // All three images are in one document, because the masks are checked below by their object
    // numbers.
    Open({{2, ImageStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")},
          {3, ImageStream("/Width 1 /Height 1 /ImageMask true")},
          {4, ImageStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")}});
    const Image image(Object(2));
    const Image mask(Object(3));
    const Image soft(Object(4));
    // SetMask refuses an image that is not an image mask, and an image mask itself accepts neither
    // a mask nor a soft mask.
    EXPECT_EQ("Bad params", CaughtMessage([&] { image.SetMask(soft); }));
    EXPECT_EQ("Bad params", CaughtMessage([&] { mask.SetMask(mask); }));
    EXPECT_EQ("Bad params", CaughtMessage([&] { mask.SetSoftMask(soft); }));
    // The refused call must not have left an entry behind.
    EXPECT_EQ(nullptr, image.FindMask());
    image.SetMask(mask);
    image.SetSoftMask(soft);
    // The object numbers show that the entries lead to objects 3 and 4 themselves and not to
    // copies.
    EXPECT_EQ(3u, image.FindMask()->GetObjNum());
    EXPECT_EQ(4u, image.FindSoftMask()->GetObjNum());
}

TEST_F(ImageTest, SoftMaskColours) {
    Open({{2, "<< /S /Luminosity >>"},
          {3, "<< /S /Luminosity /BC [0.5] >>"},
          {4, "<< /Matte [0.25 0.5 1] /BC 7 >>"}});
    const ColorSpace rgb(new Color::DeviceRGB(nullptr));
    // The nines are a marker: a reader that returns false must leave them in place, which the
    // check of the first component confirms.
    ColorComponents out(9, 9, 9, 9);
    EXPECT_FALSE(GetBackdropColor(*Object(2), rgb, out));
    // Here BC is the number 7 and not an array, which counts as no backdrop.
    EXPECT_FALSE(GetBackdropColor(*Object(4), rgb, out));
    EXPECT_FALSE(GetMatte(*Object(2), out));
    EXPECT_EQ(9, out.GetAt(0));
    // A backdrop of the wrong size for the group space is zeros.
    ASSERT_TRUE(GetBackdropColor(*Object(3), rgb, out));
    EXPECT_EQ(0, out.GetAt(0));
    // With a default ColorSpace the same array of one number is accepted as it stands, where RGB
    // wanted three.
    ASSERT_TRUE(GetBackdropColor(*Object(3), ColorSpace(), out));
    EXPECT_EQ(0.5, out.GetAt(0));
    ASSERT_TRUE(GetMatte(*Object(4), out));
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 1}),
              (std::vector<double>{out.GetAt(0), out.GetAt(1), out.GetAt(2)}));
}

// The properties agree with those an independent reader lists.
TEST_F(ImageTest, AgreesWithPdfimages) {
    // The shell returns a nonzero status when the tool cannot be found, so the test is skipped and
    // does not fail.
    if (std::system("pdfimages -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
    }
    // The stream sizes are the real data sizes, for example 2 rows of 3 RGB pixels at 3 bytes
    // each, so 18, because another program reads this file.
    const std::string images[] = {
        ImageStream("/Width 3 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", 18),
        ImageStream("/Width 9 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1", 4),
        ImageStream("/Width 10 /Height 3 /ImageMask true", 6),
        ImageStream("/Width 2 /Height 2 /ColorSpace /DeviceCMYK /BitsPerComponent 8 "
                    "/Interpolate true",
                    16),
    };
    std::string content;
    std::string xobjects;
    std::map<std::uint32_t, std::string> objects{{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        objects[10 + i] = images[i];
        xobjects += "/Im" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
        // Each image is drawn once and in order, so that row i of the listing can be paired with
        // object 10 + i.
        content += "q 10 0 0 10 0 0 cm /Im" + std::to_string(i) + " Do Q ";
    }
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << " +
                 xobjects + ">> >> /Contents 4 0 R >>";
    objects[4] =
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    const std::string bytes = TestSupport::MakePdf(objects, "/Root 1 0 R");
    // mkstemp writes the chosen name over the X characters, so this must be a writable array.
    char path[] = "/tmp/pdfimage-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    close(fd);
    const std::string command = std::string("pdfimages -list ") + path + " 2>/dev/null";
    FILE* const pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string listing;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        listing.append(buffer, n);
    }
    // pclose waits for pdfimages to end, so the file is removed only after it has been read.
    pclose(pipe);
    unlink(path);
    // Open() is not used here, as it would replace object 1 with a catalog that has no Pages.
    m_doc = TestSupport::OpenDoc(bytes, false);
    // Lines after the two heading lines: page num type width height color comp bpc enc interp.
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    for (std::uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(static_cast<bool>(std::getline(lines, line))) << listing;
        std::istringstream fields(line);
        std::string page, num, type, color, enc, interp;
        int width = 0, height = 0, comp = 0, bpc = 0;
        // Any columns after interp are left unread.
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp;
        const Image image(m_doc->GetEntryOrNull(10 + i));
        EXPECT_EQ(image.GetWidth(), width) << line;
        EXPECT_EQ(image.GetHeight(), height) << line;
        EXPECT_EQ(image.GetComponentNum(), comp) << line;
        EXPECT_EQ(image.GetBitsPerComponent(), bpc) << line;
        // pdfimages calls an image mask a stencil.
        EXPECT_EQ(image.IsImageMask() ? "stencil" : "image", type) << line;
        EXPECT_EQ(image.IsInterpolated() ? "yes" : "no", interp) << line;
        // The streams have no Filter, which pdfimages lists as the encoding "image" and Image
        // reports as e_other.
        EXPECT_EQ("image", enc) << line;
        EXPECT_EQ(Image::e_other, image.GetCompressionType());
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
