/*
 * Puts colour records into a known starting state, compares them, computes highlight colours and
 * frees colour lists. The full reset and the chain allocation both build on the plain reset, so
 * the starting state is defined in one place. Comparison first settles family and count, then
 * looks at the fields that matter for that family.
 */
#include "Morvat/mvd/ipcolor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qel {
namespace {

// Reads the count of the first record only, so the caller must already have found both counts
// equal. The tolerance is absolute: 0.5 and 0.5004 match, 0.5 and 0.501 differ.
bool ComponentsDiffer(const IPColour* a, const IPColour* b) {
    for (std::int32_t i = 0; i < a->count && i < kIPColourComponents; ++i) {
        if (std::fabs(double(a->components[i]) - double(b->components[i])) >= 0.0005) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ipColourReset(IPColour* colour) {
    if (!colour) {
        return;
    }
    // The editing words are saved around the memset, so they must hold defined values before the
    // call.
    const std::uintptr_t edit_word = colour->editWord;
    const std::uint16_t edit_value = colour->editValue;
    std::memset(colour, 0, sizeof(*colour));
    colour->editWord = edit_word;
    colour->editValue = edit_value;
    colour->family = IP_COLOUR_GRAY;
    colour->count = 1;
    colour->components[0] = 0.0f;
}

void ipColourFullReset(IPColour* colour) {
    ipColourReset(colour);
    if (colour) {
        colour->editWord = 0;
        colour->editValue = 0;
    }
}

IPColour* ipColourMake(MvtChain* chain) {
    auto* colour = static_cast<IPColour*>(mvtChainAlloc(chain, sizeof(IPColour), "ipcolor", 44));
    if (colour) {
        // Cleared first because the reset carries the editing words over and would otherwise keep
        // whatever the new memory held.
        std::memset(colour, 0, sizeof(*colour));
        ipColourReset(colour);
    }
    return colour;
}

std::int32_t ipColourDiffer(const IPColour* a, const IPColour* b) {
    if (a == b) {
        return 0;
    }
    if (!a || !b || a->family != b->family || a->count != b->count) {
        return 1;
    }
    if (a->family >= 1 && a->family <= 8) {
        return ComponentsDiffer(a, b) ? 1 : 0;
    }
    if (a->family == IP_COLOUR_PATTERN) {
        // Two patterns are two colours; an uncoloured one (whose space is kept) also has the
        // colour of its components.
        if (a->pattern != b->pattern || a->colourSpace != b->colourSpace) {
            return 1;
        }
        return a->colourSpace && ComponentsDiffer(a, b) ? 1 : 0;
    }
    if (a->family == IP_COLOUR_NAMED || a->family == IP_COLOUR_NAMED_ALT) {
        if (ComponentsDiffer(a, b)) {
            return 1;
        }
        // Two missing names match, one missing name does not, and strcmp runs only when both are
        // present.
        const bool names_equal =
            (!a->name && !b->name) || (a->name && b->name && std::strcmp(a->name, b->name) == 0);
        return (names_equal && a->namedIds[0] == b->namedIds[0] && a->namedIds[1] == b->namedIds[1])
                   ? 0
                   : 1;
    }
    return 0;
}

void ipColourHighlight(IPColour* colour, std::int32_t n) {
    if (!colour) {
        return;
    }
    colour->family = IP_COLOUR_RGB;
    colour->count = 3;
    // Pairs of numbers share a hue position i and a brightness t; the even one has a strong main
    // component, the odd one swaps the two levels. For n = 0, x is 1.0 and y 0.8, giving 255, 204,
    // 204; n = 1 gives 204, 255, 255; n = 6 drops t to 2, giving about 212.5, 170, 170.
    const std::uint32_t index = static_cast<std::uint32_t>(n);
    const std::uint32_t h = index >> 1;
    const std::uint32_t i = h % 3;
    const std::uint32_t t = 3 - ((h / 3) % 3);
    const float x = static_cast<float>(t) * 0.16666667f + 0.5f;
    const float y = 0.8f * x;
    const float main = 255.0f * ((index % 2 == 0) ? x : y);
    const float other = 255.0f * ((index % 2 == 0) ? y : x);
    colour->components[i] = main;
    colour->components[(i + 1) % 3] = other;
    colour->components[(i + 2) % 3] = other;
}

void ipColourNodesFree(IPColourNode* node) {
    while (node) {
        // The successor is read before the node holding it is freed. The name, colour space and
        // pattern a colour points to are not released here.
        IPColourNode* next = node->next;
        std::free(node);
        node = next;
    }
}

void ipColourListFree(IPColourListEntry* entries, std::int32_t count) {
    if (!entries) {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ipColourNodesFree(entries[i].nodes);
    }
    std::free(entries);
}

}  // namespace qel
