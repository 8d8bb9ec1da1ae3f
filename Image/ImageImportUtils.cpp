/*
 * Rewrites buffers of samples: splits alpha from colour, changes sample width, byte order or
 * number format, and undoes premultiplication or inversion. SampleAt and SetSampleAt hide how
 * samples are packed, while RowBytes and MaxSample give the padded row size and the full sample
 * value to the functions that work by rows. Functions that shrink the data do so front to back in
 * the same buffer, which works because the write position never passes the read position. No state
 * is kept between calls; the caller's buffer and `length` carry the result to the next step.
 */
#include "Image/ImageImportUtils.h"

#include <cmath>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/ImageImportUtils";

// Shared by the argument, size and length checks of SeparateES, which therefore raise the same
// message.
[[noreturn]] void ThrowNotEnoughData() {
    throw Common::FormatException("false", 0, kFile, "SeparateES",
                                  "The image is invalid because it does not contain enough data.");
}

// Rounds a row up to whole bytes: 3 pixels of 3 samples of 4 bits are 36 bits, and (36 + 7) / 8
// gives 5 bytes. The 64-bit parameters keep the product of 32-bit counts from being cut off.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t samples, std::uint64_t bits) {
    return (width * samples * bits + 7) / 8;
}

// The `count` bits (at most 32) at bit `position`, most significant bit first.
std::uint32_t GetBits(const std::uint8_t* bytes, std::uint64_t position, std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i, ++position) {
        // Bit 0 of a position is the top bit of its byte: position 10 lies in byte 1, shifted down
        // by 7 - 2 = 5.
        value = (value << 1) | ((bytes[position >> 3] >> (7 - (position & 7))) & 1u);
    }
    return value;
}

// Writes the low `count` bits of `value` at bit `position`; the other bits of the bytes stay.
void PutBits(std::uint8_t* bytes, std::uint64_t position, std::uint32_t count,
             std::uint32_t value) {
    for (std::uint32_t i = 0; i < count; ++i, ++position) {
        // Takes the highest of the `count` bits first, so GetBits reads the same number back.
        const std::uint32_t bit = (value >> (count - 1 - i)) & 1u;
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (position & 7));
        std::uint8_t& target = bytes[position >> 3];
        target = static_cast<std::uint8_t>(bit != 0 ? target | mask : target & ~mask);
    }
}

std::uint32_t MaxSample(std::uint32_t bpc) {
    // Shifting a 32-bit 1 by 32 places is undefined, so the full width is answered separately. For
    // 4 bits the result is 16 - 1 = 15.
    return bpc >= 32 ? 0xFFFFFFFFu : (1u << bpc) - 1;
}

// Sample `index` of a row (16-bit samples big-endian, narrower ones packed).
std::uint32_t SampleAt(const std::uint8_t* row, std::uint64_t index, std::uint32_t bpc) {
    if (bpc == 8) {
        return row[index];
    }
    if (bpc == 16) {
        return (std::uint32_t{row[2 * index]} << 8) | row[2 * index + 1];
    }
    // Other widths lie back to back from the start of the row: sample 3 of 4 bits starts at bit
    // 12.
    return GetBits(row, index * bpc, bpc);
}

// The counterpart of SampleAt. Packed samples share bytes with their neighbours, so PutBits
// changes only the sample's own bits; rewriting a row in place relies on that.
void SetSampleAt(std::uint8_t* row, std::uint64_t index, std::uint32_t bpc, std::uint32_t value) {
    if (bpc == 8) {
        row[index] = static_cast<std::uint8_t>(value);
    } else if (bpc == 16) {
        row[2 * index] = static_cast<std::uint8_t>(value >> 8);
        row[2 * index + 1] = static_cast<std::uint8_t>(value);
    } else {
        PutBits(row, index * bpc, bpc, value & MaxSample(bpc));
    }
}

// The byte of a converted value: its integer part's low 8 bits (0 for what is not finite).
std::uint8_t LowByte(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    // fmod brings the value below 256 before the cast, because converting a double outside the
    // integer's range is undefined. 300.7 becomes 300 and then 44. The callers here pass no
    // negative values.
    return static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(std::fmod(std::trunc(value), 256.0)));
}

// Starts at the last byte, the most significant one: bytes 34 12 (hex) give 0x12, then 0x1234,
// whatever the host's byte order. At most 4 bytes fit the result.
std::uint32_t ReadLittleEndian(const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = count; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

}  // namespace

bool SeparateES(FlexVector<std::uint8_t>& extra, std::uint8_t* samples, std::uint64_t& length,
                std::uint32_t width, std::uint32_t height, std::uint32_t bpc, std::uint32_t comps,
                std::uint32_t extra_count, bool last_is_colour) {
    // These limits keep the row arithmetic in 64 bits: a 32-bit width times 65535 samples times 32
    // bits stays below 2^53. With `last_is_colour` at least one colour sample must exist, or
    // `colour - 1` below would wrap around.
    if (comps == 0 || comps > 0xFFFF || bpc == 0 || bpc > 32 || extra_count > comps ||
        (last_is_colour && extra_count == comps)) {
        ThrowNotEnoughData();
    }
    const std::uint32_t colour = comps - extra_count;
    // For 10 pixels of two 1-bit samples, one of them extra, an input row takes 3 bytes and the
    // colour and extra rows 2 bytes each.
    const std::uint64_t in_row = RowBytes(width, comps, bpc);
    const std::uint64_t colour_row = RowBytes(width, colour, bpc);
    const std::uint64_t extra_row = RowBytes(width, extra_count, bpc);
    // Dividing the limit avoids an overflowing product. The zero test guards the division when
    // there are no extra samples or no width.
    if (extra_row != 0 && height > kMaxBlockBytes / extra_row) {
        ThrowNotEnoughData();
    }
    // The 0xFF fill leaves the unused bits at the end of a packed extra row set.
    extra.Resize(static_cast<std::uint32_t>(extra_row * height), 0xFF);
    // Rows of no bytes (an image of no width) need no data.
    if (height != 0 && in_row != 0 && (in_row > length || height > length / in_row)) {
        ThrowNotEnoughData();
    }
    length = colour_row * height;
    if (height == 0) {
        return true;
    }
    bool all_max = true;
    std::uint8_t* const extra_bytes = extra.GetData();
    // With four 8-bit samples and the extra one last, rows have no padding, so the image is
    // treated as one run of pixels. Pixel 1 moves from bytes 4-6 to bytes 3-5; these overlap,
    // hence memmove.
    if (comps == 4 && bpc == 8 && extra_count == 1 && !last_is_colour) {
        const std::uint64_t pixels = std::uint64_t{width} * height;
        for (std::uint64_t i = 0; i < pixels; ++i) {
            const std::uint8_t* const pixel = samples + 4 * i;
            const std::uint8_t alpha = pixel[3];
            std::memmove(samples + 3 * i, pixel, 3);
            extra_bytes[i] = alpha;
            all_max = all_max && alpha == 0xFF;
        }
        return all_max;
    }
    // Colour samples that precede the extra ones. With 5 samples, 1 extra and `last_is_colour`,
    // three are copied, the fourth goes to `extra` and the fifth becomes the fourth colour sample.
    const std::uint32_t leading = last_is_colour ? colour - 1 : colour;
    const std::uint32_t max = MaxSample(bpc);
    for (std::uint64_t r = 0; r < height; ++r) {
        const std::uint8_t* const in = samples + r * in_row;
        std::uint8_t* const out = samples + r * colour_row;
        std::uint8_t* const out_extra = extra_bytes + r * extra_row;
        // The indexes restart with each row because input, colour and extra rows all begin on a
        // byte boundary. `out_index` never exceeds `in_index`, so a sample is read before its
        // place is overwritten.
        std::uint64_t in_index = 0;
        std::uint64_t out_index = 0;
        std::uint64_t extra_index = 0;
        for (std::uint32_t x = 0; x < width; ++x) {
            for (std::uint32_t s = 0; s < leading; ++s) {
                SetSampleAt(out, out_index++, bpc, SampleAt(in, in_index++, bpc));
            }
            for (std::uint32_t s = 0; s < extra_count; ++s) {
                const std::uint32_t value = SampleAt(in, in_index++, bpc);
                SetSampleAt(out_extra, extra_index++, bpc, value);
                all_max = all_max && value == max;
            }
            if (last_is_colour) {
                SetSampleAt(out, out_index++, bpc, SampleAt(in, in_index++, bpc));
            }
        }
    }
    return all_max;
}

// Sample i moves from byte 2i to byte i. An odd last byte is dropped: length 5 becomes 2.
void Reduce16To8(std::uint8_t* samples, std::uint64_t& length) {
    const std::uint64_t count = length / 2;
    for (std::uint64_t i = 0; i < count; ++i) {
        samples[i] = samples[2 * i];
    }
    length = count;
}

// The first byte in memory of the number 1 is 0 only where the most significant byte comes first.
bool IsBigEndianHost() {
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

void SwapSampleBytes(std::uint8_t* samples, std::uint64_t length, std::uint32_t bits) {
    if (bits < 16 || bits % 8 != 0) {
        return;
    }
    const std::uint64_t size = bits / 8;
    // A trailing piece shorter than a sample is left alone. For 24 bits the outer bytes change
    // places and the middle one stays.
    for (std::uint64_t at = 0; at + size <= length; at += size) {
        for (std::uint64_t i = 0; i < size / 2; ++i) {
            std::swap(samples[at + i], samples[at + size - 1 - i]);
        }
    }
}

void ConvertSamplesTo8Bit(FlexVector<std::uint8_t>& output, const std::uint8_t* samples,
                          std::uint64_t length, std::uint32_t width, std::uint32_t bits,
                          std::uint32_t samples_per_pixel) {
    // `output` is emptied before the checks, so unsupported widths and empty input give an empty
    // result.
    output.Resize(0);
    if (bits == 0 || bits > 64 || length == 0) {
        return;
    }
    const std::uint64_t total_bits = length * 8;
    const std::uint64_t row_samples = std::uint64_t{width} * samples_per_pixel;
    const std::uint32_t top = bits < 8 ? bits : 8;
    std::uint64_t position = 0;
    std::uint64_t in_row = 0;
    while (position < total_bits) {
        // The top bits of the sample; bits past the data read as 0.
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < top; ++i) {
            const std::uint64_t at = position + i;
            const std::uint32_t bit =
                at < total_bits ? (samples[at >> 3] >> (7 - (at & 7))) & 1u : 0;
            value = (value << 1) | bit;
        }
        // Narrow samples move to the top of the byte: a 4-bit 0xF becomes 0xF0 and a 1-bit 1
        // becomes 0x80.
        output.PushBack(static_cast<std::uint8_t>(bits < 8 ? value << (8 - bits) : value));
        // Steps by the full width, not by `top`, to pass over the low bits of wider samples.
        position += bits;
        // Skips the padding after a row: three 4-bit samples end at bit 12, so the next row starts
        // at bit 16. When `row_samples` is 0 the input is read as one unbroken run.
        if (row_samples != 0 && ++in_row == row_samples) {
            in_row = 0;
            position = (position + 7) & ~std::uint64_t{7};
        }
    }
}

void SplitExtraSamples(FlexVector<std::uint8_t>& extra, std::uint8_t* samples,
                       std::uint64_t& length, std::uint32_t bits, std::uint32_t samples_per_pixel,
                       std::uint32_t extra_count) {
    extra.Resize(0);
    // Arguments that do not fit leave `extra` empty and the samples and `length` unchanged.
    if (bits == 0 || bits % 8 != 0 || samples_per_pixel == 0 || extra_count > samples_per_pixel) {
        return;
    }
    const std::uint64_t sample_bytes = bits / 8;
    const std::uint64_t pixel_bytes = sample_bytes * samples_per_pixel;
    const std::uint64_t colour_bytes = sample_bytes * (samples_per_pixel - extra_count);
    // Only an estimate for the reservation; the loop below decides the real size.
    const float expected =
        static_cast<float>(length) * static_cast<float>(extra_count) / samples_per_pixel;
    extra.Reserve(
        static_cast<std::uint32_t>(std::fmin(expected, static_cast<float>(kMaxBlockBytes) / 2)));
    std::uint64_t kept = 0;
    for (std::uint64_t j = 0; j < length; ++j) {
        // The offset within the pixel decides where a byte goes. With four 16-bit samples, one of
        // them extra, offsets 0-5 stay and 6-7 move to `extra`. An incomplete last pixel is split
        // by the same rule.
        if (j % pixel_bytes < colour_bytes) {
            samples[kept++] = samples[j];
        } else {
            extra.PushBack(samples[j]);
        }
    }
    length = kept;
}

void UnpremultiplyAlpha(std::uint8_t* samples, std::uint64_t length, std::uint32_t width,
                        std::uint32_t rows, std::uint32_t bpc, std::uint32_t samples_per_pixel,
                        bool check_first) {
    if (samples_per_pixel < 2 || bpc == 0 || bpc > 32) {
        return;
    }
    const std::uint64_t row_bytes = RowBytes(width, samples_per_pixel, bpc);
    const std::uint32_t max = MaxSample(bpc);
    // Rows that lie wholly within the buffer.
    const std::uint64_t whole_rows =
        row_bytes == 0 ? 0 : std::min<std::uint64_t>(rows, length / row_bytes);
    // Visits the pixels whose alpha is below the maximum and stops as soon as `visit` returns
    // false. Fully opaque pixels are passed over because dividing by an alpha of 1.0 changes
    // nothing.
    auto each_pixel = [&](auto&& visit) {
        for (std::uint64_t r = 0; r < whole_rows; ++r) {
            std::uint8_t* const row = samples + r * row_bytes;
            for (std::uint64_t x = 0; x < width; ++x) {
                const std::uint64_t first = x * samples_per_pixel;
                const std::uint32_t alpha = SampleAt(row, first + samples_per_pixel - 1, bpc);
                if (alpha != max && !visit(row, first, alpha)) {
                    return false;
                }
            }
        }
        return true;
    };
    // A premultiplied colour cannot exceed its alpha, so one larger sample shows that the data is
    // not premultiplied. This pass only reads, and it finishes before the dividing pass starts, so
    // the image is never left half converted.
    if (check_first &&
        !each_pixel([&](std::uint8_t* row, std::uint64_t first, std::uint32_t alpha) {
            for (std::uint32_t s = 0; s + 1 < samples_per_pixel; ++s) {
                if (SampleAt(row, first + s, bpc) > alpha) {
                    return false;
                }
            }
            return true;
        })) {
        return;
    }
    each_pixel([&](std::uint8_t* row, std::uint64_t first, std::uint32_t alpha) {
        // Alpha as a fraction of 1.0. With 8 bits, alpha 128 and colour 64, 64 / (128 / 255) is
        // 127.5, stored as 127.
        const float unit = static_cast<float>(alpha) / static_cast<float>(max);
        for (std::uint32_t s = 0; s + 1 < samples_per_pixel; ++s) {
            // Stays at the maximum for alpha 0, where there is nothing to divide by.
            std::uint32_t value = max;
            if (alpha != 0) {
                const float divided = static_cast<float>(SampleAt(row, first + s, bpc)) / unit;
                // The integer part's low bpc bits (the part may pass 32 bits for wide samples).
                value = static_cast<std::uint32_t>(std::fmod(
                    std::trunc(static_cast<double>(divided)), static_cast<double>(max) + 1));
            }
            SetSampleAt(row, first + s, bpc, value);
        }
        return true;
    });
}

void InvertSamples(std::uint8_t* samples, std::uint64_t length, std::uint32_t rows,
                   std::uint32_t width, std::uint32_t bpc, std::uint32_t samples_per_pixel,
                   bool alpha_last, const std::vector<std::uint32_t>& channels) {
    // A channel list becomes one flag per byte of a pixel, repeated over the buffer. With four
    // 16-bit samples the pattern has 8 bytes and channel 3 marks bytes 6 and 7. Channels beyond
    // the pixel are skipped, and `alpha_last` has no effect on this path.
    if (!channels.empty() && bpc >= 8 && samples_per_pixel != 0) {
        const std::uint64_t pattern_bytes = RowBytes(1, samples_per_pixel, bpc);
        std::vector<bool> marked(static_cast<std::size_t>(pattern_bytes), false);
        for (const std::uint32_t channel : channels) {
            if (channel >= samples_per_pixel) {
                continue;
            }
            const std::uint64_t first = std::uint64_t{channel} * bpc / 8;
            const std::uint64_t last = (std::uint64_t{channel + 1} * bpc + 7) / 8;
            for (std::uint64_t b = first; b < last && b < pattern_bytes; ++b) {
                marked[static_cast<std::size_t>(b)] = true;
            }
        }
        for (std::uint64_t i = 0; i < length; ++i) {
            if (marked[static_cast<std::size_t>(i % pattern_bytes)]) {
                samples[i] = static_cast<std::uint8_t>(~samples[i]);
            }
        }
        return;
    }
    // Flipping whole bytes inverts samples of any width at once, including the padding bits of a
    // row.
    for (std::uint64_t i = 0; i < length; ++i) {
        samples[i] = static_cast<std::uint8_t>(~samples[i]);
    }
    if (!alpha_last || samples_per_pixel == 0 || bpc == 0 || bpc > 32) {
        return;
    }
    // Alpha was flipped with the rest, so a second flip restores it, in rows that lie wholly
    // within the buffer. The mask drops the bits ~ sets above the sample: a 4-bit 0xC turns back
    // into 0x3.
    const std::uint64_t row_bytes = RowBytes(width, samples_per_pixel, bpc);
    const std::uint64_t whole_rows =
        row_bytes == 0 ? 0 : std::min<std::uint64_t>(rows, length / row_bytes);
    const std::uint32_t max = MaxSample(bpc);
    for (std::uint64_t r = 0; r < whole_rows; ++r) {
        std::uint8_t* const row = samples + r * row_bytes;
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint64_t index = (x + 1) * samples_per_pixel - 1;
            SetSampleAt(row, index, bpc, ~SampleAt(row, index, bpc) & max);
        }
    }
}

void FixedToByteSamples(std::uint8_t* samples, std::uint64_t& length, std::uint32_t bits) {
    if (bits != 16 && bits != 32) {
        return;
    }
    const std::uint32_t size = bits / 8;
    // The stored number that stands for 1.0, 2^13 or 2^24. A 16-bit 4096 is 0.5, and 0.5 * 255 =
    // 127.5 is stored as 127.
    const double scale = bits == 16 ? 8192.0 : 16777216.0;
    const std::uint32_t sign = bits == 16 ? 0x8000u : 0x80000000u;
    const std::uint64_t count = length / size;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t value = ReadLittleEndian(samples + i * size, size) & ~sign;
        samples[i] = LowByte(value / scale * 255.0);
    }
    length = count;
}

void FloatToByteSamples(std::uint8_t* samples, std::uint64_t& length, std::uint32_t bits) {
    if (bits != 16 && bits != 32) {
        return;
    }
    const std::uint32_t size = bits / 8;
    const std::uint64_t count = length / size;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t value = ReadLittleEndian(samples + i * size, size);
        double magnitude = 0;
        if (bits == 16) {
            const std::int32_t exponent = static_cast<std::int32_t>((value >> 10) & 0x1F);
            // The fraction with its implied leading one is an 11-bit integer, so the exponent bias
            // of 15 grows by 10 to 25. 0x3800 has exponent 14: 1024 * 2^-11 = 0.5, stored as 127.
            // A stored zero comes out as 2^-15, which still truncates to byte 0.
            magnitude = std::ldexp(1024.0 + (value & 0x3FF), exponent - 25);
        } else {
            const std::int32_t exponent = static_cast<std::int32_t>((value >> 23) & 0xFF);
            // The same with 23 fraction bits: 127 + 23 = 150.
            magnitude = std::ldexp(8388608.0 + (value & 0x7FFFFF), exponent - 150);
        }
        samples[i] = LowByte(magnitude * 255.0);
    }
    length = count;
}

void RGBEToRGB(std::uint8_t* samples, std::uint64_t& length) {
    const std::uint64_t pixels = length / 4;
    for (std::uint64_t p = 0; p < pixels; ++p) {
        const std::uint8_t* const in = samples + 4 * p;
        // The bias of 128 plus 8, because the components are fractions of 256. With E 129, a
        // component of 128 becomes 128 * 2^-7 = 1.0, stored as 255.
        const std::int32_t exponent = static_cast<std::int32_t>(in[3]) - 136;
        std::uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) {
            // For a large E the product can pass the range of float; it is then computed again in
            // double, where it stays finite.
            const float product = std::ldexp(static_cast<float>(in[c]), exponent) * 255.0f;
            rgb[c] = std::isfinite(product)
                         ? LowByte(product)
                         : LowByte(std::ldexp(static_cast<double>(in[c]), exponent) * 255.0);
        }
        std::memcpy(samples + 3 * p, rgb, 3);
    }
    // An incomplete last pixel is dropped: length 10 holds 2 pixels and becomes 6.
    length = pixels * 3;
}

}  // namespace Img
}  // namespace qel
