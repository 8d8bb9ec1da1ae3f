// The byte handling every decoder shares: the whole input read into memory, and new input
// filters over copies of bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace Img {

// The most a decoder that paints into a whole RGBA canvas before reading its pixels (GIF, BMP)
// allocates: the header alone sets the size, so a few bytes of a hostile file could otherwise
// ask for gigabytes. The same bound as the JPEG decoder's memory.
constexpr std::uint64_t kMaxCanvasBytes = std::uint64_t{512} << 20;
// The resolution of those canvases: their files say none.
constexpr double kCanvasResolution = 96;

// Reads what `input` still delivers into `bytes` (replacing their content) in chunks of 2048
// bytes. Only allocation and capacity errors raise.
void ReadWholeInput(Filters::Filter& input, FlexVector<std::uint8_t>& bytes);

// Packs `pixels` RGBA samples into RGB in place and shrinks the buffer to the RGB size.
void DropAlphaSamples(FlexVector<std::uint8_t>& samples, std::uint64_t pixels);

// A new input filter over a copy of `count` bytes.
std::unique_ptr<Filters::Filter> MemoryFilterOver(const std::uint8_t* bytes, std::uint32_t count);

}  // namespace Img
}  // namespace qel
