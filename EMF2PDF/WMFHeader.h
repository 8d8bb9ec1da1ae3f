// The header of a WMF picture: the optional placeable header and the standard header, as read
// from the file (all values little-endian there).
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {
namespace EMF {

struct WMFHeader {
    // The placeable-metafile key that may open a WMF file.
    static constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;

    std::uint32_t key = 0;
    bool placeable = false;
    // The placeable header; all 0 without one.
    std::uint16_t handle = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::uint16_t units_per_inch = 0;
    std::uint32_t reserved = 0;
    std::uint16_t checksum = 0;
    // The box again, copied from a placeable header (left as it was without one).
    std::int16_t box_left = 0;
    std::int16_t box_top = 0;
    std::int16_t box_right = 0;
    std::int16_t box_bottom = 0;
    // The standard header.
    std::uint16_t type = 0;
    std::uint16_t header_size = 0;  // in 16-bit words
    std::uint16_t version = 0;
    std::uint32_t file_size = 0;
    std::uint16_t number_of_objects = 0;
    std::uint32_t largest_record = 0;
    std::uint16_t number_of_members = 0;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
