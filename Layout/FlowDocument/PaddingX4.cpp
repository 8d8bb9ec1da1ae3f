#include "Layout/FlowDocument/PaddingX4.h"

#include "Common/IntegerPart.h"

namespace qel {
namespace Layout {

bool PaddingX4::SetProperty(std::uint16_t id, const PropertyValue& value) {
    std::int32_t* const sides[] = {&m_left, &m_top, &m_right, &m_bottom};
    if (id < 11 || id > 14) {
        return false;
    }
    *sides[id - 11] = IntegerPart(value.GetNumber());
    return true;
}

}  // namespace Layout
}  // namespace qel
