#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

PropertyValue PropertyValue::Number(double value) {
    PropertyValue result(eNumber);
    result.m_number = value;
    return result;
}

bool iSettableProperties::SetProperty(std::uint16_t, const PropertyValue&) {
    return false;
}

iSettableProperties* iSettableProperties::GetSubProperties(std::uint16_t) {
    return nullptr;
}

bool iSettableProperties::EndProperties() {
    return true;
}

}  // namespace Layout
}  // namespace qel
