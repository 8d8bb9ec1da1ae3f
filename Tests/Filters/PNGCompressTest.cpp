// PNG files written from rows, checked with libpng-independent pngcheck.
#include "Filters/PNGCompress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/Exception.h"
#include "Filters/BufFilter.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/ImageFixtures.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;

// One picture to write, filled by position in the tests, so the order of the fields matters. The
// tests below use kind 0 for grey, 1 for grey with alpha, 2 for RGB, 3 for RGB with alpha and 4
// for a palette image.
struct Image {
    std::uint32_t width;
    std::uint32_t height;
    // Bytes per row, which the test must work out itself: 2 pixels of RGBA at 16 bits take 2 * 4 *
    // 2 = 16.
    std::uint32_t row_length;
    std::int32_t kind;
    // Bits per component, not per pixel.
    std::int32_t bits;
    // 0 means that the resolution is not specified.
    double dpi;
};

// The PNG file of the image (rows of increasing byte values), and pngcheck's verbose report.
std::string Checked(const Image& image, const Bytes& palette = {}, const Bytes& trns = {}) {
    Bytes rows(static_cast<std::size_t>(image.row_length) * image.height);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The bytes cycle through 0, 1 and 2, so that read as palette indexes they stay within a
        // palette of three entries.
        rows[i] = static_cast<std::uint8_t>(i % 3);
    }
    ExtBufInputFilter source(rows.data(), static_cast<std::uint32_t>(rows.size()));
    FilterReader reader(&source);
    MemoryFilter memory(256, false);
    FilterWriter writer(&memory);
    // The height goes before the width here, the reverse of the order in Image. An empty palette
    // or trns is passed as null, and the entry count is the palette's bytes divided by 3, so 9
    // bytes give 3 entries.
    PNGCompress(writer, reader, image.height, image.width, image.row_length, image.kind, image.bits,
                palette.empty() ? nullptr : palette.data(), image.dpi,
                trns.empty() ? nullptr : trns.data(), static_cast<std::int32_t>(palette.size() / 3),
                -1);
    const std::string path = Testing::TempPath("written.png");
    // Nothing here flushes the writer, so the test relies on PNGCompress having handed on its
    // whole output by the time it returns.
    Testing::WriteFileBytes(path, Bytes(memory.GetBuffer(), memory.GetBuffer() + memory.Count()));
    // Standard error is joined to the report, so that a failed expectation prints pngcheck's
    // complaints too.
    return Testing::RunTool("pngcheck -v " + path + " 2>&1");
}

TEST(PNGCompress, WritesWhatPngcheckAccepts) {
    struct Case {
        const char* name;
        Image image;
        // Looked for anywhere in the report. pngcheck counts bits per pixel, so RGBA with 16 bits
        // per component is expected as 64-bit.
        const char* expected;
    };
    const Case cases[] = {
        {"grey at 96 dpi", {4, 3, 4, 0, 8, 96}, "4 x 3 image, 8-bit grayscale"},
        {"grey alpha", {4, 3, 8, 1, 8, 0}, "4 x 3 image, 16-bit grayscale+alpha"},
        {"RGB", {4, 3, 12, 2, 8, 72}, "4 x 3 image, 24-bit RGB"},
        {"RGBA 16-bit", {2, 2, 16, 3, 16, 300}, "2 x 2 image, 64-bit RGB+alpha"},
        {"unknown kind 9 is grey", {4, 3, 4, 9, 8, 96}, "4 x 3 image, 8-bit grayscale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = Checked(c.image);
        EXPECT_NE(std::string::npos, report.find(c.expected)) << report;
        EXPECT_NE(std::string::npos, report.find("No errors detected")) << report;
        // The chunk is expected even for the case with 0 dpi.
        EXPECT_NE(std::string::npos, report.find("chunk pHYs")) << report;
    }
    // The checks from here on pick cases by index, so the first two entries of the table must keep
    // their places.
    const std::string at_96_dpi = Checked(cases[0].image);
    // 96 dots per inch are 96 / 0.0254 = 3779.5 per metre, rounded to 3780.
    EXPECT_NE(std::string::npos, at_96_dpi.find("3780x3780 pixels/meter")) << at_96_dpi;
    const std::string unspecified = Checked(cases[1].image);
    EXPECT_NE(std::string::npos, unspecified.find("0x0 pixels/unit")) << unspecified;
}

TEST(PNGCompress, PaletteWithTransparency) {
    const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // One alpha byte for each palette entry: the first is fully transparent, the last opaque.
    const Bytes trns = {0, 128, 255};
    const std::string report = Checked({4, 3, 4, 4, 8, 96}, palette, trns);
    EXPECT_NE(std::string::npos, report.find("8-bit palette")) << report;
    EXPECT_NE(std::string::npos, report.find("3 palette entries")) << report;
    EXPECT_NE(std::string::npos, report.find("chunk tRNS")) << report;
    EXPECT_NE(std::string::npos, report.find("No errors detected")) << report;
}

TEST(PNGCompress, HeadersLibpngRefusesRaise) {
    // 5 bits per component and a palette image without a palette.
    for (const Image& image : {Image{4, 3, 4, 0, 5, 96}, Image{4, 3, 4, 4, 8, 96}}) {
        // 64 bytes are more than the 12 that 3 rows of 4 bytes need, so a lack of data cannot be
        // what raises the error.
        Bytes rows(64);
        ExtBufInputFilter source(rows.data(), 64);
        FilterReader reader(&source);
        MemoryFilter memory(256, false);
        FilterWriter writer(&memory);
        const Common::Exception e = qel::Testing::Raised([&] {
            PNGCompress(writer, reader, image.height, image.width, image.row_length, image.kind,
                        image.bits, nullptr, 96, nullptr, 0, -1);
        });
        EXPECT_STREQ("Error in PNG module", e.GetMessage());
        EXPECT_EQ("false", e.GetCondition());
    }
}

// An output sink that raises "sink is full" once more than `limit` bytes reach it.
class FullSink : public BufFilter {
public:
    // The buffer of 16 bytes makes Process run often, so the limit is noticed close to where it is
    // crossed.
    explicit FullSink(std::uint64_t limit) : BufFilter(nullptr, 16, false), m_limit(limit) {}
    const char* GetName() const override { return "FullSink"; }
    void Flush() override { m_window_size = Process(); }
    // Counts the bytes between the start of the buffer and the window, then moves the window back
    // to the start and reports the whole buffer as free. The count is raised before the check, so
    // once the limit is passed each further call raises again.
    std::uint32_t Process() override {
        m_taken += static_cast<std::uint64_t>(mp_window - mp_buf_begin);
        if (m_taken > m_limit) {
            throw Common::FormatException("false", 1, "Tests/Filters", "Process", "sink is full");
        }
        mp_window = mp_buf_begin;
        return m_buf_size;
    }

private:
    std::uint64_t m_limit;
    std::uint64_t m_taken = 0;
};

// A sink that fails while the header chunks are written makes the PNG module's error; one that
// fails later, as the image data go out, passes its own.
TEST(PNGCompress, AFailingSinkRaisesThePngErrorInTheHeaderAndItsOwnAfter) {
    // IHDR follows the 8 bytes of the signature and ends at byte 33, so a limit of 20 is crossed
    // inside it. A limit of 60 lets all 54 header bytes through and is crossed in what follows.
    struct Case {
        std::uint64_t limit;
        const char* message;
    };
    // The signature, IHDR and pHYs take 54 bytes.
    for (const Case& c : {Case{20, "Error in PNG module"}, Case{60, "sink is full"}}) {
        SCOPED_TRACE(c.limit);
        Bytes rows(12, 7);
        ExtBufInputFilter source(rows.data(), 12);
        FilterReader reader(&source);
        FullSink sink(c.limit);
        FilterWriter writer(&sink);
        const Common::Exception e = qel::Testing::Raised(
            [&] { PNGCompress(writer, reader, 3, 4, 4, 0, 8, nullptr, 96, nullptr, 0, -1); });
        EXPECT_STREQ(c.message, e.GetMessage());
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
