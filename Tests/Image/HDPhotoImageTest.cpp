#include "Image/HDPhotoImage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Image/Image.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Image/TIFFFixtures.h"

namespace qel {
namespace Img {
namespace {

// An HD Photo file that JxrEncApp makes losslessly in pixel format `format` (its -c number) of
// a binary PPM of `width` by `height` pixels; empty when the tool fails.
std::string HDPhoto(int width, int height, const std::string& rgb, int format) {
    const std::string base = TestFixtures::TiffTempPath();
    const std::string source = base + ".ppm";
    const std::string target = base + ".jxr";
    {
        std::ofstream out(source, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n" << rgb;
    }
    const std::string command = "JxrEncApp -i '" + source + "' -o '" + target + "' -c " +
                                std::to_string(format) + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    const std::string file = TestFixtures::ReadFile(target);
    std::remove(source.c_str());
    std::remove(target.c_str());
    return status == 0 ? file : std::string();
}

TEST(HDPhotoImage, PixelFormatsBecomeByteSamples) {
    const std::string two_pixels("\x0A\x14\x1E\xC8\x64\x32", 6);
    const struct {
        const char* name;
        int format;
        std::string rgb;
        std::string samples;
    } cases[] = {
        {"24bppRGB", 9, two_pixels, two_pixels},
        {"24bppBGR in R, G, B order", 0, two_pixels, two_pixels},
        // One pixel: jxrlib's own tools (JxrEncApp and JxrDecApp) bring the green of the
        // second pixel of this format out as its blue.
        {"32bppBGR without its padding", 34, "\x0A\x14\x1E", "\x0A\x14\x1E"},
        {"16bppBGR565 with every bit set", 30, "\xFF\xFF\xFF\xFF\xFF\xFF",
         "\xF8\xFC\xF8\xF8\xFC\xF8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = static_cast<int>(c.rgb.size() / 3);
        const std::string file = HDPhoto(width, 1, c.rgb, c.format);
        ASSERT_FALSE(file.empty()) << "JxrEncApp did not run";
        const std::unique_ptr<Image> image = TestFixtures::Open(file);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(ImageFormat::HDPhoto, image->GetFormat());
        EXPECT_EQ(ColorKind::RGB, image->GetColorKind());
        EXPECT_EQ(3, image->GetComponentCount());
        EXPECT_EQ(8, image->GetBitsPerComponent());
        EXPECT_EQ(static_cast<std::uint32_t>(width), image->GetWidth());
        EXPECT_FALSE(image->HasAlpha());
        EXPECT_EQ(c.samples, TestFixtures::ReadAll(*image->GetDecodedData()));
        EXPECT_EQ(file, TestFixtures::ReadAll(*image->GetEncodedData()));
        EXPECT_THROW(image->GetICCProfile(), Common::Exception);
    }
}

TEST(HDPhotoImage, FilesJxrlibDoesNotTakeRaise) {
    const Common::Exception e =
        Testing::Raised([] { TestFixtures::Open(std::string("II\xBC\x01\0\0\0\0", 8)); });
    EXPECT_STREQ("Failed to attach stream to decoder\n", e.GetMessage());
    EXPECT_EQ("HDPhotoImage", e.GetFunction());
}

}  // namespace
}  // namespace Img
}  // namespace qel
