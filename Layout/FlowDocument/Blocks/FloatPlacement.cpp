/*
 * Holds the arithmetic for placing a floating box against an area of the page. The functions share
 * no state: some translate area kinds or conditions into codes and flag bits, others return a
 * shift to add to the current position. Shifts are computed in 64 bits and saturated, so extreme
 * coordinates do not wrap.
 */
#include "Layout/FlowDocument/Blocks/Private/FloatPlacement.h"

#include <cmath>

#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

std::int32_t ReferenceKindOf(std::int32_t page_area, std::uint8_t axis) {
    switch (page_area) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 5;
        case 5:
        case 6:
            return 6;
        case 7:
            return 7;
        case 8:
            return axis == 0 ? 11 : 13;
        case 9:
            return axis == 0 ? 12 : 14;
        case 10:
            return 9;
        case 11:
            return 10;
        case 12:
            return 15;
        case 13:
            return 16;
        default:
            return 0;
    }
}

std::int32_t AlignmentOffset(std::uint8_t alignment, std::int32_t area, std::int32_t origin,
                             std::int32_t extent, bool odd_page) {
    // The origin is measured from the area's start. With an area of 1000, an extent of 200 and an
    // origin of 100, alignment 1 gives -100, alignment 2 gives 300 and alignment 3 gives 700.
    const std::int64_t to_end = std::int64_t(area) - extent - origin;
    switch (alignment) {
        case 1:
            return SaturateUnits(-std::int64_t(origin));
        case 2:
            return SaturateUnits((std::int64_t(area) - extent) / 2 - origin);
        case 3:
            return SaturateUnits(to_end);
        case 4:
            // Alignments 4 and 5 go to the end on even and odd pages respectively; a box that
            // would have to move back stays where it is.
            return odd_page || to_end < 0 ? 0 : SaturateUnits(to_end);
        case 5:
            return !odd_page || to_end < 0 ? 0 : SaturateUnits(to_end);
        default:
            return 0;
    }
}

std::int32_t KeepInsideArea(std::int32_t start, std::int32_t size, std::int32_t area_start,
                            std::int32_t area_size) {
    const std::int64_t end = std::int64_t(start) + size;
    const std::int64_t area_end = std::int64_t(area_start) + area_size;
    // A box that is too large is lined up with the area's start, so the shift below, made for a
    // box that fits, cannot push it out in front.
    if (start < area_start || size > area_size) {
        return SaturateUnits(std::int64_t(area_start) - start);
    }
    if (end > area_end) {
        return SaturateUnits(area_end - end);
    }
    return 0;
}

std::int32_t AnchorAdjustment(std::int32_t y, std::int32_t height, std::int32_t area_y,
                              std::int32_t area_height) {
    // A box lower than the area moves up just by its overhang; one as high as the area or higher,
    // or starting above it, goes to the area's top.
    if (height < area_height && y >= area_y) {
        const std::int64_t overhang =
            std::int64_t(y) + height - (std::int64_t(area_y) + area_height);
        return overhang > 0 ? SaturateUnits(-overhang) : 0;
    }
    return SaturateUnits(std::int64_t(area_y) - y);
}

bool IsOutsideTextArea(const IntBox& box, const IntBox& area, bool hugs) {
    constexpr std::int64_t kMargin = 320;
    const std::int64_t box_right = std::int64_t(box.x) + box.width;
    const std::int64_t area_right = std::int64_t(area.x) + area.width;
    // This test is horizontal: a gap of up to 320 units between box and area still counts as
    // touching.
    if (box_right + kMargin < area.x || area_right < std::int64_t(box.x) - kMargin) {
        return true;
    }
    return hugs && area.width < box.width && area.height < box.height && area.x >= box.x &&
           area.y >= box.y;
}

std::uint32_t RegistrationBits(std::int32_t obstruction_mode, std::int32_t vertical_offset,
                               bool first_answer, bool anchored_in_section,
                               std::uint32_t context_flags) {
    std::uint32_t bits = 0;
    if (vertical_offset < 0) {
        bits |= 0x4;
    }
    if (first_answer) {
        bits |= 0x20;
    }
    if (anchored_in_section) {
        bits |= 0x80;
    }
    if (obstruction_mode == 5) {
        bits |= 0x100;
        if ((context_flags & 0x4) == 0) {
            bits |= 0x1000;
        }
    } else if (obstruction_mode == 6) {
        bits |= 0x2000;
    }
    return bits;
}

std::uint32_t MoveBits(std::int32_t horizontal_relative_to, std::int32_t vertical_relative_to) {
    std::uint32_t bits = 0;
    if (horizontal_relative_to == 4 || horizontal_relative_to == 5 || horizontal_relative_to == 7) {
        bits |= 0x1;
    }
    if (vertical_relative_to == 5 || vertical_relative_to == 7) {
        bits |= 0x100;
    }
    return bits;
}

double OutlineTurn(double degrees) {
    // Brings the angle into one turn around zero before converting to radians: 270 degrees give
    // -π/2 and 180 degrees give -π.
    return (std::fmod(degrees / 360 + 0.5, 1.0) - 0.5) * 2 * M_PI;
}

}  // namespace Layout
}  // namespace qel
