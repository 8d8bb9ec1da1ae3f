// The two ways a container moves its items into a new block: as raw bytes, or item by item.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace qel {

// An item mover names its item type (Item), the bytes of one item (kItemBytes) and moves
// `count` constructed items from `source` to `destination`, leaving the source slots without
// items. The ranges may overlap.

// For item types that may be relocated as raw bytes: one memory move.
template <class T>
struct BytewiseItemMover {
    using Item = T;
    static constexpr std::uint32_t kItemBytes = sizeof(T);

    static void Move(T* destination, T* source, std::uint32_t count) {
        if (count > 0) {
            std::memmove(static_cast<void*>(destination), static_cast<const void*>(source),
                         static_cast<std::size_t>(count) * sizeof(T));
        }
    }
};

// For item types that own resources: each item is move-constructed at the destination (the
// type's own way of taking over contents), then the source item is destroyed. The walk runs
// upwards when the destination lies below the source, downwards otherwise.
template <class T>
struct ItemByItemMover {
    using Item = T;
    static constexpr std::uint32_t kItemBytes = sizeof(T);

    static void Move(T* destination, T* source, std::uint32_t count) {
        if (destination < source) {
            for (std::uint32_t i = 0; i < count; ++i) {
                MoveOne(destination + i, source + i);
            }
        } else {
            for (std::uint32_t i = count; i > 0; --i) {
                MoveOne(destination + i - 1, source + i - 1);
            }
        }
    }

private:
    static void MoveOne(T* destination, T* source) {
        ::new (static_cast<void*>(destination)) T(std::move(*source));
        source->~T();
    }
};

}  // namespace qel
