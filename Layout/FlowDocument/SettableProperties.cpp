/*
 * Builds tagged property values and gives the property receiver defaults that handle nothing, so a
 * receiver overrides just the calls it needs. By default SetPropertyAt drops the index and
 * forwards to SetProperty, so a receiver that cares about element positions has to override
 * SetPropertyAt itself.
 */
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

PropertyValue PropertyValue::Bool(bool value) {
    PropertyValue v;
    v.m_tag = kBool;
    v.m_bool = value;
    return v;
}

PropertyValue PropertyValue::Number(double value) {
    PropertyValue v;
    v.m_tag = kNumber;
    v.m_number = value;
    return v;
}

// The value keeps the view alone, so the characters must outlive it.
PropertyValue PropertyValue::String(StringRef value) {
    PropertyValue v;
    v.m_tag = kString;
    v.m_string = value;
    return v;
}

bool iSettableProperties::SetProperty(std::uint16_t, const PropertyValue&) {
    return false;
}

bool iSettableProperties::SetPropertyAt(std::uint16_t id, const PropertyValue& value,
                                        std::int32_t) {
    return SetProperty(id, value);
}

iSettableProperties* iSettableProperties::GetSubProperties(std::uint16_t, std::int32_t) {
    return nullptr;
}

bool iSettableProperties::EndProperties() {
    return true;
}

}  // namespace Layout
}  // namespace qel
