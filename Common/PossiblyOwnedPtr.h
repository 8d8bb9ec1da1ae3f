// A pointer handed to a receiver together with, or without, the ownership of its object.
#pragma once

#include <cstdint>
#include <memory>

namespace qel {

// Bit 0 of the stored pointer value set means that ownership of the object passes to whoever
// takes it (TakeOwnership); after that, or without the bit, the pointer only refers to the
// object.
template <class T>
class PossiblyOwnedPtr {
    static_assert(alignof(T) >= 2, "bit 0 of the pointer value carries the ownership");

public:
    // A pointer whose object passes to the receiver; none stays none.
    static PossiblyOwnedPtr Owned(T* object) {
        return PossiblyOwnedPtr(Bits(object) | (object != nullptr ? kOwnedBit : 0));
    }
    // A pointer whose object stays with the caller.
    static PossiblyOwnedPtr Borrowed(T* object) { return PossiblyOwnedPtr(Bits(object)); }

    T* Get() const { return reinterpret_cast<T*>(m_value & ~kOwnedBit); }
    bool IsOwned() const { return (m_value & kOwnedBit) != 0; }

    // The object when its ownership passes with this pointer, else none. Clears the bit: this
    // pointer keeps referring to the object without owning it.
    std::unique_ptr<T> TakeOwnership() {
        if (!IsOwned()) {
            return nullptr;
        }
        m_value &= ~kOwnedBit;
        return std::unique_ptr<T>(Get());
    }

private:
    static constexpr std::uintptr_t kOwnedBit = 1;

    static std::uintptr_t Bits(T* object) { return reinterpret_cast<std::uintptr_t>(object); }
    explicit PossiblyOwnedPtr(std::uintptr_t value) : m_value(value) {}

    std::uintptr_t m_value;
};

}  // namespace qel
