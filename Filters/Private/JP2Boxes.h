// The colour specification of a JP2 file, read from its header box. OpenJPEG makes it known only
// after decoding, and its encoder cannot write every enumerated colour space.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Filters {

// The first colour specification box ("colr") of the JP2 header box ("jp2h").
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

// The colours of the colour specification: 3 (RGB-like and YCC spaces), 1 (grey, bilevel), 4
// (CMYK, YCCK), by the signature of an ICC profile likewise; 0 when unknown. `rgb_profile` tells
// an ICC profile of RGB colour.
std::int32_t ColourChannelsOf(const JP2Colour& colour, bool& rgb_profile);

}  // namespace Filters
}  // namespace qel
