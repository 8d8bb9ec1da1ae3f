// Small pieces the element core shares: per-direction property containers, the property value of
// a stored value, and the automatic text colour that contrasts with a background.
#pragma once

#include <cstdint>
#include <string>

#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

// Four values, one per direction in the order left, up, right, down, read back under 11 "Left",
// 12 "Up", 13 "Right" and 14 "Down".
template <typename T>
struct DirectionContainerSz : public iSettableProperties {
    T m_values[4] = {};

    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
};

// A boolean is true only for a true boolean value.
template <>
bool DirectionContainerSz<bool>::SetProperty(std::uint16_t id, const PropertyValue& value);
// A number is 0 for a value that is not a number.
template <>
bool DirectionContainerSz<double>::SetProperty(std::uint16_t id, const PropertyValue& value);

// A value kept by kind: 1 boolean, 2 number, 3 bytes, 4 pointer and length, 5 pointer.
struct StoredValue {
    std::uint8_t m_kind = 0;
    bool m_bool = false;
    double m_number = 0;
    std::string m_bytes;
    const void* m_pointer = nullptr;
    std::uint32_t m_length = 0;
};

// The property value of a stored one: the scalar for kinds 1 and 2, a view of the bytes for 3,
// the pointer and length (tag 4) or the pointer (tag 5); an empty value for any other kind.
PropertyValue ToPropertyValue(const StoredValue& stored);

// The colour of text: the setting's own colour unless it is automatic; automatic text is opaque
// black on a transparent background, else white where the background composed over white has a
// luminance below 60, black otherwise.
std::uint32_t AutoTextColor(bool automatic, std::uint32_t color, std::uint32_t background);

}  // namespace Layout
}  // namespace qel
