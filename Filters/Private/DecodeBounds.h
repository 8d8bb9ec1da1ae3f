// The bound on the memory an image decoder may hold for one image: what the image's header
// declares it needs is checked against it before anything of that size is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Filters {

// The most bytes of whole-image buffers one image may need: 4 GiB, or half the address space
// where that is less (2 GiB in a 32-bit build). A 100-megapixel RGB image needs 1.2 GB as
// JPEG 2000 samples (four bytes each) and 600 MB as progressive JPEG coefficients.
constexpr std::uint64_t kMaxImageBufferBytes =
    (std::uint64_t{SIZE_MAX} / 2) < (std::uint64_t{1} << 32) ? std::uint64_t{SIZE_MAX} / 2
                                                             : std::uint64_t{1} << 32;

// A header may declare at most kFreeImageSamples samples whatever the size of its data (a
// 21-megapixel RGB image); beyond that the data must hold at least one byte for every
// kMaxSamplesPerByte samples, a compression far beyond that of any photograph (a 100-megapixel
// RGB image then needs 293 KB), so that a few bytes cannot make a decoder allocate gigabytes.
constexpr std::uint64_t kFreeImageSamples = std::uint64_t{1} << 26;
constexpr std::uint64_t kMaxSamplesPerByte = 1024;

// Whether data of `data_bytes` bytes may declare `samples` samples.
constexpr bool DataCanHoldSamples(std::uint64_t samples, std::uint64_t data_bytes) {
    return samples <= kFreeImageSamples || (samples - 1) / kMaxSamplesPerByte < data_bytes;
}

}  // namespace Filters
}  // namespace qel
