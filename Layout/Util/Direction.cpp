#include "Layout/Util/Direction.h"

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/Util/Direction";
}

int Direction::AxisIndex() const {
    if (m_val == eLeftDir || m_val == eRightDir) {
        return 0;
    }
    if (m_val == eUpDir) {
        return 1;
    }
    if (m_val != eDownDir) {
        throw LayoutAssertException("(m_val == eDownDir)", 23, kFile, "SelectOnAxis",
                                    "m_val == eDownDir");
    }
    return 1;
}

}  // namespace Layout
}  // namespace qel
