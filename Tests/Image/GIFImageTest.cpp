// GIF import: the first frame on the logical screen, transparency, interlacing and damaged
// files.
#include "Image/GIFImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::GifFrame;
using TestFixtures::Open;
using TestSupport::CaughtMessage;

// Frames name these entries by index, and the expected samples are the same numbers in hex: entry
// 0, 10 20 30, reads back as 0A 14 1E.
const std::vector<GifColorType> kColours = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {0, 0, 0}};

std::string Samples(const Image& image) {
    return TestFixtures::ReadAll(*image.GetDecodedData());
}

TEST(GIFImage, AnOpaqueFirstFrameGivesRGB) {
    const GifFrame first{0, 0, 2, 1, {0, 1}};
    // Both pixels use entry 2, so a decoder that went on to this frame would give 46 50 5A twice
    // instead of entries 0 and 1.
    const GifFrame second{0, 0, 2, 1, {2, 2}};
    const std::string file = TestFixtures::Gif(2, 1, kColours, {first, second});
    const std::unique_ptr<Image> image = Open(file);
    EXPECT_EQ(ImageFormat::GIF, image->GetFormat());
    EXPECT_EQ(ColorKind::RGB, image->GetColorKind());
    EXPECT_EQ(3, image->GetComponentCount());
    EXPECT_EQ(8, image->GetBitsPerComponent());
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(96, image->GetDPIX());
    EXPECT_EQ(96, image->GetDPIY());
    EXPECT_EQ(std::string("\x0A\x14\x1E\x28\x32\x3C"), Samples(*image));
    // The encoded data is the whole file, the second frame included.
    EXPECT_EQ(file, TestFixtures::ReadAll(*image->GetEncodedData()));
}

TEST(GIFImage, TransparencyGivesRGBA) {
    // A transparent index, and a frame that leaves part of the screen uncovered.
    GifFrame keyed{0, 0, 2, 1, {0, 1}};
    // The pixel of index 1 comes out as four zero bytes; its table colour 40 50 60 is not kept
    // under a zero alpha.
    keyed.transparent = 1;
    const std::unique_ptr<Image> image = Open(TestFixtures::Gif(2, 1, kColours, {keyed}));
    EXPECT_EQ(4, image->GetComponentCount());
    EXPECT_TRUE(image->HasAlpha());
    EXPECT_EQ(std::string("\x0A\x14\x1E\xFF\0\0\0\0", 8), Samples(*image));

    // No index is transparent here: the single pixel at (1, 1) leaves three of the four screen
    // pixels bare, which gives twelve zero bytes before 46 50 5A FF.
    const std::unique_ptr<Image> small =
        Open(TestFixtures::Gif(2, 2, kColours, {GifFrame{1, 1, 1, 1, {2}}}));
    EXPECT_EQ(2u, small->GetWidth());
    EXPECT_EQ(std::string("\0\0\0\0\0\0\0\0\0\0\0\0\x46\x50\x5A\xFF", 16), Samples(*small));
}

TEST(GIFImage, InterlacedFramesGiveTheRowsInOrder) {
    // Neighbouring rows differ, so a wrong order shows. Ten rows put at least one in each
    // interlace pass: 0 8, then 4, then 2 6, then the odd rows.
    std::vector<GifPixelType> indices;
    for (int y = 0; y < 10; ++y) {
        indices.push_back(static_cast<GifPixelType>(y % 3));
    }
    GifFrame plain{0, 0, 1, 10, indices};
    GifFrame interlaced = plain;
    interlaced.interlaced = true;
    EXPECT_EQ(Samples(*Open(TestFixtures::Gif(1, 10, kColours, {plain}))),
              Samples(*Open(TestFixtures::Gif(1, 10, kColours, {interlaced}))));
}

TEST(GIFImage, DamagedFilesRaise) {
    const std::string file =
        TestFixtures::Gif(4, 4, kColours, {GifFrame{0, 0, 4, 4, std::vector<GifPixelType>(16, 1)}});
    // A frame of 65535 x 65535 pixels needs a canvas larger than the decoder allocates.
    const std::string huge = TestFixtures::Gif(
        65535, 65535, kColours, {GifFrame{0, 0, 4, 4, std::vector<GifPixelType>(16, 1)}});
    // In turn: the signature alone, a file without its last 8 bytes, and one that ends after the
    // 13 bytes of signature and screen descriptor, before the colour table.
    for (const std::string& bytes :
         {std::string("GIF89a"), file.substr(0, file.size() - 8), file.substr(0, 13), huge}) {
        EXPECT_EQ("GIF decoding failed!", CaughtMessage([&] { Open(bytes); }));
    }
}

}  // namespace
}  // namespace Img
}  // namespace qel
