// JPEG 2000 import: the bytes kept, the parameters of the headers, the fixed resolution, and
// files whose headers cannot be read.
#include "Image/JPEG2000Image.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Open;
using TestSupport::CaughtMessage;

// Big-endian, as the lengths in JP2 boxes are. Each cast keeps the low 8 bits of the shifted
// value.
std::string Big32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The JP2 file with a capture-resolution box of 300 per metre added to its header box.
std::string WithResolutionBox(std::string file) {
    // A box starts with its 4-byte length, followed by its type, so the box begins 4 bytes before
    // the name found. The file must contain a jp2h box.
    const std::size_t header = file.find("jp2h") - 4;
    const std::string resolution =
        Big32(18) + "resc" + std::string("\x0B\xB8\0\x01\x0B\xB8\0\x01\0\0", 10);
    // Nests the boxes: 18 bytes of resc (8 of header, 10 of data) inside a res box of 26. The resc
    // data is 3000/1 for each direction with exponents of 0.
    const std::string box =
        Big32(8 + static_cast<std::uint32_t>(resolution.size())) + "res " + resolution;
    // The casts to unsigned come first because char may be signed: a byte of 0x80 or more would
    // otherwise extend its sign over the higher bytes.
    const std::uint32_t length = (static_cast<std::uint8_t>(file[header]) << 24) |
                                 (static_cast<std::uint8_t>(file[header + 1]) << 16) |
                                 (static_cast<std::uint8_t>(file[header + 2]) << 8) |
                                 static_cast<std::uint8_t>(file[header + 3]);
    // Inserted at the end of the jp2h box, as its last child. The length of jp2h must then grow by
    // the same 26 bytes, or a reader would take the new box for one after the header.
    file.insert(header + length, box);
    file.replace(header, 4, Big32(length + static_cast<std::uint32_t>(box.size())));
    return file;
}

TEST(JPEG2000Image, ParametersComeFromTheHeaders) {
    struct Case {
        int components;
        ColorKind kind;
    };
    for (const Case c : {Case{3, ColorKind::RGB}, Case{1, ColorKind::Gray}}) {
        const std::string file = TestFixtures::Jp2(5, 4, c.components);
        ASSERT_FALSE(file.empty()) << "opj_compress did not run";
        // Both files must give the same results: the resolution box changes neither DPI value,
        // which stay at 96, and the encoded data is the file as given, added box included.
        for (const std::string& bytes : {file, WithResolutionBox(file)}) {
            const std::unique_ptr<Image> image = Open(bytes);
            ASSERT_NE(nullptr, image);
            EXPECT_EQ(ImageFormat::JPEG2000, image->GetFormat());
            EXPECT_EQ(c.kind, image->GetColorKind());
            EXPECT_EQ(c.components, image->GetComponentCount());
            EXPECT_EQ(5u, image->GetWidth());
            EXPECT_EQ(4u, image->GetHeight());
            EXPECT_EQ(8, image->GetBitsPerComponent());
            EXPECT_EQ(96, image->GetDPIX());
            EXPECT_EQ(96, image->GetDPIY());
            EXPECT_EQ(bytes, TestFixtures::ReadAll(*image->GetEncodedData()));
        }
        // Lossless: the decoded samples are the ramp.
        const std::string samples = TestFixtures::ReadAll(*Open(file)->GetDecodedData());
        // 5 * 4 pixels make 20 samples per component. The size is asserted first so that reading
        // samples[1] stays in range.
        ASSERT_EQ(20u * c.components, samples.size());
        EXPECT_EQ(static_cast<char>(9), samples[1]);
    }
}

TEST(JPEG2000Image, UnreadableHeadersRaise) {
    const std::string signature("\0\0\0\x0CjP  \r\n\x87\n", 12);
    // The complete signature box is enough to be detected as JPEG 2000, so the failure comes from
    // reading the headers and raises instead of giving a null image.
    EXPECT_EQ("JPEG2000: failed to get image parameters",
              CaughtMessage([&] { Open(signature + "garbage"); }));
}

}  // namespace
}  // namespace Img
}  // namespace qel
