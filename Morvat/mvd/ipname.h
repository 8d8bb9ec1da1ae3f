// The table of interned names of the engine's PDF layer: a balanced tree in the engine's global
// pool, ordered by the bytes of the names, made when the engine starts. Names are never
// removed, so equal texts compare by the address of their one record.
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
// The one record for the text: found, or made in the global pool. None for none, after raising
// 28 "Name too long" for a text of more than 255 characters, or when the pool has no room or the
// engine has not started.
IPName* ipNameIntern(const char* text);
// The record for the text, or none (also for a text of more than 255 characters).
IPName* ipNameFind(const char* text);
// The name's text; "<NULL>" for none.
const char* ipNameText(const IPName* name);

}  // namespace qel
