// Which image files the fuzz programs decode: the library takes TIFF pages, HD Photo frames and
// BMP pictures up to 4 GB of samples, as large scans need, which a fuzz run can neither allocate
// nor walk through in its time limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Fuzz {

// False for TIFF data of which a page declares more than 16 MiB of samples, for HD Photo data
// whose codestream declares so many pixels that they could take more than 16 MiB, and for BMP
// data whose RGBA canvas would take more than 16 MiB; true for anything else.
bool IsDecodableImageInput(const std::uint8_t* data, std::size_t size);

}  // namespace Fuzz
}  // namespace qel
