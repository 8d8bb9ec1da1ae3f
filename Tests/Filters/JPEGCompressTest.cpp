// Image rows compressed to JPEG in memory: the data decode to the rows again (through the
// library's decoder and through pdfimages), arrive whole and in order through small output
// windows, and a libjpeg error gives no data instead of an exception.
#include "Filters/JPEGCompress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Filters/DCTDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Private/JPEGDestination.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;

// Rows of noise-like samples, which compress badly.
Bytes Samples(std::uint32_t width, std::uint32_t height, std::int32_t components) {
    Bytes samples;
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < width * height * static_cast<std::uint32_t>(components); ++i) {
        // A linear congruential step that wraps at 32 bits, so every run gets the same samples.
        // The top byte is used because the low bits of such a generator repeat after very few
        // steps.
        state = state * 1103515245u + 12345u;
        samples.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return samples;
}

Bytes Compress(const Bytes& samples, std::uint32_t width, std::uint32_t height,
               std::int32_t components, std::int32_t quality) {
    // Reads from the caller's buffer, which therefore has to outlive the filter.
    ExtBufInputFilter rows(samples.data(), static_cast<std::uint32_t>(samples.size()));
    std::unique_ptr<MemoryFilter> jpeg = JPEGCompressRows(rows, width, height, components, quality);
    // A failed compression gives a null pointer, which becomes empty bytes here; callers check for
    // that before they use the data.
    return jpeg != nullptr ? ReadAll(*jpeg) : Bytes();
}

Bytes Decode(const Bytes& jpeg) {
    DCTDecode decoder(
        std::make_unique<ExtBufInputFilter>(jpeg.data(), static_cast<std::uint32_t>(jpeg.size())),
        -1);
    return ReadAll(decoder);
}

TEST(JPEGCompress, SolidColoursDecodeAgain) {
    // Grey, three and four components, the counts for which compression is expected to work;
    // LibjpegErrorsGiveNoDataAndNoException has the counts that fail.
    const struct {
        std::int32_t components;
        Bytes colour;
    } kCases[] = {{1, {90}}, {3, {200, 40, 120}}, {4, {10, 200, 30, 0}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.components);
        Bytes samples;
        // Nine rows are one more than a block of eight, so the last row of blocks is only partly
        // covered by the image.
        for (int i = 0; i < 16 * 9; ++i) {
            samples.insert(samples.end(), c.colour.begin(), c.colour.end());
        }
        const Bytes jpeg = Compress(samples, 16, 9, c.components, 90);
        ASSERT_GE(jpeg.size(), 4u);
        // FF D8 opens a JPEG stream and FF D9 closes it, so these four checks show that neither
        // end was lost.
        EXPECT_EQ(0xFF, jpeg[0]);
        EXPECT_EQ(0xD8, jpeg[1]);
        EXPECT_EQ(0xFF, jpeg[jpeg.size() - 2]);
        EXPECT_EQ(0xD9, jpeg[jpeg.size() - 1]);
        const Bytes decoded = Decode(jpeg);
        // Stops the test on a different size, as the loop below indexes both buffers together.
        ASSERT_EQ(samples.size(), decoded.size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            // JPEG is lossy even for a solid colour: colour conversion and quantisation round the
            // values, so a difference of up to 3 is accepted.
            ASSERT_NEAR(samples[i], decoded[i], 3) << i;
        }
    }
}

TEST(JPEGCompress, OutputThroughSmallWindowsArrivesWholeAndInOrder) {
    const Bytes samples = Samples(40, 30, 3);
    const Bytes whole = Compress(samples, 40, 30, 3, 95);
    // Makes sure that even the largest window below, 1000 bytes, fills up and has to be replaced
    // at least once.
    ASSERT_GT(whole.size(), 1000u);
    for (const std::uint32_t window : {1u, 100u, 1000u}) {
        SCOPED_TRACE(window);
        // A new filter for each window size, since a compression reads its input to the end.
        ExtBufInputFilter rows(samples.data(), static_cast<std::uint32_t>(samples.size()));
        Testing::WindowedSink sink(window);
        // The same samples, size and quality as for `whole`, so the result can be compared byte
        // for byte.
        ASSERT_TRUE(JPEGCompressRowsInto(rows, sink, 40, 30, 3, 95));
        sink.Flush();  // the last, partly filled window holds exactly the bytes written
        EXPECT_EQ(whole, sink.Written());
    }
}

TEST(JPEGCompress, LibjpegErrorsGiveNoDataAndNoException) {
    const Bytes samples = Samples(8, 8, 4);
    // Component counts that are not supported, then a width or height of 0, then a width beyond
    // the 65500 pixels libjpeg allows.
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        std::int32_t components;
    } kCases[] = {{8, 8, 2}, {8, 8, 5}, {8, 8, 0}, {8, 8, -3}, {0, 8, 1}, {8, 0, 1}, {70000, 1, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.components));
        ExtBufInputFilter rows(samples.data(), static_cast<std::uint32_t>(samples.size()));
        EXPECT_EQ(nullptr, JPEGCompressRows(rows, c.width, c.height, c.components, 75));
    }

    // An output that takes nothing more fails the compression too.
    ExtBufInputFilter rows(samples.data(), static_cast<std::uint32_t>(samples.size()));
    // This sink reaches its limit before the image is complete, so the failure starts on the
    // output side while size and components are valid.
    Testing::WindowedSink full(64, 200);
    EXPECT_FALSE(JPEGCompressRowsInto(rows, full, 8, 8, 4, 75));
}

TEST(JPEGCompress, ShortInputIsReportedAndTheImageCompleted) {
    // That is 43 bytes where 8 x 8 samples need 64, so the input ends within the sixth row.
    const Bytes samples(8 * 5 + 3, 128);  // five rows and a bit of eight
    // Has to exist before Compress runs, or the warning would be raised with nobody recording it.
    TestSupport::WarningRecorder warnings;
    const Bytes jpeg = Compress(samples, 8, 8, 1, -1);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_TRUE(warnings.Has("Insufficent image data"));
    // All 64 samples come back, although the input had 43.
    EXPECT_EQ(64u, Decode(jpeg).size());
}

// pdfimages finds the data as a JPEG image of the size written and extracts it unchanged.
TEST(JPEGCompress, PdfimagesReadsTheImage) {
    const Bytes jpeg = Compress(Samples(24, 16, 3), 24, 16, 3, 80);
    ASSERT_FALSE(jpeg.empty());
    // A std::string holds any byte, zeros included, so the JPEG data can be joined with the PDF
    // text below and compared whole at the end.
    const std::string stream(jpeg.begin(), jpeg.end());
    // The place in the list plus one is the object number that the references use: 4 is the image
    // and 5 the page content.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 24 16] /Resources << /XObject << /Im1 4 0 R "
        ">> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width 24 /Height 16 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
            std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Length 24 >>\nstream\nq 24 0 0 16 0 0 cm /Im1 Do Q\nendstream"};
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset of the "1 0 obj" line, taken before it is added, as the cross-reference table
        // needs it.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // A table entry has 20 bytes; the last place is for the terminating zero that snprintf
        // writes.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Declared ahead of the files made in it, and kept to the end of the test because pdfimages
    // writes its output there too.
    const TestSupport::TempFolder scratch_folder;
    const std::string base = scratch_folder.At("sheafmill-jpeg-compress");
    // The stream is a temporary destroyed at the end of this statement, which writes out and
    // closes the file before pdfimages opens it.
    std::ofstream(base + ".pdf", std::ios::binary) << pdf;

    std::string listing;
    ASSERT_EQ(0, qel::Testing::RunCommand("pdfimages -list " + base + ".pdf", listing));
    // Width, height, colour, components, bits and encoding as the listing prints them. The blanks
    // are part of the match, so it depends on the column layout of pdfimages.
    EXPECT_NE(std::string::npos, listing.find("24    16  rgb     3   8  jpeg")) << listing;
    std::string ignored;
    // With -j pdfimages saves JPEG data as they stand instead of decoding them, which is why the
    // bytes can be compared exactly.
    ASSERT_EQ(0, qel::Testing::RunCommand("pdfimages -j " + base + ".pdf " + base, ignored));
    std::ifstream extracted(base + "-000.jpg", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(extracted)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(stream, bytes);
    std::remove((base + ".pdf").c_str());
    std::remove((base + "-000.jpg").c_str());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
