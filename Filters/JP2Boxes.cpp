/*
 * These functions walk the box structure of a JP2 file held in memory, to find its colour
 * description and its codestream and to correct tile-part lengths that run past the end. ReadBox()
 * does the bounds checking for the box walks, each of which continues at the end it reports.
 * FindCodestream() also accepts bare codestreams, and ClampTilePartLengths() starts from its
 * result. The JP2Colour that FindJP2Colour() fills in is what ColourChannelsOf() turns into a
 * channel count.
 */
#include "Filters/Private/JP2Boxes.h"

#include <cstring>

namespace qel {
namespace Filters {

namespace {

std::uint32_t Get32(const std::uint8_t* p) {
    // Big-endian: 00 00 00 0C gives 12. The caller must have checked that four bytes are there.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A box at `at` within [at, end): its type, the start of its contents and its end. False when
// the header does not fit or names a length shorter than itself.
bool ReadBox(const std::uint8_t* data, std::size_t at, std::size_t end, std::uint32_t& type,
             std::size_t& contents, std::size_t& box_end) {
    // Relies on at <= end, as the subtraction is unsigned.
    if (end - at < 8) {
        return false;
    }
    std::uint64_t length = Get32(data + at);
    type = Get32(data + at + 4);
    std::size_t header = 8;
    // A length of 1 announces a 64-bit length after the type, making the header 16 bytes; 0 means
    // the box runs to the end of its container.
    if (length == 1) {
        if (end - at < 16) {
            return false;
        }
        length = std::uint64_t{Get32(data + at + 8)} << 32 | Get32(data + at + 12);
        header = 16;
    } else if (length == 0) {
        length = end - at;
    }
    // This also guarantees progress: box_end always lies beyond at, so the loops over boxes
    // terminate.
    if (length < header) {
        return false;
    }
    contents = at + header;
    // A box that claims too much is cut to its container: at 100 with end 150, a length of 80
    // gives box_end 150. The comparison is in 64 bits, before narrowing.
    box_end = length > end - at ? end : at + static_cast<std::size_t>(length);
    return true;
}

constexpr std::uint32_t kHeaderBox = 0x6A703268;      // "jp2h"
constexpr std::uint32_t kCodestreamBox = 0x6A703263;  // "jp2c"
constexpr std::uint32_t kColourBox = 0x636F6C72;      // "colr"

}  // namespace

JP2Colour FindJP2Colour(const std::uint8_t* data, std::size_t size) {
    JP2Colour colour;
    std::size_t at = 0;
    std::uint32_t type;
    std::size_t contents;
    std::size_t box_end;
    while (ReadBox(data, at, size, type, contents, box_end)) {
        if (type == kHeaderBox) {
            std::size_t inner = contents;
            // inner is passed by value as the position and by reference as the new end, so each
            // call steps to the next box while box_end keeps the limit of the header box.
            while (ReadBox(data, inner, box_end, type, contents, inner)) {
                // The contents begin with three bytes: method, precedence and approximation. The
                // enumerated value takes four more, hence 7 below. The first colour box this long
                // decides, even if its method is not handled.
                if (type == kColourBox && inner - contents >= 3) {
                    colour.method = data[contents];
                    if (colour.method == 1 && inner - contents >= 7) {
                        colour.found = true;
                        colour.enumerated = Get32(data + contents + 3);
                        colour.enumerated_offset = contents + 3;
                    } else if (colour.method == 2 || colour.method == 3) {
                        colour.found = true;
                        // Points into data, so the caller's buffer must outlive the returned
                        // colour.
                        colour.profile = data + contents + 3;
                        colour.profile_size = inner - contents - 3;
                    }
                    return colour;
                }
            }
            return colour;
        }
        at = box_end;
    }
    return colour;
}

bool FindCodestream(const std::uint8_t* data, std::size_t size, std::size_t& start,
                    std::size_t& end) {
    // FF4F is the start-of-codestream marker; no box header is expected then. When nothing is
    // found, start and end keep their old values.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0x4F) {
        start = 0;
        end = size;
        return true;
    }
    std::size_t at = 0;
    std::uint32_t type;
    std::size_t contents;
    std::size_t box_end;
    while (ReadBox(data, at, size, type, contents, box_end)) {
        if (type == kCodestreamBox) {
            start = contents;
            end = box_end;
            return true;
        }
        at = box_end;
    }
    return false;
}

void ClampTilePartLengths(std::uint8_t* data, std::size_t size) {
    std::size_t at;
    std::size_t end;
    if (!FindCodestream(data, size, at, end) || end - at < 2 || data[at] != 0xFF ||
        data[at + 1] != 0x4F) {
        return;
    }
    // The main header's marker segments, up to the first SOT.
    at += 2;
    while (end - at >= 4 && data[at] == 0xFF && data[at + 1] != 0x90) {
        // The length counts its own two bytes but not the marker, so a value of 41 moves at by 43.
        const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
        if (length < 2 || length > end - at - 2) {
            return;
        }
        at += 2 + length;
    }
    // The tile parts: SOT (FF90), Lsot, Isot, Psot (from the start of the SOT), TPsot, TNsot.
    while (end - at >= 12 && data[at] == 0xFF && data[at + 1] == 0x90) {
        const std::uint32_t length = Get32(data + at + 6);
        if (length == 0) {
            return;  // the last tile part, up to the end
        }
        // With 500 bytes left and a length of 800, the field is rewritten in place as 00 00 01 F4.
        // The rest is below a 32-bit length, so four bytes hold it.
        if (length > end - at) {
            const std::size_t rest = end - at;
            data[at + 6] = static_cast<std::uint8_t>(rest >> 24);
            data[at + 7] = static_cast<std::uint8_t>(rest >> 16);
            data[at + 8] = static_cast<std::uint8_t>(rest >> 8);
            data[at + 9] = static_cast<std::uint8_t>(rest);
            return;
        }
        // A tile part cannot be shorter than its own 12-byte SOT segment.
        if (length < 12) {
            return;
        }
        at += length;
    }
}

// Returns 0 when the channel count cannot be told. rgb_profile becomes true only for an ICC
// profile with RGB data, not for enumerated sRGB.
std::int32_t ColourChannelsOf(const JP2Colour& colour, bool& rgb_profile) {
    rgb_profile = false;
    if (!colour.found) {
        return 0;
    }
    if (colour.method == 1) {
        switch (colour.enumerated) {
            case 0:   // bilevel
            case 15:  // bilevel
            case 17:  // greyscale
                return 1;
            case 12:  // CMYK
            case 13:  // YCCK
                return 4;
            case 14:  // CIELab
            case 16:  // sRGB
            case 18:  // sYCC
            case 19:  // CIEJab
            case 20:  // e-sRGB
            case 21:  // ROMM-RGB
            case 22:  // YPbPr (1125/60)
            case 23:  // YPbPr (1250/50)
            case 24:  // e-sYCC
                return 3;
            default:
                return 0;
        }
    }
    // An ICC header names its data colour space in bytes 16 to 19, so 20 bytes are the least that
    // can be judged.
    if (colour.profile_size < 20) {
        return 0;
    }
    const std::uint8_t* signature = colour.profile + 16;
    if (std::memcmp(signature, "RGB ", 4) == 0) {
        rgb_profile = true;
        return 3;
    }
    if (std::memcmp(signature, "GRAY", 4) == 0) {
        return 1;
    }
    if (std::memcmp(signature, "CMYK", 4) == 0) {
        return 4;
    }
    return 0;
}

}  // namespace Filters
}  // namespace qel
