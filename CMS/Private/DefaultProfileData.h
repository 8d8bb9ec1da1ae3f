// The built-in default profiles as zlib-compressed bytes of the program: the sRGB and the SWOP
// CMYK output profiles of Ghostscript (libgs-common), compressed at build time by
// scripts/make-default-profiles.py.
#pragma once

#include <cstdint>

namespace qel {
namespace CMS {

struct PackedProfile {
    const std::uint8_t* data;
    std::uint32_t length;
};

// The bytes lie in the program's read-only data; they are never copied and never freed.
PackedProfile GetPackedDefaultRGBProfile();
PackedProfile GetPackedDefaultCMYKProfile();

}  // namespace CMS
}  // namespace qel
