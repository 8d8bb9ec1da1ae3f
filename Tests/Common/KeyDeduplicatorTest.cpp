/*
 * Checks deduplicators that are built from a predicate telling whether a key is taken; MakeUnique
 * returns the key itself or its first free variant with a counter suffix. The same behaviour is
 * tried on strings, pairs and byte vectors. The predicate alone decides what is taken, so a result
 * must be added to the caller's set before it counts as used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/KeyDeduplicator.h"

namespace qel {
namespace {

TEST(KeyDeduplicatorTest, StringKeysGetTheFirstFreeCounterSuffix) {
    const struct {
        const char* key;
        std::set<std::string> taken;
        const char* expected;
        std::vector<std::string> asked;
    } cases[] = {
        {"F1", {}, "F1", {"F1"}},
        {"F1", {"F1", "F1_1"}, "F1_2", {"F1", "F1_1", "F1_2"}},
        // Candidates come from the key first given, never from an earlier candidate.
        {"F1_1", {"F1_1"}, "F1_1_1", {"F1_1", "F1_1_1"}},
        {"", {"", "_1"}, "_2", {"", "_1", "_2"}},
        {"Red",
         {"Red", "Red_1", "Red_2", "Red_3", "Red_4", "Red_5", "Red_6", "Red_7", "Red_8", "Red_9"},
         "Red_10",
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        // Logs each question, so the order shows: the plain key first, then the suffixes from _1
        // up, and none after the first free key.
        const SimpleStringDeduplicator dedup([&](const std::string& key) {
            asked.push_back(key);
            return c.taken.count(key) != 0;
        });
        EXPECT_EQ(dedup.MakeUnique(c.key), c.expected) << c.key;
        // An empty list means that the questions are not compared. The Red row uses this and
        // checks just the result, where the counter reaches two digits.
        if (!c.asked.empty()) {
            EXPECT_EQ(asked, c.asked) << c.key;
        }
    }
}

TEST(KeyDeduplicatorTest, NumberingRestartsWithEachCall) {
    std::set<std::string> taken{"x"};
    const SimpleStringDeduplicator dedup(
        [&taken](const std::string& key) { return taken.count(key) != 0; });
    // Without adding the result the same candidate comes back; once added, the next one.
    EXPECT_EQ(dedup.MakeUnique("x"), "x_1");
    EXPECT_EQ(dedup.MakeUnique("x"), "x_1");
    taken.insert("x_1");
    EXPECT_EQ(dedup.MakeUnique("x"), "x_2");
}

TEST(KeyDeduplicatorTest, PairsVaryOnlyTheFirstString) {
    using Pair = std::pair<std::string, std::string>;
    // The second string plays no part in this predicate, so the suffix on the first is enough to
    // free the pair.
    const StrMapKeyDeduplicator dedup([](const Pair& key) { return key.first == "F1"; });
    EXPECT_EQ(dedup.MakeUnique(Pair("F1", "x")), Pair("F1_1", "x"));
    EXPECT_EQ(dedup.MakeUnique(Pair("G", "y")), Pair("G", "y"));
}

TEST(KeyDeduplicatorTest, ByteVectorsGetTheSuffixBytes) {
    using Bytes = FlexVector<std::uint8_t>;
    const auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const SimpleByteStrDeduplicator dedup(
        [&](const Bytes& key) { return text(key) == "ABC" || text(key) == "ABC_1"; });
    const std::string abc = "ABC";
    // The range ends before the terminating zero: 3 bytes of key and 2 of suffix give the count of
    // 5 below.
    const Bytes key(reinterpret_cast<const std::uint8_t*>(abc.data()),
                    reinterpret_cast<const std::uint8_t*>(abc.data()) + abc.size());
    const Bytes unique = dedup.MakeUnique(key);
    EXPECT_EQ(unique.GetCount(), 5u);
    EXPECT_EQ(text(unique), "ABC_2");
}

TEST(KeyDeduplicatorTest, MissingTestRaisesBadFunctionCall) {
    // Building the deduplicator without a predicate is accepted; the exception comes with the
    // first MakeUnique.
    const SimpleStringDeduplicator dedup(nullptr);
    EXPECT_THROW(dedup.MakeUnique("k"), std::bad_function_call);
}

}  // namespace
}  // namespace qel
