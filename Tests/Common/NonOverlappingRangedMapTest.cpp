// The ranged map: what insertion keeps, joins and fills, lookups around entries, and the checked
// range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Common/NonOverlappingRangedMap.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace {

// One map entry laid flat, with an exclusive end. The equality operator is what lets EXPECT_EQ
// compare whole vectors of entries.
struct Stored {
    std::uint32_t start;
    std::uint32_t end;
    int value;
    bool operator==(const Stored& other) const {
        return start == other.start && end == other.end && value == other.value;
    }
};

// Keeps the map's own iteration order, so the expected lists, written by ascending start, test
// that order too.
std::vector<Stored> Entries(const NonOverlappingRangedMap<int>& map) {
    std::vector<Stored> entries;
    for (const auto& entry : map) {
        entries.push_back({entry.first, entry.second.end, entry.second.value});
    }
    return entries;
}

// A key that already has a value keeps it, and an insertion fills only the gaps. After 10 to 20
// holds 500, inserting 15 to 30 with 600 adds just 20 to 30. Inserting 0 to 30 with 2 around two
// short entries fills three gaps, while the same range with their own value 1 joins everything
// into one entry. Touching ranges join only if their values are equal, and an empty range such as
// 5 to 5 adds nothing.
TEST(NonOverlappingRangedMap, InsertKeepsFirstValuesAndJoinsEqualOnes) {
    struct Insertion {
        std::uint32_t start, end;
        int value;
    };
    struct Case {
        std::vector<Insertion> insertions;
        std::vector<Stored> expected;
    } const kCases[] = {
        {{{10, 20, 500}, {15, 30, 600}}, {{10, 20, 500}, {20, 30, 600}}},
        {{{10, 20, 500}, {15, 30, 500}}, {{10, 30, 500}}},
        {{{10, 20, 500}, {20, 25, 500}}, {{10, 25, 500}}},
        {{{10, 20, 500}, {20, 25, 600}}, {{10, 20, 500}, {20, 25, 600}}},
        {{{20, 25, 600}, {10, 20, 500}}, {{10, 20, 500}, {20, 25, 600}}},
        {{{0, 5, 1}, {5, 10, 2}, {10, 15, 1}, {3, 12, 1}}, {{0, 5, 1}, {5, 10, 2}, {10, 15, 1}}},
        {{{7, 8, 1}, {7, 8, 2}}, {{7, 8, 1}}},
        {{{5, 5, 1}}, {}},
        {{{10, 12, 1}, {20, 22, 1}, {0, 30, 2}},
         {{0, 10, 2}, {10, 12, 1}, {12, 20, 2}, {20, 22, 1}, {22, 30, 2}}},
        {{{10, 12, 1}, {20, 22, 1}, {0, 30, 1}}, {{0, 30, 1}}},
        {{{0, 10, 1}, {2, 4, 1}}, {{0, 10, 1}}},
    };
    for (const Case& c : kCases) {
        NonOverlappingRangedMap<int> map;
        for (const Insertion& insertion : c.insertions) {
            map.Insert(KeyRange(insertion.start, insertion.end), insertion.value);
        }
        EXPECT_EQ(c.expected, Entries(map)) << c.insertions.size();
    }
}

TEST(NonOverlappingRangedMap, FindAroundEntries) {
    NonOverlappingRangedMap<int> map;
    map.Insert(KeyRange(10, 20), 500);
    map.Insert(KeyRange(25, 30), 600);
    // A 0 stands for a key without a value, which works because the stored values are 500 and 600.
    // Keys 20 and 30 miss because the end is exclusive.
    const std::pair<std::uint32_t, int> kLookups[] = {{9, 0},    {10, 500}, {19, 500},
                                                      {20, 0},   {24, 0},   {25, 600},
                                                      {29, 600}, {30, 0},   {0xFFFFFFFF, 0}};
    for (const auto& lookup : kLookups) {
        const int* const value = map.Find(lookup.first);
        EXPECT_EQ(lookup.second, value != nullptr ? *value : 0) << lookup.first;
    }
    EXPECT_EQ(nullptr, NonOverlappingRangedMap<int>().Find(0));
}

// Touching ranges join when their values compare equal, and NaN is not equal even to itself, so
// two entries remain.
TEST(NonOverlappingRangedMap, NaNValuesNeverJoin) {
    NonOverlappingRangedMap<double> map;
    map.Insert(KeyRange(0, 2), std::nan(""));
    map.Insert(KeyRange(2, 4), std::nan(""));
    EXPECT_EQ(2u, map.Size());
}

TEST(NonOverlappingRangedMap, InvertedRangeRaises) {
    EXPECT_EQ("Range start must be less than or equal to end",
              TestSupport::CaughtMessage([] { KeyRange(5, 4); }));
    EXPECT_EQ("", TestSupport::CaughtMessage([] { KeyRange(5, 5); }));
    // One past this key does not fit in 32 bits, so the range cannot have an exclusive end above
    // its start, and inserting it adds no entry.
    const KeyRange last = KeyRange::Single(0xFFFFFFFF);
    NonOverlappingRangedMap<int> map;
    map.Insert(last, 1);
    EXPECT_EQ(0u, map.Size());
}

}  // namespace
}  // namespace qel
