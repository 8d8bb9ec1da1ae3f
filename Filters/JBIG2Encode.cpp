// The JBIG2 encoder: the segment headers of the embedded page and the generic region's context
// modelling over the MQ coder.
#include "Filters/JBIG2Encode.h"

#include <algorithm>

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

// One row of the input in JBIG2's sense: 1 for black, 0 outside the row (and for a row above
// the first, which is none).
class Row {
public:
    Row(const std::uint8_t* bytes, std::uint32_t width) : mp_bytes(bytes), m_width(width) {}

    std::uint32_t operator[](std::uint32_t x) const {
        return mp_bytes != nullptr && x < m_width ? ((mp_bytes[x >> 3] >> (7 - (x & 7))) & 1) ^ 1
                                                  : 0;
    }
    // Whether the row has the same pixels as `other` (padding bits apart).
    bool SameAs(const Row& other) const {
        for (std::uint32_t x = 0; x < m_width; x += 8) {
            const std::uint32_t count = std::min<std::uint32_t>(8, m_width - x);
            const auto mask = static_cast<std::uint8_t>(0xFF00 >> count);
            if ((Byte(x) & mask) != (other.Byte(x) & mask)) {
                return false;
            }
        }
        return true;
    }

private:
    // The byte of the pixels from x on, in the input's sense (white outside the image).
    std::uint8_t Byte(std::uint32_t x) const {
        return mp_bytes != nullptr ? mp_bytes[x >> 3] : 0xFF;
    }

    const std::uint8_t* mp_bytes;
    std::uint32_t m_width;
};

std::vector<std::uint8_t> CodeGenericRegion(const std::uint8_t* rows, std::uint32_t width,
                                            std::uint32_t height, std::size_t stride) {
    MQEncoder coder(kTemplate0Contexts);
    bool typical = false;
    for (std::uint32_t y = 0; y < height; ++y) {
        const Row line(rows + static_cast<std::size_t>(y) * stride, width);
        const Row up1(y >= 1 ? rows + static_cast<std::size_t>(y - 1) * stride : nullptr, width);
        const Row up2(y >= 2 ? rows + static_cast<std::size_t>(y - 2) * stride : nullptr, width);
        // A row equal to the one above is coded by one flag: the change of that flag from the
        // previous row's.
        const bool same = line.SameAs(up1);
        coder.Encode(kTypicalPredictionContext, same != typical ? 1 : 0);
        typical = same;
        if (same) {
            continue;
        }
        // The template 0 context, with the adaptive pixels at (3,-1), (-3,-1), (2,-2) and
        // (-2,-2), as three windows that slide right: bits 0-3 the row's pixels x-1 to x-4,
        // bits 4-10 the pixels x+3 to x-3 of the row above, bits 11-15 the pixels x+2 to x-2
        // of the row above that.
        std::uint32_t w0 = 0;
        std::uint32_t w1 = (up1[0] << 3) | (up1[1] << 2) | (up1[2] << 1) | up1[3];
        std::uint32_t w2 = (up2[0] << 2) | (up2[1] << 1) | up2[2];
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = line[x];
            coder.Encode(w0 | (w1 << 4) | (w2 << 11), static_cast<int>(pixel));
            w0 = ((w0 << 1) | pixel) & 0xF;
            w1 = ((w1 << 1) | up1[x + 4]) & 0x7F;
            w2 = ((w2 << 1) | up2[x + 3]) & 0x1F;
        }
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
    const std::vector<std::uint8_t> coded = CodeGenericRegion(rows, w, h, stride);
    region.insert(region.end(), coded.begin(), coded.end());

    std::vector<std::uint8_t> out;
    PutSegment(out, 0, kPageInformation, page);
    PutSegment(out, 1, kImmediateLosslessGenericRegion, region);
    PutSegment(out, 2, kEndOfPage, {});
    return out;
}

}  // namespace Filters
}  // namespace qel
