// Fixtures of the image codec tests and the independent readers they are checked with: files in
// the test's temporary folder, PNM and TIFF images, one-image PDF files read back by pdfimages
// (poppler's own decoders), and the outside tools that make coded data (tiffcp, cjpeg,
// opj_compress, jbig2dec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace Testing {

// The windows a decoder hands out, one each, until it has no more.
std::vector<Bytes> Windows(Filter& decoder);
// The windows (or rows) one after the other.
Bytes Join(const std::vector<Bytes>& windows);

// A path in a temporary folder of this process, removed when the process ends.
std::string TempPath(const std::string& name);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);

// Runs a shell command; a failing command fails the test (and gives an empty output).
std::string RunTool(const std::string& command);

// A netpbm image: P4 (bilevel, 1 black), P5 (grey) or P6 (RGB), maxval up to 255.
struct PnmImage {
    char kind = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxval = 1;
    // Rows as in the file: P4 packed (width + 7) / 8 bytes a row, else one byte a sample.
    Bytes data;
};
PnmImage ReadPnm(const std::string& path);
void WritePnm(const std::string& path, const PnmImage& image);

// The image data of the first image of a baseline TIFF file (all strips in order).
Bytes TiffImageData(const std::string& path);

// A one-page PDF file showing one image XObject: `entries` are the image dictionary's entries
// besides /Type, /Subtype and /Length. With `extra`, the file also holds object 6, a stream with
// those bytes (for /JBIG2Globals 6 0 R).
Bytes OneImagePdf(const std::string& entries, const Bytes& data, const Bytes* extra = nullptr);

// The image of the PDF as pdfimages writes it: PNM, or TIFF data with `tiff` (for CMYK).
PnmImage PdfimagesImage(const Bytes& pdf);
Bytes PdfimagesTiffData(const Bytes& pdf);

// Bilevel rows, 1 black, packed most significant bit first: random blocks and lines with runs of
// every length class (short, make-up, beyond 2560) when the width allows.
Bytes BilevelTestRows(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

}  // namespace Testing
}  // namespace Filters
}  // namespace qel
