// The fills of borders and box backgrounds: colour gradients and image fills, with their
// comparison and their writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

namespace qel {
namespace Layout {

class iTreeSerializer;

// A colour gradient: its type (0 invalid, 1 linear, 2 radial), start and direction in layout
// units, and its stops (location, 0xAARRGGBB colour) in order.
struct GradientFill {
    struct Stop {
        double m_location = 0;
        std::uint32_t m_color = 0;
    };
    std::int32_t m_type = 0;
    std::int32_t m_start_x = 0;
    std::int32_t m_start_y = 0;
    std::int32_t m_direction_x = 0;
    std::int32_t m_direction_y = 0;
    std::vector<Stop> m_stops;

    // Equal type, coordinates and stops (locations compared exactly).
    bool Equals(const GradientFill& other) const;
    // Into the open object: "Type" by name, the four coordinates, then a "Stop" object per stop
    // with its "location" and colour channels.
    void Serialize(iTreeSerializer& serializer) const;
};

// An image placed as a box background, once or tiled: the image bytes (a view the fill does not
// own), its size in layout units, crops, opacity and rotations, and where it came from.
struct ImageFill {
    StringRef m_buffer;
    std::uint32_t m_content_flags = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    float m_left_crop = 0;
    float m_top_crop = 0;
    float m_right_crop = 0;
    float m_bottom_crop = 0;
    double m_opacity = 0;
    double m_rotation = 0;
    double m_rotation_lat = 0;
    double m_rotation_lon = 0;
    double m_rotation_rev = 0;
    double m_embedded_rotation = 0;
    std::uint32_t m_package = 0;
    std::string m_path;
    std::int32_t m_num_tiles_x = 0;
    std::int32_t m_num_tiles_y = 0;

    // Equal bytes and every other field equal.
    bool Equals(const ImageFill& other) const;
    // Into the open object: every field under its name.
    void Serialize(iTreeSerializer& serializer) const;
};

// The paint of a gradient for the content handlers: its type as the kind, start and direction
// as the geometry, and its stops.
Gradient ContentGradientOf(const GradientFill& gradient);
// The object record of an image fill for the content handlers (the package and path stay
// behind).
ObjectDescription ContentObjectOf(const ImageFill& image);

// Whether two optional records are equal: both none, the same record, or equal contents.
template <class Record>
bool OptionalRecordsEqual(const Record* a, const Record* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->Equals(*b);
}

}  // namespace Layout
}  // namespace qel
