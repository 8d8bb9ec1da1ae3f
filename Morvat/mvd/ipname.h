// The table of interned names of the engine's PDF layer: a balanced tree in the engine's global
// pool, ordered by the bytes of the names, made when the engine starts.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtTree.h"

namespace qel {

struct IPName {
    MvtTreeNode node;
    char text[256];  // at most 255 characters
};

// Makes the empty name table in the global pool of the engine's state. Gives 0, or the pending
// error code when the pool has no room.
std::int32_t ipNameTableCreate();

}  // namespace qel
