// Which image files the fuzz programs decode: the library takes TIFF pages up to 4 GB of samples,
// as large scans need, which a fuzz run can neither allocate nor walk through in its time limit,
// and jxrlib, which decodes HD Photo, can crash inside itself on damaged codestreams.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Fuzz {

// False for TIFF data of which a page declares more than 16 MiB of samples and, in fuzz runs
// (not in the replays of chosen inputs, which do decode it), for HD Photo data; true for anything
// else.
bool IsDecodableImageInput(const std::uint8_t* data, std::size_t size);

}  // namespace Fuzz
}  // namespace qel
