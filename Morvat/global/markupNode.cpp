/*
 * Frees a tree of markup nodes from the leaves up, deciding for each piece of memory whether the
 * node owns it. Ownership is read from the arena range, the text length, the sharing mark and flag
 * bits, so these must still be intact when the release starts.
 */
#include "Morvat/global/markupNode.h"

#include <cstdlib>

namespace qel {
namespace {

// A zero first flag byte says that no pair owns anything.
char g_no_flags[1] = {0};

void FreeTable(MvtMarkupBlock* block, const MvtMarkupNode* node) {
    while (block) {
        MvtMarkupBlock* next = block->next;
        // The arena bounds are half open: a piece at arenaStart is skipped, one at arenaEnd is
        // freed.
        for (std::int32_t i = 0; block->pieces && i < block->count; ++i) {
            const auto* piece = static_cast<const std::uint8_t*>(block->pieces[i]);
            if (piece < node->arenaStart || piece >= node->arenaEnd) {
                std::free(block->pieces[i]);
            }
        }
        std::free(block->pieces);
        std::free(block);
        block = next;
    }
}

void FreeAttributes(char** attributes) {
    if (!attributes || attributes == mvtMarkupNoAttributes) {
        return;
    }
    std::size_t pairs = 0;
    while (attributes[2 * pairs]) {
        ++pairs;
    }
    // With two pairs, attributes[4] is null and attributes[5] holds the flag bytes. They are freed
    // only after the loop has read them.
    auto* flags = reinterpret_cast<std::uint8_t*>(attributes[2 * pairs + 1]);
    for (std::size_t i = 0; flags && i < pairs && flags[i] != 0; ++i) {
        if (flags[i] & MVT_MARKUP_NAME_OWNED) {
            std::free(attributes[2 * i]);
        }
        if (flags[i] & MVT_MARKUP_VALUE_OWNED) {
            std::free(attributes[2 * i + 1]);
        }
    }
    std::free(flags);
    std::free(attributes);
}

}  // namespace

char* mvtMarkupNoAttributes[2] = {nullptr, g_no_flags};

void mvtMarkupNodeFree(MvtMarkupNode* node) {
    if (!node) {
        return;
    }
    mvtMarkupNodeFree(node->children[0]);
    mvtMarkupNodeFree(node->children[1]);
    // Sharing covers the tables, text and extra buffer only; attributes, name and value are
    // released by their own marks either way.
    if (!node->sharesContent) {
        for (MvtMarkupBlock* table : node->tables) {
            FreeTable(table, node);
        }
        if (node->textLength == -1) {
            std::free(node->text);
        }
        std::free(node->extra);
    }
    FreeAttributes(node->attributes);
    if (node->flags & MVT_MARKUP_VALUE_OWNED) {
        std::free(node->value);
    }
    if (node->flags & MVT_MARKUP_NAME_OWNED) {
        std::free(node->name);
    }
    std::free(node);
}

}  // namespace qel
