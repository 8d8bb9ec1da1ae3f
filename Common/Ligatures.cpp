/*
 * Both directions work from the same decomposition data. A unit is expanded through a two-stage
 * block table, while a sequence of two or three units is packed into one integer key and found by
 * binary search. Longer sequences are compared in full with the decompositions of a short list of
 * candidates.
 */
#include "Common/Ligatures.h"

#include <algorithm>
#include <iterator>

#include "Common/DecompositionTables.h"

namespace qel {

namespace {

using namespace DecompositionTables;

const Entry& EntryOf(Unicode unit) {
    constexpr std::uint32_t kLowMask = (1u << kBlockBits) - 1;
    return kBlocks[kBlockIndex[unit >> kBlockBits]][unit & kLowMask];
}

template <std::size_t kCount>
Unicode FindComposition(const Composition (&table)[kCount], std::uint64_t key) {
    // The table must be in ascending key order for this search, which stops at the first key not
    // below the wanted one; hence the equality test afterwards.
    const Composition* found =
        std::lower_bound(std::begin(table), std::end(table), key,
                         [](const Composition& entry, std::uint64_t k) { return entry.key < k; });
    return found != std::end(table) && found->key == key ? found->ligature : 0;
}

}  // namespace

UStringRef UnicodeDecomposeCompat(const Unicode* unit, std::uint32_t flags) {
    const Entry& entry = EntryOf(*unit);
    if ((flags & entry.char_class) != 0) {
        return UStringRef(kUnits + entry.offset, entry.length);
    }
    return UStringRef(unit, 1);
}

Unicode UnicodeComposeLigature(const Unicode* units, std::uint32_t count) {
    switch (count) {
        case 2:
            return FindComposition(kPairs, std::uint64_t{units[0]} << 16 | units[1]);
        case 3:
            return FindComposition(
                kTriples, std::uint64_t{units[0]} << 32 | std::uint64_t{units[1]} << 16 | units[2]);
        case 4:
        case 8:
        case 18:
            for (Unicode ligature : kLongLigatures) {
                const Entry& entry = EntryOf(ligature);
                // Comparing the lengths first keeps std::equal from reading past the end of the
                // stored sequence.
                if (entry.length == count &&
                    std::equal(units, units + count, kUnits + entry.offset)) {
                    return ligature;
                }
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace qel
