/*
 * Checks a two-way table between numbers and names, first as EnumTypeRegistry and then as
 * SimpleEnumMapper. Each test builds its own registry, usually through Fill, and most call Compact
 * before the lookups, since compacting must not change an answer. Error cases go through
 * LogicErrorOf, which turns a raised std::logic_error into text that can be compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Common/EnumIDRegistry.h"

namespace qel {
namespace {

using Table = std::vector<std::pair<std::int32_t, const char*>>;

template <class Registry>
void Fill(Registry& registry, const Table& table) {
    for (const auto& [value, name] : table) {
        registry.Register(value, name);
    }
}

// The message of the std::logic_error that `action` raises.
template <class Action>
std::string LogicErrorOf(Action action) {
    // Only std::logic_error is caught here. An exception of another kind leaves the helper and
    // fails the test under its own name.
    try {
        action();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(EnumTypeRegistry, GapFreeTableInAnyOrderCompacts) {
    EnumTypeRegistry registry;
    // The values 0 to 4 are all present but registered out of order, so gaps have to be judged on
    // the whole table and not on the sequence of calls.
    Fill(registry, {{3, "D"}, {0, "A"}, {4, "E"}, {2, "C"}, {1, "B"}});
    registry.Compact();
    EXPECT_STREQ("C", registry.GetName(2));
    EXPECT_STREQ("A", registry.GetName(0));
    EXPECT_STREQ("E", registry.GetName(4));
    EXPECT_STREQ("Unknown", registry.GetName(5));
    EXPECT_STREQ("Unknown", registry.GetName(-1));
    EXPECT_EQ(1, registry.GetType("B"));
    // An unlisted name is expected to give the highest registered value. That is 4 here, although
    // the last value registered was 1.
    EXPECT_EQ(4, registry.GetType("nothing"));
    // Compaction emptied the value map: a second one finds nothing to compact.
    EXPECT_EQ("EnumTypeRegistry not initialized.", LogicErrorOf([&] { registry.Compact(); }));
}

TEST(EnumTypeRegistry, TableWithGapKeepsTheMap) {
    EnumTypeRegistry registry;
    Fill(registry, {{0, "Zero"}, {1, "One"}, {3, "Three"}});
    registry.Compact();
    // 2 lies inside the range 0 to 3 but was never registered, so it must get the fallback text
    // and not the name of a neighbour.
    EXPECT_STREQ("Unknown", registry.GetName(2));
    EXPECT_STREQ("Three", registry.GetName(3));
    EXPECT_STREQ("Zero", registry.GetName(0));
    EXPECT_EQ(3, registry.GetType("Two"));
    // Still in map form, so it can be compacted (and fail) again.
    EXPECT_NO_THROW(registry.Compact());
}

TEST(EnumTypeRegistry, TableNotStartingAtZeroKeepsTheMap) {
    EnumTypeRegistry registry;
    Fill(registry, {{1, "One"}, {2, "Two"}});
    registry.Compact();
    EXPECT_STREQ("One", registry.GetName(1));
    EXPECT_STREQ("Unknown", registry.GetName(0));
    EXPECT_EQ(2, registry.GetType("Zero"));
}

TEST(EnumTypeRegistry, FirstRegistrationWins) {
    EnumTypeRegistry registry;
    Fill(registry, {{7, "A"}, {7, "B"}, {8, "A"}});
    EXPECT_STREQ("A", registry.GetName(7));
    EXPECT_EQ(7, registry.GetType("A"));
    EXPECT_EQ(7, registry.GetType("B"));
    // Each direction is filled on its own: 8 gets its name though "A" stays with 7.
    EXPECT_STREQ("A", registry.GetName(8));
}

TEST(EnumTypeRegistry, EmptyRegistryRaises) {
    EnumTypeRegistry registry;
    EXPECT_EQ("EnumTypeRegistry not initialized.", LogicErrorOf([&] { registry.GetType("A"); }));
    EXPECT_EQ("EnumTypeRegistry not initialized.", LogicErrorOf([&] { registry.GetName(0); }));
    EXPECT_EQ("EnumTypeRegistry not initialized.", LogicErrorOf([&] { registry.Compact(); }));
}

TEST(SimpleEnumMapper, MatchesNamesExactly) {
    SimpleEnumMapper icons;
    // "Unknown" holds the highest value, 4, so a failed name lookup gives the same number as
    // asking for "Unknown" itself.
    Fill(icons, {{0, "Graph"}, {1, "PushPin"}, {2, "Paperclip"}, {3, "Tag"}, {4, "Unknown"}});
    icons.Compact();
    EXPECT_EQ(1, icons.GetType("PushPin"));
    EXPECT_EQ(4, icons.GetType("Pin"));
    // The near misses differ by case, by a missing part or by one extra character; a prefix or
    // case-blind match would return 1 for some of them.
    EXPECT_EQ(4, icons.GetType("pushpin"));
    EXPECT_EQ(4, icons.GetType("PushPin2"));
    EXPECT_EQ(4, icons.GetType(""));
    EXPECT_STREQ("Paperclip", icons.GetName(2));
    EXPECT_STREQ("Unknown", icons.GetName(9));
}

TEST(SimpleEnumMapper, LineEndingsRegisteredOutOfOrder) {
    SimpleEnumMapper endings;
    // 9 comes first although it belongs near the end; 0 to 10 are still complete, and 10 is the
    // fallback for unlisted names.
    Fill(endings, {{9, "None"},
                   {0, "Square"},
                   {1, "Circle"},
                   {2, "Diamond"},
                   {3, "OpenArrow"},
                   {4, "ClosedArrow"},
                   {5, "Butt"},
                   {6, "ROpenArrow"},
                   {7, "RClosedArrow"},
                   {8, "Slash"},
                   {10, "Unknown"}});
    endings.Compact();
    EXPECT_STREQ("None", endings.GetName(9));
    EXPECT_STREQ("Butt", endings.GetName(5));
    EXPECT_EQ(9, endings.GetType("None"));
    EXPECT_EQ(10, endings.GetType("Arrow"));
}

}  // namespace
}  // namespace qel
