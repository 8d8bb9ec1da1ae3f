/*
 * Keeps colour components in the object itself or in an owned array, with m_data telling which.
 * Once an array exists, its count and capacity occupy the first two inline slots, so operations
 * test the mode before they read those slots. Growth goes through Reallocate, which carries no
 * components over; callers fill the array afterwards.
 */
#include "Common/ColorComponents.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr double kComponentTolerance = 0.005;

bool ComponentsEqual(const double* a, const double* b, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // Written as a negated "less than" so that a NaN difference counts as unequal.
        if (!(std::fabs(a[i] - b[i]) < kComponentTolerance)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// m_data must point at the inline slots before Reallocate runs, which would otherwise delete an
// indeterminate pointer. The copy's capacity is the source's count, not its capacity.
ColorComponents::ColorComponents(const ColorComponents& other) : m_data(m_inline) {
    if (other.IsInline()) {
        std::copy(other.m_inline, other.m_inline + 4, m_inline);
        return;
    }
    const std::uint32_t n = other.GetHeapCount();
    Reallocate(n);
    CopyComponents(other.m_data, n);
}

ColorComponents::~ColorComponents() {
    if (!IsInline()) {
        delete[] m_data;
    }
}

std::uint32_t ColorComponents::GetHeapCount() const {
    return IsInline() ? 0 : static_cast<std::uint32_t>(m_inline[0]);
}

std::uint32_t ColorComponents::GetHeapCapacity() const {
    return IsInline() ? 0 : static_cast<std::uint32_t>(m_inline[1]);
}

void ColorComponents::Reallocate(std::uint32_t n) {
    // The new array comes first, so that a failed allocation leaves the value as it was.
    double* array = new double[n];
    if (!IsInline()) {
        delete[] m_data;
    }
    m_data = array;
    // From here on slots 0 and 1 no longer hold components.
    m_inline[0] = n;
    m_inline[1] = n;
}

void ColorComponents::CopyComponents(const double* from, std::uint32_t n) {
    std::copy(from, from + n, m_data);
}

void ColorComponents::SetCount(std::uint32_t n) {
    if (IsInline() ? n > 4 : n > GetHeapCapacity()) {
        Reallocate(n);
    } else if (!IsInline()) {
        SetHeapCount(n);
    }
}

void ColorComponents::Assign(const ColorComponents& other) {
    // Copying a range onto itself is not allowed for std::copy.
    if (&other == this) {
        return;
    }
    if (other.IsInline()) {
        if (!IsInline()) {
            // An array of capacity 2 is replaced here, because four slots are about to be copied.
            if (GetHeapCapacity() >= 4) {
                SetHeapCount(4);
            } else {
                Reallocate(4);
            }
        }
        CopyComponents(other.m_inline, 4);
        return;
    }
    const std::uint32_t n = other.GetHeapCount();
    if (IsInline()) {
        // Up to four components fit inline, so the value stays inline and the count n is not
        // recorded.
        if (n > 4) {
            Reallocate(n);
        }
    } else if (n > GetHeapCapacity()) {
        Reallocate(n);
    } else {
        SetHeapCount(n);
    }
    CopyComponents(other.m_data, n);
}

bool ColorComponents::IsEqual(const ColorComponents& other) const {
    if (IsInline() != other.IsInline()) {
        return false;
    }
    if (IsInline()) {
        return ComponentsEqual(m_inline, other.m_inline, 4);
    }
    const std::uint32_t n = GetHeapCount();
    return n == other.GetHeapCount() && ComponentsEqual(m_data, other.m_data, n);
}

void ColorComponents::Set4(double c0, double c1, double c2, double c3) {
    assert(IsInline() || GetHeapCapacity() >= 4);
    m_data[0] = c0;
    m_data[1] = c1;
    m_data[2] = c2;
    m_data[3] = c3;
}

}  // namespace qel
