/*
 * Checks the HD Photo import end to end: tiny files go through Image::Create, and the samples,
 * colour kind, profile or raised exception are compared with values worked out by hand. The files
 * come from the JxrEncApp tool or from EncodeHDPhoto. The frame and damage tests take such a file
 * apart with ReadHDPhotoDirectory, change or reorder its parts and join them again with
 * WriteHDPhoto. Ramp and DamagedRamp supply the directories for the tests of broken codestreams.
 * One test installs a process-wide Little CMS handler and has to remove it again before it ends.
 */
#include "Image/HDPhotoImage.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Image/Image.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Image/HDPhotoFixtures.h"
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
        // The block closes the stream, which flushes the pixels to disk before the tool reads
        // them.
        std::ofstream out(source, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n" << rgb;
    }
    // The single quotes keep a temporary path with spaces in one argument, and the redirection
    // keeps the tool's prints out of the test output.
    const std::string command = "JxrEncApp -i '" + source + "' -o '" + target + "' -c " +
                                std::to_string(format) + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The result is read before both files are removed, and they are removed whether or not the
    // tool succeeded. A partial file of a failed run is dropped by the status check, so callers
    // need to test for emptiness only.
    const std::string file = TestFixtures::ReadFile(target);
    std::remove(source.c_str());
    std::remove(target.c_str());
    return status == 0 ? file : std::string();
}

TEST(HDPhotoImage, PixelFormatsBecomeByteSamples) {
    // The pixels are (10, 20, 30) and (200, 100, 50): the three channels differ, so a swap of red
    // and blue can't pass unnoticed.
    const std::string two_pixels("\x0A\x14\x1E\xC8\x64\x32", 6);
    // The 565 case shows how narrow channels widen: they are shifted up and the low bits stay
    // zero. Five set bits give 31 << 3 = 0xF8 and six give 63 << 2 = 0xFC, so full white doesn't
    // come back as 0xFF.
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
        // Three bytes make a pixel, so the width follows from the input: six bytes give 2 and
        // three give 1.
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
        // The encoded data has to be the input file byte for byte, not a new encoding of the
        // pixels.
        EXPECT_EQ(file, TestFixtures::ReadAll(*image->GetEncodedData()));
        EXPECT_THROW(image->GetICCProfile(), Common::Exception);
    }
}

TEST(HDPhotoImage, FilesJxrlibDoesNotTakeRaise) {
    // The explicit length 8 keeps the zero bytes, at which a plain C string would end. The file is
    // a bare header: the signature and a directory offset of 0, with no directory behind it.
    const Common::Exception e =
        Testing::Raised([] { TestFixtures::Open(std::string("II\xBC\x01\0\0\0\0", 8)); });
    EXPECT_STREQ("Failed to attach stream to decoder\n", e.GetMessage());
    EXPECT_EQ("HDPhotoImage", e.GetFunction());
}

// Little-endian 16-bit samples.
std::string Samples16(std::initializer_list<std::uint16_t> values) {
    // The low byte comes first, so 0x3C00 becomes 00 3C.
    std::string bytes;
    for (const std::uint16_t v : values) {
        bytes += TestFixtures::HDPhotoLittleBytes(v, 2);
    }
    return bytes;
}

// Big-endian 16-bit samples, as the image gives them.
std::string BigSamples16(std::initializer_list<std::uint16_t> values) {
    std::string bytes;
    // The high byte comes first, so 0x1FFF becomes 1F FF.
    for (const std::uint16_t v : values) {
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v & 0xFF);
    }
    return bytes;
}

// The bytes of an RGB profile with a linear tone curve (sRGB's primaries), or of sRGB itself.
std::string RgbProfile(bool linear) {
    // The profile is built in a context of its own, which is deleted last because the profile and
    // the curve belong to it.
    const cmsContext context = cmsCreateContext(nullptr, nullptr);
    cmsHPROFILE profile = nullptr;
    if (linear) {
        // A gamma of 1.0 is the linear curve. All three channels share the one curve, so it is
        // freed once, after the profile has taken its own copy.
        cmsToneCurve* const curve = cmsBuildGamma(context, 1.0);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        profile = cmsCreateRGBProfileTHR(context, &white, &primaries, curves);
        cmsFreeToneCurve(curve);
    } else {
        profile = cmsCreate_sRGBProfileTHR(context);
    }
    cmsUInt32Number size = 0;
    // The first call has no buffer and only reports the size; the second fills a string of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsDeleteContext(context);
    return bytes;
}

// Floating-point input is scaled so that 1.0 becomes 255. For the RGBE pixel the shared exponent
// 0x81 gives a factor of 2, and 0x80 / 256 × 2 = 1.0, hence 0xFF.
TEST(HDPhotoImage, EncodedFormatsBecomeTheirNormalisedSamples) {
    const struct {
        const char* name;
        // The cases leave out the profile, so it is empty and EncodeHDPhoto embeds none.
        TestFixtures::HDPhotoSource source;
        ColorKind kind;
        // The alpha counts as a component: 32bppPBGRA expects 4 although its kind is RGB, and six
        // channels with alpha expect 5, four of CMYK and the alpha.
        std::uint32_t components;
        std::uint32_t bpc;
        bool alpha;
        // Premultiplied colour is divided by its alpha. With alpha 0x55 = 85, blue 0x11 gives 17 ×
        // 255 / 85 = 51 = 0x33 and green 0x22 gives 0x66, written in R, G, B order. In 16 bits,
        // 0x1000 with alpha 0x8000 gives 4096 × 65535 / 32768 = 8191.875, which is cut to 0x1FFF
        // and not rounded up.
        std::string samples;
    } cases[] = {
        {"48bppRGBHalf: 1.0 is 255",
         {0x3B, 1, 1, Samples16({0x3C00, 0, 0x3C00})},
         ColorKind::RGB,
         3,
         8,
         false,
         std::string("\xFF\x00\xFF", 3)},
        {"32bppRGBE",
         {0x3D, 1, 1, std::string("\x80\x00\x80\x81", 4)},
         ColorKind::RGB,
         3,
         8,
         false,
         std::string("\xFF\x00\xFF", 3)},
        {"32bppPBGRA: the colour divided by the alpha",
         {0x10, 1, 1, std::string("\x11\x22\x00\x55", 4)},
         ColorKind::RGB,
         4,
         8,
         true,
         std::string("\x00\x66\x33\x55", 4)},
        {"64bppPRGBA: 16-bit big-endian",
         {0x17, 1, 1, Samples16({0x1000, 0x2000, 0, 0x8000})},
         ColorKind::RGB,
         4,
         16,
         true,
         BigSamples16({0x1FFF, 0x3FFF, 0, 0x8000})},
        {"six channels: the first four are CMYK",
         {0x23, 1, 1, "\x0A\x14\x1E\x28\x32\x3C"},
         ColorKind::CMYK,
         4,
         8,
         false,
         "\x0A\x14\x1E\x28"},
        {"six channels and alpha: the first four and the alpha",
         {0x31, 1, 1, "\x0A\x14\x1E\x28\x32\x3C\x80"},
         ColorKind::CMYK,
         5,
         8,
         true,
         "\x0A\x14\x1E\x28\x80"},
        {"three channels are RGB",
         {0x20, 1, 1, "\x0A\x14\x1E"},
         ColorKind::RGB,
         3,
         8,
         false,
         "\x0A\x14\x1E"},
        {"three channels and alpha are RGB",
         {0x2E, 1, 1, "\x0A\x14\x1E\x80"},
         ColorKind::RGB,
         4,
         8,
         true,
         "\x0A\x14\x1E\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = TestFixtures::EncodeHDPhoto(c.source);
        ASSERT_FALSE(file.empty()) << "jxrlib did not encode";
        const std::unique_ptr<Image> image = TestFixtures::Open(file);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.kind, image->GetColorKind());
        EXPECT_EQ(c.components, image->GetComponentCount());
        EXPECT_EQ(c.bpc, image->GetBitsPerComponent());
        EXPECT_EQ(c.alpha, image->HasAlpha());
        // An exact comparison is possible because the encoder is set to lossless.
        EXPECT_EQ(c.samples, TestFixtures::ReadAll(*image->GetDecodedData()));
    }
}

// The image of `file` with the profile `replacement` as the second input (none when empty).
std::unique_ptr<Image> OpenWithProfile(const std::string& file, const std::string& replacement) {
    FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(file.data()),
        static_cast<std::uint32_t>(file.size()));
    // The holder stays null when there is no replacement, which leaves the embedded profile, if
    // there is one, in force.
    FilterHolder second;
    if (!replacement.empty()) {
        second = std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(replacement.data()),
            static_cast<std::uint32_t>(replacement.size()));
    }
    return Image::Create(input, second, TIFFOptions());
}

TEST(HDPhotoImage, ProfilesAreKeptOrAppliedToNChannelSamples) {
    // The two profiles differ in their tone curve, so their bytes and their effect on a mid-grey
    // can be told apart.
    const std::string linear = RgbProfile(true);
    const std::string srgb = RgbProfile(false);
    // One grey pixel: 128 / 255 is 0.502 in linear light, which the sRGB curve maps to about
    // 0.737, or 188 of 255.
    const std::string grey(3, '\x80');

    // Linear mid-grey is about 188 in sRGB; the applied profile is gone.
    const std::unique_ptr<Image> converted =
        OpenWithProfile(TestFixtures::EncodeHDPhoto({0x20, 1, 1, grey, linear}), "");
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(ColorKind::RGB, converted->GetColorKind());
    EXPECT_EQ(3, converted->GetComponentCount());
    const std::string samples = TestFixtures::ReadAll(*converted->GetDecodedData());
    ASSERT_EQ(3u, samples.size());
    for (const char sample : samples) {
        // The cast matters where char is signed, since 188 would read as -68. The tolerance of 2
        // leaves room for rounding in the colour conversion.
        EXPECT_NEAR(188, static_cast<std::uint8_t>(sample), 2);
    }
    EXPECT_THROW(converted->GetICCProfile(), Common::Exception);

    // An RGB image keeps its embedded profile, or the one given in its place.
    const std::string rgb_file = TestFixtures::EncodeHDPhoto({0x0D, 1, 1, grey, linear});
    // The first round has no replacement and expects the embedded linear profile; the second
    // expects sRGB in its place.
    for (const std::string& replacement : {std::string(), srgb}) {
        const std::unique_ptr<Image> kept = OpenWithProfile(rgb_file, replacement);
        ASSERT_NE(nullptr, kept);
        // With a profile the kind is ICC instead of RGB. The samples must stay at 0x80 in both
        // rounds: here the profile is handed on, not applied.
        EXPECT_EQ(ColorKind::ICC, kept->GetColorKind());
        EXPECT_EQ(3, kept->GetComponentCount());
        EXPECT_EQ(grey, TestFixtures::ReadAll(*kept->GetDecodedData()));
        EXPECT_EQ(replacement.empty() ? linear : replacement,
                  TestFixtures::ReadAll(*kept->GetICCProfile()));
    }
}

// The counter is global because Little CMS takes a plain function pointer, which can't carry state
// of the test.
int g_global_log_reports = 0;

void CountGlobalLogReport(cmsContext, cmsUInt32Number, const char*) {
    ++g_global_log_reports;
}

TEST(HDPhotoImage, AProfileLittleCMSRefusesRaisesAndLeavesTheProcessWideHandler) {
    // The reset makes the counts below independent of earlier runs in the same process.
    g_global_log_reports = 0;
    cmsSetLogErrorHandler(CountGlobalLogReport);
    const std::string file = TestFixtures::EncodeHDPhoto({0x20, 1, 1, std::string(3, '\x80')});
    const Common::Exception e = Testing::Raised([&] { OpenWithProfile(file, "not a profile"); });
    EXPECT_STREQ("Import HDPhoto: Cannot open input color profile", e.GetMessage());
    EXPECT_EQ("hInProfile != 0", e.GetCondition());
    // The import's own failure to open the profile must not reach the process-wide handler.
    EXPECT_EQ(0, g_global_log_reports);
    // The handler is still the process's own.
    EXPECT_EQ(nullptr, cmsOpenProfileFromMem("x", 1));
    // One byte is no profile, so this open fails in the global context and is reported once. That
    // also shows that the counter works, without which the zero above would prove nothing.
    EXPECT_EQ(1, g_global_log_reports);
    // A null pointer brings back the library's default handler, so later tests don't run with the
    // counting one.
    cmsSetLogErrorHandler(nullptr);
}

TEST(HDPhotoImage, FileOfTwoFramesGivesTheFrameJxrlibDecodes) {
    // jxrlib counts one frame in every file and decodes the first directory's.
    const TestFixtures::HDPhotoDirectory first = TestFixtures::ReadHDPhotoDirectory(
        TestFixtures::EncodeHDPhoto({0x0D, 1, 1, "\x0A\x14\x1E"}));
    // The second frame is two pixels wide and the first is one, so the width alone tells which
    // frame was decoded.
    const TestFixtures::HDPhotoDirectory second = TestFixtures::ReadHDPhotoDirectory(
        TestFixtures::EncodeHDPhoto({0x0D, 2, 1, "\x28\x32\x3C\x46\x50\x5A"}));
    const std::unique_ptr<Image> image =
        TestFixtures::Open(TestFixtures::WriteHDPhoto({first, second}));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1u, image->GetWidth());
    EXPECT_EQ("\x0A\x14\x1E", TestFixtures::ReadAll(*image->GetDecodedData()));
    // The swapped order shows that the position decides, and not the size of the frame.
    const std::unique_ptr<Image> swapped =
        TestFixtures::Open(TestFixtures::WriteHDPhoto({second, first}));
    ASSERT_NE(nullptr, swapped);
    EXPECT_EQ(2u, swapped->GetWidth());
}

// A lossless 16 × 16 ramp in 24bppRGB.
TestFixtures::HDPhotoDirectory Ramp() {
    std::string rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The value wraps at 256: x = 1, y = 2, c = 1 gives 16 + 6 + 50 = 72, and x = 15,
                // y = 15, c = 2 gives 385 - 256 = 129.
                rgb.push_back(static_cast<char>((x * 16 + y * 3 + c * 50) % 256));
            }
        }
    }
    return TestFixtures::ReadHDPhotoDirectory(TestFixtures::EncodeHDPhoto({0x0D, 16, 16, rgb}));
}

// The ramp with its codestream changed by `change`.
TestFixtures::HDPhotoDirectory DamagedRamp(const std::function<void(std::string&)>& change) {
    TestFixtures::HDPhotoDirectory ramp = Ramp();
    for (auto& entry : ramp.entries) {
        if (entry.tag == TestFixtures::kHDPhotoImageOffsetTag) {
            // The value of this entry is the codestream itself, not its offset, so the change
            // works on the compressed bytes in place.
            change(entry.value);
        }
    }
    // WriteHDPhoto computes offsets but copies the size entry as it stands, so the size is brought
    // in line with the changed codestream here. After a cut to 20 bytes it becomes 14 00 00 00.
    // The nested search makes the order of the two entries irrelevant.
    for (auto& entry : ramp.entries) {
        if (entry.tag == TestFixtures::kHDPhotoImageSizeTag) {
            for (const auto& codestream : ramp.entries) {
                if (codestream.tag == TestFixtures::kHDPhotoImageOffsetTag) {
                    entry.value = TestFixtures::HDPhotoLittleBytes(
                        static_cast<std::uint32_t>(codestream.value.size()), 4);
                }
            }
        }
    }
    return ramp;
}

TEST(HDPhotoImage, DamagedCodestreamsFailTheImport) {
    const struct {
        const char* name;
        // Bytes 12 to 15 hold the width and height, each less one in two big-endian bytes. Four
        // bytes of FF thus mean 65536 by 65536, and with three bytes per pixel 12,884,901,888
        // bytes.
        std::function<void(std::string&)> change;
        const char* condition;
        const char* message;
    } cases[] = {
        // jxrlib's Copy reports an error instead of giving pixels.
        {"the first 20 bytes", [](std::string& c) { c.resize(20); }, "Copy",
         "Failed to embed HDPhoto image\n"},
        // 65536 by 65536 pixels: the size the decoding process declares is refused before
        // anything is allocated for it.
        {"12 GiB of samples", [](std::string& c) { c.replace(12, 4, 4, '\xFF'); },
         "allocated_array == 0", "Bad Allocation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container is written anew around the damaged codestream, so its directory stays well
        // formed and the failure arises in decoding.
        const std::string file = TestFixtures::WriteHDPhoto({DamagedRamp(c.change)});
        const Common::Exception e = Testing::Raised([&] { TestFixtures::Open(file); });
        EXPECT_STREQ(c.message, e.GetMessage());
        EXPECT_EQ(c.condition, e.GetCondition());
    }
}

TEST(HDPhotoImage, DecoderCrashesAndPrintsStayInTheDecodingProcess) {
    // The codestream's width made 32784 columns: jxrlib's decoder faults inside itself.
    TestFixtures::HDPhotoDirectory damaged = Ramp();
    for (auto& entry : damaged.entries) {
        if (entry.tag == TestFixtures::kHDPhotoImageOffsetTag) {
            // The ramp's 16 columns are stored as 15, bytes 00 0F. Flipping the top bit gives 80
            // 0F = 32783, which means 32784 columns.
            entry.value[12] = static_cast<char>(entry.value[12] ^ 0x80);
        }
    }
    // jxrlib prints a line for an entry it does not know.
    TestFixtures::HDPhotoDirectory unknown_entry = Ramp();
    // The tag is one that the encoder doesn't write, so Set adds an entry. Its four-byte value
    // fits into the entry itself.
    unknown_entry.Set(0x1234, 4, 1, TestFixtures::HDPhotoLittleBytes(7, 4));

    // The capture redirects the file descriptor, so prints of a child process that inherits it
    // would be caught as well. It spans both imports.
    testing::internal::CaptureStdout();
    const Common::Exception e =
        Testing::Raised([&] { TestFixtures::Open(TestFixtures::WriteHDPhoto({damaged})); });
    const std::unique_ptr<Image> image =
        TestFixtures::Open(TestFixtures::WriteHDPhoto({unknown_entry}));
    // This ends the capture, so it comes before the other checks; their failure messages would
    // otherwise be swallowed.
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_STREQ("Failed to embed HDPhoto image\n", e.GetMessage());
    // The decoding process ended by its signal.
    EXPECT_EQ("WIFEXITED(status)", e.GetCondition());
    ASSERT_NE(nullptr, image);
    // 16 × 16 pixels of three bytes are 768 bytes: the unknown entry doesn't stop the image from
    // decoding in full.
    EXPECT_EQ(16u * 16 * 3, TestFixtures::ReadAll(*image->GetDecodedData()).size());
}

}  // namespace
}  // namespace Img
}  // namespace qel
