// Floats of a known rectangle for the float tests: the registration a placed floating box gives,
// without outline content.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {
namespace TestFixtures {

inline FloatRegistration RectFloat(std::int32_t id, const IntBox& rect) {
    FloatRegistration registration;
    registration.m_id = id;
    registration.m_x = rect.x;
    registration.m_y = rect.y;
    registration.m_width = rect.width;
    registration.m_height = rect.height;
    return registration;
}

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel
