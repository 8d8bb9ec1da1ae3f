// The four directions of the layout engine and the choice of a per-axis member by direction.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// One byte: 0 left, 1 up, 2 right, 3 down. Left and right lie on the horizontal axis, up and down
// on the vertical one; records of four values keep them in this order.
class Direction {
public:
    enum Value : std::uint8_t { eLeftDir = 0, eUpDir = 1, eRightDir = 2, eDownDir = 3 };

    constexpr Direction(std::uint8_t value) : m_val(value) {}
    constexpr std::uint8_t GetValue() const { return m_val; }
    constexpr bool IsHorizontal() const { return m_val == eLeftDir || m_val == eRightDir; }

    // The first member of `pair` for left and right, the second for up and down. Raises
    // Layout::LayoutAssertException "(m_val == eDownDir)" for any other value.
    template <typename T>
    T& SelectOnAxis(T (&pair)[2]) const {
        return pair[AxisIndex()];
    }
    template <typename T>
    const T& SelectOnAxis(const T (&pair)[2]) const {
        return pair[AxisIndex()];
    }

private:
    // 0 for the horizontal axis, 1 for the vertical one; raises for a value outside 0 to 3.
    int AxisIndex() const;

    std::uint8_t m_val;
};

}  // namespace Layout
}  // namespace qel
