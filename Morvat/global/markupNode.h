// The parsed markup nodes of the engine's editor side and their release. Only what the release
// touches is laid down here: the two child subtrees, the three tables of content pieces with the
// node's own arena, the owned text and extra buffer, the attribute list, the name and the value.
#pragma once

#include <cstdint>

namespace qel {

// A block of content pieces; the blocks of one table form a list.
struct MvtMarkupBlock {
    MvtMarkupBlock* next;
    std::int32_t count;
    void** pieces;  // count pieces, in an owned array
};

enum MvtMarkupFlags : std::uint8_t {
    MVT_MARKUP_VALUE_OWNED = 0x40,
    MVT_MARKUP_NAME_OWNED = 0x80,
};

struct MvtMarkupNode {
    MvtMarkupNode* children[2];
    std::uint8_t sharesContent;  // the pieces, text and extra buffer belong to another node
    MvtMarkupBlock* tables[3];
    // Pieces inside this range live in the node's arena and are not freed on their own.
    const std::uint8_t* arenaStart;
    const std::uint8_t* arenaEnd;
    char* text;
    std::int32_t textLength;  // -1: the text is owned
    void* extra;              // owned
    // Pairs of (name, value) ended by a pair whose name is none and whose value points to the
    // flag bytes, one per pair up to a zero byte: bit 7 the name is owned, bit 6 the value.
    char** attributes;
    char* name;
    char* value;
    std::uint8_t flags;  // MvtMarkupFlags
};

// The attribute list of nodes without attributes, shared and never freed.
extern char* mvtMarkupNoAttributes[2];

// Releases the node and its subtrees; nothing for none.
void mvtMarkupNodeFree(MvtMarkupNode* node);

}  // namespace qel
