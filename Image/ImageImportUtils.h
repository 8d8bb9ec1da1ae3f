// Sample rewriting for the decoders and the image XObject creation: splitting extra (alpha)
// samples out of interleaved pixels, and changing sample width, byte order, number format or
// premultiplication so that decoded samples have the layout of Img::Image. Each works in place on
// a caller's buffer and its length in bytes; those that compact the buffer write the new length
// back and leave the bytes beyond it undefined.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/FlexVector.h"

namespace qel {
namespace Img {

// Moves the `extra_count` extra samples of each pixel of `comps` samples of `bpc` bits into
// `extra` (rows of their own, each starting on a byte boundary) and packs the colour samples in
// place, `length` becoming height times the colour row bytes. With `last_is_colour` a pixel is
// its colour samples but one, the extra samples, then one more colour sample, which joins the
// others. True when every extra sample is at its maximum (also for no rows). Raises "The image
// is invalid because it does not contain enough data." when `length` is below height times the
// row bytes (`extra` is sized by then; the samples and length are unchanged).
bool SeparateES(FlexVector<std::uint8_t>& extra, std::uint8_t* samples, std::uint64_t& length,
                std::uint32_t width, std::uint32_t height, std::uint32_t bpc, std::uint32_t comps,
                std::uint32_t extra_count, bool last_is_colour);

// Keeps the first (most significant) byte of each 16-bit big-endian sample; the length halves,
// rounding down.
void Reduce16To8(std::uint8_t* samples, std::uint64_t& length);

// Whether the host stores integers most significant byte first.
bool IsBigEndianHost();

// Reverses the bytes of each sample of `bits` bits (16 or more, a multiple of 8) over `length`
// bytes; nothing for other widths.
void SwapSampleBytes(std::uint8_t* samples, std::uint64_t length, std::uint32_t bits);

// One byte per sample of any width `bits` (1 to 64): the top 8 bits of wider samples, narrower
// ones shifted up without replicating their low bits. Each row of `width` pixels of
// `samples_per_pixel` samples starts on a byte boundary of the input; a final partial sample is
// completed with zero bits.
void ConvertSamplesTo8Bit(FlexVector<std::uint8_t>& output, const std::uint8_t* samples,
                          std::uint64_t length, std::uint32_t width, std::uint32_t bits,
                          std::uint32_t samples_per_pixel);

// Moves the last `extra_count` of each pixel's `samples_per_pixel` byte-aligned samples of
// `bits` bits (a multiple of 8) into `extra`, in order, and compacts the colour bytes in place;
// `length` becomes their count.
void SplitExtraSamples(FlexVector<std::uint8_t>& extra, std::uint8_t* samples,
                       std::uint64_t& length, std::uint32_t bits, std::uint32_t samples_per_pixel,
                       std::uint32_t extra_count);

// Divides the colour samples of each pixel by its alpha (the last sample); alpha 0 makes them
// the maximum. With `check_first` nothing changes when a colour sample is above its alpha.
void UnpremultiplyAlpha(std::uint8_t* samples, std::uint64_t length, std::uint32_t width,
                        std::uint32_t rows, std::uint32_t bpc, std::uint32_t samples_per_pixel,
                        bool check_first);

// Inverts the samples of the listed channels (for 8 bits or more), else every sample; with
// `alpha_last` the last sample of every pixel keeps its value.
void InvertSamples(std::uint8_t* samples, std::uint64_t length, std::uint32_t rows,
                   std::uint32_t width, std::uint32_t bpc, std::uint32_t samples_per_pixel,
                   bool alpha_last, const std::vector<std::uint32_t>& channels);

// Little-endian signed fixed-point samples of 16 bits (13 fraction bits) or 32 bits (24 fraction
// bits) to bytes; nothing for other widths.
void FixedToByteSamples(std::uint8_t* samples, std::uint64_t& length, std::uint32_t bits);

// Little-endian half (16) or single (32) precision samples to bytes; nothing for other widths.
void FloatToByteSamples(std::uint8_t* samples, std::uint64_t& length, std::uint32_t bits);

// 4-byte R, G, B, E pixels to 3-byte R, G, B.
void RGBEToRGB(std::uint8_t* samples, std::uint64_t& length);

}  // namespace Img
}  // namespace qel
