/*
 * Turns gradient and image fills into the records that content handlers take, compares fills field
 * by field, and writes them to a tree serializer. Border drawing converts a line's gradient just
 * before stroking; box borders use the comparison and the writing for their backgrounds.
 * Comparison, writing and conversion each name the fields by hand, so a field added to a fill has
 * to be added to each of them that should respect it.
 */
#include "Layout/FlowDocument/Styles/BorderFills.h"

#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// Types other than 1 and 2, the default 0 among them, share one invalid name, so their number
// cannot be told from the output.
const char* GradientTypeName(std::int32_t type) {
    switch (type) {
        case 1:
            return "Linear";
        case 2:
            return "Radial";
        default:
            return "eGradientTypeInvalid";
    }
}

}  // namespace

// The type number goes over unchanged as the kind, so fills and handlers must number the gradient
// types alike.
Gradient ContentGradientOf(const GradientFill& gradient) {
    Gradient paint;
    paint.m_kind = gradient.m_type;
    // Slots 0 and 1 take the start and slots 2 and 3 the direction as stored; no end point is
    // worked out here.
    paint.m_geometry[0] = gradient.m_start_x;
    paint.m_geometry[1] = gradient.m_start_y;
    paint.m_geometry[2] = gradient.m_direction_x;
    paint.m_geometry[3] = gradient.m_direction_y;
    for (const GradientFill::Stop& stop : gradient.m_stops) {
        paint.m_stops.PushBack(GradientStop{stop.m_location, stop.m_color});
    }
    return paint;
}

ObjectDescription ContentObjectOf(const ImageFill& image) {
    ObjectDescription object;
    // The record points into the bytes that the fill views and copies none of them, so those bytes
    // must stay alive for as long as the record is used.
    object.m_data = reinterpret_cast<const unsigned char*>(image.m_buffer.Data());
    object.m_data_length = image.m_buffer.Length();
    object.m_flags = image.m_content_flags;
    object.m_width = image.m_width;
    object.m_height = image.m_height;
    object.m_crop[0] = image.m_left_crop;
    object.m_crop[1] = image.m_top_crop;
    object.m_crop[2] = image.m_right_crop;
    object.m_crop[3] = image.m_bottom_crop;
    object.m_opacity = image.m_opacity;
    object.m_rotation = image.m_rotation;
    object.m_axis_angles[0] = image.m_rotation_lat;
    object.m_axis_angles[1] = image.m_rotation_lon;
    object.m_axis_angles[2] = image.m_rotation_rev;
    object.m_second_rotation = image.m_embedded_rotation;
    object.m_repeat_x = image.m_num_tiles_x;
    object.m_repeat_y = image.m_num_tiles_y;
    return object;
}

bool GradientFill::Equals(const GradientFill& other) const {
    if (m_type != other.m_type || m_start_x != other.m_start_x || m_start_y != other.m_start_y ||
        m_direction_x != other.m_direction_x || m_direction_y != other.m_direction_y ||
        m_stops.size() != other.m_stops.size()) {
        return false;
    }
    // The sizes were found equal above, so one index is valid for both lists. Order counts: the
    // same stops in another order make the gradients unequal.
    for (std::size_t i = 0; i < m_stops.size(); ++i) {
        if (m_stops[i].m_location != other.m_stops[i].m_location ||
            m_stops[i].m_color != other.m_stops[i].m_color) {
            return false;
        }
    }
    return true;
}

void GradientFill::Serialize(iTreeSerializer& serializer) const {
    serializer.PutCString("Type", GradientTypeName(m_type));
    serializer.PutInt32("Start.x", m_start_x);
    serializer.PutInt32("Start.y", m_start_y);
    serializer.PutInt32("Direction.x", m_direction_x);
    serializer.PutInt32("Direction.y", m_direction_y);
    for (const Stop& stop : m_stops) {
        serializer.BeginObject("Stop");
        serializer.PutDouble("location", stop.m_location);
        // The colour is split from 0xAARRGGBB: 0x80FF4020 gives Red 255, Green 64, Blue 32 and
        // Alpha 128. Alpha needs no mask, because shifting the unsigned value right by 24 leaves
        // just its top byte.
        serializer.PutInt32("Red", static_cast<std::int32_t>((stop.m_color >> 16) & 0xff));
        serializer.PutInt32("Green", static_cast<std::int32_t>((stop.m_color >> 8) & 0xff));
        serializer.PutInt32("Blue", static_cast<std::int32_t>(stop.m_color & 0xff));
        serializer.PutInt32("Alpha", static_cast<std::int32_t>(stop.m_color >> 24));
        serializer.EndObject();
    }
}

bool ImageFill::Equals(const ImageFill& other) const {
    // Package and path count here although ContentObjectOf leaves them out, so two fills that give
    // handlers the same picture can still be unequal.
    return m_buffer == other.m_buffer && m_content_flags == other.m_content_flags &&
           m_width == other.m_width && m_height == other.m_height &&
           m_left_crop == other.m_left_crop && m_top_crop == other.m_top_crop &&
           m_right_crop == other.m_right_crop && m_bottom_crop == other.m_bottom_crop &&
           m_opacity == other.m_opacity && m_rotation == other.m_rotation &&
           m_rotation_lat == other.m_rotation_lat && m_rotation_lon == other.m_rotation_lon &&
           m_rotation_rev == other.m_rotation_rev &&
           m_embedded_rotation == other.m_embedded_rotation && m_package == other.m_package &&
           m_path == other.m_path && m_num_tiles_x == other.m_num_tiles_x &&
           m_num_tiles_y == other.m_num_tiles_y;
}

// Fields are written in the order of their declaration, zeros and empty values included; there is
// no flag to leave defaults out, as there is for the box border around the fill.
void ImageFill::Serialize(iTreeSerializer& serializer) const {
    serializer.PutBytes("Buffer", m_buffer);
    serializer.PutUInt32("ContentFlags", m_content_flags);
    serializer.PutInt32("Width", m_width);
    serializer.PutInt32("Height", m_height);
    serializer.PutDouble("LeftCrop", m_left_crop);
    serializer.PutDouble("TopCrop", m_top_crop);
    serializer.PutDouble("RightCrop", m_right_crop);
    serializer.PutDouble("BottomCrop", m_bottom_crop);
    serializer.PutDouble("Opacity", m_opacity);
    serializer.PutDouble("Rotation", m_rotation);
    serializer.PutDouble("RotationLat", m_rotation_lat);
    serializer.PutDouble("RotationLon", m_rotation_lon);
    serializer.PutDouble("RotationRev", m_rotation_rev);
    serializer.PutDouble("EmbeddedRotation", m_embedded_rotation);
    serializer.PutLong("Package", static_cast<long>(m_package));
    serializer.PutString("Path", m_path);
    serializer.PutInt32("NumTilesX", m_num_tiles_x);
    serializer.PutInt32("NumTilesY", m_num_tiles_y);
}

}  // namespace Layout
}  // namespace qel
