// The JBIG2 encoder: the segment headers of the embedded page and the generic region's context
// modelling over the MQ coder.
#include "Filters/JBIG2Encode.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "Filters/Private/MQEncoder.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JBIG2Encode";

constexpr std::uint8_t kPageInformation = 48;
constexpr std::uint8_t kImmediateLosslessGenericRegion = 39;
constexpr std::uint8_t kEndOfPage = 49;

// The contexts of template 0 (16 pixels) and the one that codes a row's typical-prediction
// flag.
constexpr std::size_t kTemplate0Contexts = std::size_t{1} << 16;
constexpr std::uint32_t kTypicalPredictionContext = 0x9B25;

// Zero pixels kept on each side of an unpacked row, so that the template never leaves it.
constexpr std::size_t kMargin = 4;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A segment header of the page 1 with no referred segments, followed by its data.
void PutSegment(std::vector<std::uint8_t>& out, std::uint32_t number, std::uint8_t type,
                const std::vector<std::uint8_t>& data) {
    PutBigEndian32(out, number);
    out.push_back(type);  // one-byte page association, retained normally
    out.push_back(0);     // no referred-to segments
    out.push_back(1);     // page 1
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// The pixels of one row, 1 for black, with kMargin zeros before and after.
void Unpack(const std::uint8_t* row, std::int32_t width, std::vector<std::uint8_t>& pixels) {
    for (std::int32_t x = 0; x < width; ++x) {
        const int white = (row[x >> 3] >> (7 - (x & 7))) & 1;
        pixels[kMargin + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(white ^ 1);
    }
}

// The template 0 context of the pixel at `x` of the row `line` (above: `up1`, `up2`), with the
// adaptive pixels at (3,-1), (-3,-1), (2,-2) and (-2,-2), bits in the order of T.88's figure.
std::uint32_t Context(const std::uint8_t* up2, const std::uint8_t* up1, const std::uint8_t* line,
                      std::size_t x) {
    return static_cast<std::uint32_t>(line[x - 1]) | (line[x - 2] << 1) | (line[x - 3] << 2) |
           (line[x - 4] << 3) | (up1[x + 3] << 4) | (up1[x + 2] << 5) | (up1[x + 1] << 6) |
           (up1[x] << 7) | (up1[x - 1] << 8) | (up1[x - 2] << 9) | (up1[x - 3] << 10) |
           (up2[x + 2] << 11) | (up2[x + 1] << 12) | (up2[x] << 13) | (up2[x - 1] << 14) |
           (up2[x - 2] << 15);
}

std::vector<std::uint8_t> CodeGenericRegion(const std::uint8_t* rows, std::int32_t width,
                                            std::int32_t height, std::size_t stride) {
    MQEncoder coder(kTemplate0Contexts);
    const std::size_t padded = static_cast<std::size_t>(width) + 2 * kMargin;
    std::vector<std::uint8_t> up2(padded, 0);
    std::vector<std::uint8_t> up1(padded, 0);
    std::vector<std::uint8_t> line(padded, 0);
    bool typical = false;
    for (std::int32_t y = 0; y < height; ++y) {
        Unpack(rows + static_cast<std::size_t>(y) * stride, width, line);
        // A row equal to the one above is coded by one flag: the change of that flag from the
        // previous row's.
        const bool same = line == up1;
        coder.Encode(kTypicalPredictionContext, same != typical ? 1 : 0);
        typical = same;
        if (!same) {
            for (std::size_t x = kMargin; x < kMargin + static_cast<std::size_t>(width); ++x) {
                coder.Encode(Context(up2.data(), up1.data(), line.data(), x), line[x]);
            }
        }
        std::swap(up2, up1);
        std::swap(up1, line);
    }
    return coder.Finish();
}

}  // namespace

std::vector<std::uint8_t> EncodeJBIG2Page(const std::uint8_t* rows, std::int32_t width,
                                          std::int32_t height, std::size_t stride) {
    if (width < 1 || height < 1 || stride < (static_cast<std::size_t>(width) + 7) / 8) {
        throw Common::FormatException("width > 0 && height > 0 && stride >= row size", 41, kFile,
                                      "EncodeJBIG2Page", "JBIG2Encode size");
    }
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);

    std::vector<std::uint8_t> page;
    PutBigEndian32(page, w);
    PutBigEndian32(page, h);
    PutBigEndian32(page, 0);  // resolution unknown
    PutBigEndian32(page, 0);
    page.push_back(0x01);  // eventually lossless, default pixel 0, combination OR
    page.push_back(0);     // not striped
    page.push_back(0);

    std::vector<std::uint8_t> region;
    PutBigEndian32(region, w);
    PutBigEndian32(region, h);
    PutBigEndian32(region, 0);  // at the page's origin
    PutBigEndian32(region, 0);
    region.push_back(0);     // combination OR
    region.push_back(0x08);  // arithmetic coding, template 0, typical prediction on
    const std::int8_t adaptive[8] = {3, -1, -3, -1, 2, -2, -2, -2};
    for (const std::int8_t offset : adaptive) {
        region.push_back(static_cast<std::uint8_t>(offset));
    }
    const std::vector<std::uint8_t> coded = CodeGenericRegion(rows, width, height, stride);
    region.insert(region.end(), coded.begin(), coded.end());

    std::vector<std::uint8_t> out;
    PutSegment(out, 0, kPageInformation, page);
    PutSegment(out, 1, kImmediateLosslessGenericRegion, region);
    PutSegment(out, 2, kEndOfPage, {});
    return out;
}

}  // namespace Filters
}  // namespace qel
