/*
 * Fills direction containers by property id, turns stored values into property values and chooses
 * a readable colour for automatic text.
 */
#include "Layout/FlowDocument/Model/PropertyUtilities.h"

#include <cmath>

namespace qel {
namespace Layout {

template <>
bool DirectionContainerSz<bool>::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id < 11 || id > 14) {
        return false;
    }
    // Ids 11 to 14 map to slots 0 to 3, so id 13 sets slot 2, the right side.
    m_values[id - 11] = value.BoolOrFalse();
    return true;
}

template <>
bool DirectionContainerSz<double>::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id < 11 || id > 14) {
        return false;
    }
    m_values[id - 11] = value.NumberOr0();
    return true;
}

PropertyValue ToPropertyValue(const StoredValue& stored) {
    switch (stored.m_kind) {
        case 1:
            return PropertyValue::Bool(stored.m_bool);
        case 2:
            return PropertyValue::Number(stored.m_number);
        case 3:
            return PropertyValue::String(stored.m_bytes);
        case 4: {
            PropertyValue value;
            value.m_tag = PropertyValue::kData;
            value.m_pointer = stored.m_pointer;
            value.m_size = stored.m_length;
            return value;
        }
        case 5: {
            PropertyValue value;
            value.m_tag = PropertyValue::kPointer;
            value.m_pointer = stored.m_pointer;
            return value;
        }
        default:
            return PropertyValue::Empty();
    }
}

std::uint32_t AutoTextColor(bool automatic, std::uint32_t color, std::uint32_t background) {
    if (!automatic) {
        return color;
    }
    const std::uint32_t alpha = background >> 24;
    // Composing would give pure white here and so black text as well; the check just skips the
    // arithmetic.
    if (alpha == 0) {
        return 0xFF000000u;
    }
    // The share of white showing through: alpha 128 gives 127/255, which turns a black channel
    // into 127.
    const double t = (255.0 - alpha) / 255.0;
    const auto composed = [t](std::uint32_t channel) {
        return std::nearbyint(channel * (1 - t) + 255 * t);
    };
    const double red = composed((background >> 16) & 0xFF);
    const double green = composed((background >> 8) & 0xFF);
    const double blue = composed(background & 0xFF);
    // Opaque pure blue gives 0.114 * 255, rounded to 29, and so white text; opaque pure red gives
    // 76 and so black text.
    const double luminance = std::nearbyint(0.299 * red + 0.587 * green + 0.114 * blue);
    return luminance < 60 ? 0xFFFFFFFFu : 0xFF000000u;
}

}  // namespace Layout
}  // namespace qel
