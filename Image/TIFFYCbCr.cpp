// The YCbCr to RGB conversion of TIFF pages: fixed coefficients and offsets (the page's
// YCbCrCoefficients and ReferenceBlackWhite are not read), rounding halves to even.
#include "Image/Private/TIFFYCbCr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"

namespace qel {
namespace Img {

namespace {

// Errors raised here carry the same file label as those of the sample reading that calls this
// conversion.
constexpr const char* kFile = "Image/TIFFImage";

// Reads and writes samples of 1 or 2 bytes (2: big-endian).
struct Samples {
    // Bytes per sample. Get and Put treat every value other than 1 as 2, so callers must settle
    // the depth first.
    std::uint32_t bytes;

    // The index counts samples, not bytes: with 2 bytes, index 3 reads bytes 6 and 7. The high
    // byte comes first on every host, because the caller has already swapped the samples to
    // big-endian order.
    std::uint32_t Get(const std::uint8_t* p, std::uint64_t index) const {
        return bytes == 1 ? p[index]
                          : (std::uint32_t{p[2 * index]} << 8) | std::uint32_t{p[2 * index + 1]};
    }
    void Put(std::uint8_t* p, std::uint64_t index, std::uint32_t value) const {
        if (bytes == 1) {
            p[index] = static_cast<std::uint8_t>(value);
        } else {
            p[2 * index] = static_cast<std::uint8_t>(value >> 8);
            p[2 * index + 1] = static_cast<std::uint8_t>(value);
        }
    }
};

// Both range checks come before the cast, since converting a negative or too large double to an
// unsigned integer is undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
std::uint32_t Clamp(double value, double max) {
    if (value >= max) {
        return static_cast<std::uint32_t>(max);
    }
    if (value <= 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::nearbyint(value));
}

// Writes the R, G, B of one pixel at `out`, `out + 1`, `out + 2` (sample indices).
void ConvertPixel(const Samples& s, std::uint8_t* p, std::uint64_t out, double y, double cb,
                  double cr) {
    // The chroma midpoint is half the maximum, not 128. An 8-bit pixel with y 100 and both chromas
    // 128 therefore becomes 101, 99, 101.
    const double offset = s.bytes == 1 ? 127.5 : 32767.5;
    const double max = s.bytes == 1 ? 255 : 65535;
    s.Put(p, out, Clamp(y + 1.402 * (cr - offset), max));
    s.Put(p, out + 1, Clamp(y - 0.344 * (cb - offset) - 0.714 * (cr - offset), max));
    s.Put(p, out + 2, Clamp(y + 1.772 * (cb - offset), max));
}

// Overwriting the input works because a pixel takes three samples before and after, and its values
// are passed to ConvertPixel by copy before the first write. Depths other than 8 and 16 leave the
// samples untouched.
void ConvertInPlace(FlexVector<std::uint8_t>& samples, std::uint32_t height, std::uint32_t width,
                    std::uint32_t depth) {
    if (depth != 8 && depth != 16) {
        return;
    }
    const Samples s{depth / 8};
    const std::uint64_t row_bytes = std::uint64_t{width} * 3 * s.bytes;
    std::uint8_t* const p = samples.GetData();
    // Stops at the first row that is not wholly present, so a short buffer keeps its tail
    // unconverted instead of being read past its end.
    for (std::uint64_t row = 0; row < height && (row + 1) * row_bytes <= samples.GetCount();
         ++row) {
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint64_t at = (row * width + x) * 3;
            ConvertPixel(s, p, at, s.Get(p, at), s.Get(p, at + 1), s.Get(p, at + 2));
        }
    }
}

// The subsampled conversion for every depth and pair of factors.
void ConvertYCbCrToRGBTypedSubsample(FlexVector<std::uint8_t>& samples, std::uint32_t height,
                                     std::uint32_t width, std::uint32_t depth, std::uint32_t h,
                                     std::uint32_t v) {
    const Samples s{depth == 8 ? 1u : 2u};
    // Blocks are counted rounding up, as edge blocks are stored whole: width 5 with h 2 gives 3
    // blocks across.
    const std::uint64_t across = (std::uint64_t{width} + h - 1) / h;
    const std::uint64_t down = (std::uint64_t{height} + v - 1) / v;
    // A block holds h * v luma samples row by row, then one Cb and one Cr shared by them all. For
    // 2 by 2 that is 6 samples.
    const std::uint64_t block = std::uint64_t{h} * v + 2;
    // Sizes beyond 64 bits come from a damaged directory: no input is that long.
    std::uint64_t expected_size = 0;
    // A 5 by 3 page of 8-bit samples in 2 by 2 blocks needs 3 * 2 * 6 = 36 bytes. Checking the
    // total here lets the loops below read without bounds tests.
    if (__builtin_mul_overflow(across * down, block * s.bytes, &expected_size) ||
        expected_size > samples.GetCount()) {
        throw Common::FormatException("expected_size <= orig_buf.size()", 0, kFile,
                                      "ConvertYCbCrToRGBTypedSubsample",
                                      "Unexpected YCbCr pixel format");
    }
    std::uint64_t out_bytes = 0;
    if (__builtin_mul_overflow(std::uint64_t{width} * height, 3 * s.bytes, &out_bytes)) {
        // An overflowing product becomes the largest value, so the limit test below rejects it
        // too. That test must precede the narrowing to 32 bits.
        out_bytes = std::numeric_limits<std::uint64_t>::max();
    }
    if (out_bytes > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(out_bytes);
    }
    // A second buffer is needed because the output can be longer than the input (45 bytes against
    // 36 in that example) and one block spreads over several output rows.
    FlexVector<std::uint8_t> output(static_cast<std::uint32_t>(out_bytes));
    const std::uint8_t* const in = samples.GetData();
    std::uint8_t* const out = output.GetData();
    std::uint64_t at = 0;
    for (std::uint64_t j = 0; j < down; ++j) {
        // Clips the last block to the page: with height 3 and v 2, the second row of blocks yields
        // one row. The position still advances by a full block, padding included.
        const std::uint64_t rows = std::min<std::uint64_t>(v, height - j * v);
        for (std::uint64_t i = 0; i < across; ++i, at += block) {
            const std::uint64_t columns = std::min<std::uint64_t>(h, width - i * h);
            const double cb = s.Get(in, at + block - 2);
            const double cr = s.Get(in, at + block - 1);
            for (std::uint64_t r = 0; r < rows; ++r) {
                for (std::uint64_t c = 0; c < columns; ++c) {
                    // In the 5 by 3 example, the last block (j 1, i 2) starts at sample 30 and
                    // fills pixel 2 * 5 + 4 = 14, the last one. Luma rows inside a block are h
                    // apart even when columns are clipped.
                    const std::uint64_t pixel = (j * v + r) * width + i * h + c;
                    ConvertPixel(s, out, pixel * 3, s.Get(in, at + r * h + c), cb, cr);
                }
            }
        }
    }
    samples.Swap(output);
}

}  // namespace

// Replaces the samples with interleaved RGB of the same depth. The factor checks also keep zero
// out of the later divisions, and they raise before any sample is changed.
void ConvertYCbCrToRGB(FlexVector<std::uint8_t>& samples, std::uint32_t height, std::uint32_t width,
                       std::uint32_t depth, std::uint32_t h, std::uint32_t v) {
    if (h != 4 && h != 2 && h != 1) {
        throw Common::FormatException("h_subsample == 4 || h_subsample == 2 || h_subsample == 1", 0,
                                      kFile, "ConvertYCbCrToRGB",
                                      "Unexpected YCbCr horizontal subsampling");
    }
    if (v != 4 && v != 2 && v != 1) {
        throw Common::FormatException("v_subsample == 4 || v_subsample == 2 || v_subsample == 1", 0,
                                      kFile, "ConvertYCbCrToRGB",
                                      "Unexpected YCbCr vertical subsampling");
    }
    if (h == 1 && v == 1) {
        ConvertInPlace(samples, height, width, depth);
    } else {
        ConvertYCbCrToRGBTypedSubsample(samples, height, width, depth, h, v);
    }
}

}  // namespace Img
}  // namespace qel
