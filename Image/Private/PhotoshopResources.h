// The two Photoshop image resources that name and colour the extra channels of separated TIFF
// pages: the Unicode alpha-channel names (1045) and the alternate spot colours (1067).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace Img {

struct PhotoshopResources {
    // The names of resource 1045 in order (UTF-8, possibly empty).
    std::vector<std::string> alpha_names;
    // L*, a*, b* by record number; a record no Lab entry filled stays 0, 0, 0.
    std::vector<std::array<double, 3>> spot_colors;
    // For channel identifier n (1 and up), entry n - 1: the record number of that channel, or -1.
    std::vector<std::int32_t> spot_color_index;
};

// The resources of an image resource block (a sequence of "8BIM" resources). Damaged resources
// end the reading with what was read so far; only allocation errors raise.
PhotoshopResources ParsePhotoshopResources(const std::uint8_t* bytes, std::size_t length);

}  // namespace Img
}  // namespace qel
