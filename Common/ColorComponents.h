// The components of one colour: four slots inline, more in a heap array.
#pragma once

#include <cassert>
#include <cstdint>

namespace qel {

// Inline mode: data points at the four inline slots; the number of meaningful components is
// known to the colour space, not recorded here. Heap mode: data points at an owned array, and
// inline slot 0 holds the component count and slot 1 the array's capacity (as doubles). A value
// stays in heap mode once it is there. Copies are deep.
class ColorComponents {
public:
    ColorComponents(double c0, double c1, double c2, double c3)
        : m_data(m_inline), m_inline{c0, c1, c2, c3} {}
    ColorComponents(const ColorComponents& other);
    ColorComponents& operator=(const ColorComponents& other) {
        Assign(other);
        return *this;
    }
    ~ColorComponents();

    void Assign(const ColorComponents& other);
    // Equal when both are stored the same way (inline, or heap with the same count) and every
    // component differs by less than 0.005; the four inline slots are all compared.
    bool IsEqual(const ColorComponents& other) const;

    // Writes the first four components (a heap array must hold at least four).
    void Set4(double c0, double c1, double c2, double c3);
    // No bounds test in release builds: i is below 4 inline, below the count on the heap.
    void SetAt(std::uint32_t i, double value) {
        assert(i < Limit());
        m_data[i] = value;
    }
    double GetAt(std::uint32_t i) const {
        assert(i < Limit());
        return m_data[i];
    }
    // n <= 4 keeps an inline value as it is; otherwise the value moves to (or stays in) a heap
    // array of at least n components. Components not carried over are undefined until set.
    void SetCount(std::uint32_t n);

    bool IsInline() const { return m_data == m_inline; }
    // The count and capacity of a heap value; 0 for an inline value.
    std::uint32_t GetHeapCount() const;
    std::uint32_t GetHeapCapacity() const;

private:
    std::uint32_t Limit() const { return IsInline() ? 4 : GetHeapCount(); }
    // Replaces the heap array (or the inline slots) by a new array of n components.
    void Reallocate(std::uint32_t n);
    void SetHeapCount(std::uint32_t n) { m_inline[0] = n; }
    void CopyComponents(const double* from, std::uint32_t n);

    double* m_data;
    double m_inline[4];
};

}  // namespace qel
