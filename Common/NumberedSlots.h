// Lists of pointers addressed by 1-based numbers, such as the pages of an output stream.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {

// Stores `item` in the slot of `number` (1-based; 0 counts as 1), first appending null slots
// until the list is long enough.
template <class T, std::uint32_t N, class tBlockAllocator>
void SetNumberedSlot(FlexVector<T*, N, tBlockAllocator>& slots, std::uint32_t number, T* item) {
    const std::uint32_t count = number == 0 ? 1 : number;
    if (slots.GetCount() < count) {
        slots.Resize(count);
    }
    slots[count - 1] = item;
}

}  // namespace qel
