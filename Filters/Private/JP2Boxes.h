// Boxes and markers of JPEG 2000 data that are read here rather than by OpenJPEG: the colour
// box of a JP2 file (OpenJPEG makes it known only after decoding, and its encoder
// cannot write every enumerated colour space) and the lengths of the tile parts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Filters {

// The first colour box ("colr") of the JP2 header box ("jp2h").
struct JP2Colour {
    bool found = false;
    // 1 enumerated colour space, 2 and 3 ICC profiles.
    std::uint8_t method = 0;
    // With method 1: the enumerated colour space (16 sRGB, 17 greyscale, 18 sYCC, 12 CMYK, ...)
    // and the offset of its four bytes in the data.
    std::uint32_t enumerated = 0;
    std::size_t enumerated_offset = 0;
    // With methods 2 and 3: the profile within the data.
    const std::uint8_t* profile = nullptr;
    std::size_t profile_size = 0;
};

// Looks through the boxes of the data as far as they go; found stays false when the data hold no
// such box (a raw codestream, a file cut before its header box).
JP2Colour FindJP2Colour(const std::uint8_t* data, std::size_t size);

// Where the codestream starts: after the header of the contiguous codestream box ("jp2c") of a
// JP2 file, at 0 for a raw codestream; `end` is where it ends. False when there is none.
bool FindCodestream(const std::uint8_t* data, std::size_t size, std::size_t& start,
                    std::size_t& end);

// Cuts every tile-part length (Psot of the SOT markers) that reaches past the end of the
// codestream down to the bytes that are there: OpenJPEG allocates a tile part's length before it
// reads it, and a crafted length would cost gigabytes of memory.
void ClampTilePartLengths(std::uint8_t* data, std::size_t size);

// The colours the colour box names: 3 (RGB-like and YCC spaces), 1 (grey, bilevel), 4
// (CMYK, YCCK), by the signature of an ICC profile likewise; 0 when unknown. `rgb_profile` tells
// an ICC profile of RGB colour.
std::int32_t ColourChannelsOf(const JP2Colour& colour, bool& rgb_profile);

}  // namespace Filters
}  // namespace qel
