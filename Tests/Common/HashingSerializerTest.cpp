/*
 * Pins down the exact bytes that a hashing serializer feeds to XXH32, because a change in them
 * would change the hash of the same data. Hash runs a few calls on a fresh serializer, and
 * Expected hashes the same bytes directly for comparison. In values-only mode keys and structure
 * are left out; otherwise keys and begin and end tokens are fed too. The last test covers the
 * digest, which stays fixed once something was fed and read, until Reset.
 */
#include "Common/HashingSerializer.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace qel {
namespace {

// Has to equal the seed inside the serializer, or none of the expected hashes can match.
constexpr std::uint32_t kSeed = 188686784;

// Each call builds its own serializer, since one whose digest was read ignores further input.
std::uint32_t Hash(bool values_only, const std::function<void(HashingSerializer&)>& feed) {
    HashingSerializer hasher(values_only);
    feed(hasher);
    return hasher.GetHash();
}

// XXH32 with the serializer's seed of the bytes of the given values, one after the other.
template <class... tValues>
std::uint32_t Expected(const tValues&... values) {
    // The fold over the comma operator appends from left to right, so the bytes stand in argument
    // order. Each value adds its in-memory form, so the argument type sets the width: 5 as
    // std::int32_t is 4 bytes, 5.0 is 8.
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return XXH32(bytes.data(), bytes.size(), kSeed);
}

TEST(HashingSerializer, ValuesOnlyFeedsNoKeysAndNoStructure) {
    // A hash of 0 means that nothing was fed at all, which is not the same as feeding an empty
    // string below.
    EXPECT_EQ(0u, Hash(true, [](HashingSerializer& h) {
                  h.BeginObject("o").BeginArray("a").EndArray().EndObject();
              }));
    EXPECT_EQ(XXH32(nullptr, 0, kSeed),
              Hash(true, [](HashingSerializer& h) { h.PutString("k", StringRef()); }));
    // Keeps the two cases above apart: the seeded hash of zero bytes is not 0 itself.
    EXPECT_NE(0u, XXH32(nullptr, 0, kSeed));

    const std::uint32_t five = Hash(true, [](HashingSerializer& h) { h.PutInt32("a", 5); });
    EXPECT_EQ(Expected(std::int32_t{5}), five);
    EXPECT_EQ(five, Hash(true, [](HashingSerializer& h) { h.PutInt32("b", 5); }));
    // Signed and unsigned 5 have the same 4 bytes, so the hash does not tell the two types apart.
    EXPECT_EQ(five, Hash(true, [](HashingSerializer& h) { h.PutUInt32("", 5); }));
    // The index 9 acts as a key here and is left out like a name.
    EXPECT_EQ(five, Hash(true, [](HashingSerializer& h) { h.PutInt32At(9, 5); }));
    EXPECT_EQ(five, Hash(true, [](HashingSerializer& h) {
                  h.BeginObject("o").PutInt32("a", 5).EndObject();
              }));
    // PutInt64 goes through the base into PutDouble: 8 bytes of a double.
    EXPECT_EQ(Expected(5.0), Hash(true, [](HashingSerializer& h) { h.PutInt64("", 5); }));
    EXPECT_NE(five, Hash(true, [](HashingSerializer& h) { h.PutInt64("", 5); }));

    // Null is fed in values-only mode too, and a null under a key is the same null.
    const std::uint32_t null = Hash(true, [](HashingSerializer& h) { h.PutNull("x"); });
    EXPECT_NE(0u, null);
    EXPECT_EQ(null, Hash(true, [](HashingSerializer& h) { h.PutNullAt(4); }));
}

TEST(HashingSerializer, WhatEachOperationFeeds) {
    struct Case {
        const char* name;
        std::function<void(HashingSerializer&)> feed;
        std::uint32_t expected;
    };
    // Typed as long so that Expected follows the platform, where a long has 4 or 8 bytes.
    const long minus_one = -1;
    const std::uintptr_t word = 0x12345678u;
    // The path of a call decides its width. PutInt8 goes through the base and feeds the 8 bytes of
    // a double, while PutInt8At feeds a single byte. A char is widened to 4 bytes with its sign,
    // and a bool takes 4 bytes too. Bytes are fed as lower-case hexadecimal digits, so 01 FE
    // becomes the four characters "01fe".
    const Case cases[] = {
        {"Int8 through the base", [](HashingSerializer& h) { h.PutInt8("", 1); }, Expected(1.0)},
        {"Int8At", [](HashingSerializer& h) { h.PutInt8At(0, 1); }, Expected(std::int8_t{1})},
        {"Char sign-extended", [](HashingSerializer& h) { h.PutChar("", -2); },
         Expected(std::int32_t{-2})},
        {"bool", [](HashingSerializer& h) { h.PutBool("", false); }, Expected(std::uint32_t{0})},
        {"long in the platform's width", [](HashingSerializer& h) { h.PutLong("", -1); },
         Expected(minus_one)},
        {"word in the pointer width", [&](HashingSerializer& h) { h.PutWord("", word); },
         Expected(word)},
        {"pair", [](HashingSerializer& h) { h.PutIntPair("", 1, 2); },
         Expected(std::int32_t{1}, std::int32_t{2})},
        {"UInt64", [](HashingSerializer& h) { h.PutUInt64At(1, 3); }, Expected(std::uint64_t{3})},
        {"Int64At", [](HashingSerializer& h) { h.PutInt64At(1, -3); }, Expected(std::int64_t{-3})},
        {"double pair through the base", [](HashingSerializer& h) { h.PutDoublePair("", 1, 2); },
         Expected(1.0, 2.0)},
        {"C string", [](HashingSerializer& h) { h.PutCString("", "ab"); }, XXH32("ab", 2, kSeed)},
        {"null C string", [](HashingSerializer& h) { h.PutCStringAt(1, nullptr); },
         XXH32(nullptr, 0, kSeed)},
        {"bytes as hexadecimal text", [](HashingSerializer& h) { h.PutBytes("", "\x01\xFE"); },
         XXH32("01fe", 4, kSeed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Hash(true, c.feed));
    }
}

TEST(HashingSerializer, KeysAndStructureWhenFed) {
    // The key's characters come first, with no terminator, then the 4 bytes of the value with the
    // low byte first. The length is given because the literal contains zero bytes.
    EXPECT_EQ(XXH32("k\x01\x00\x00\x00", 5, kSeed),
              Hash(false, [](HashingSerializer& h) { h.PutBool("k", true); }));
    // An integer key of an own operation is its 4 bytes; one of the base is its decimal text.
    EXPECT_EQ(Expected(std::int32_t{3}, std::int32_t{5}),
              Hash(false, [](HashingSerializer& h) { h.PutInt32At(3, 5); }));
    // One byte for the digit 3, then the 8 bytes of 1.5, whose bit pattern is 3FF8000000000000,
    // low byte first.
    EXPECT_EQ(XXH32("3\x00\x00\x00\x00\x00\x00\xF8\x3F", 9, kSeed),
              Hash(false, [](HashingSerializer& h) { h.PutDoubleAt(3, 1.5); }));
    EXPECT_NE(Hash(false, [](HashingSerializer& h) { h.PutInt32("a", 5); }),
              Hash(false, [](HashingSerializer& h) { h.PutInt32("b", 5); }));

    // The structure tokens differ from each other and from nothing.
    const std::uint32_t object = Hash(false, [](HashingSerializer& h) { h.BeginObject(""); });
    const std::uint32_t array = Hash(false, [](HashingSerializer& h) { h.BeginArray(""); });
    const std::uint32_t end_object = Hash(false, [](HashingSerializer& h) { h.EndObject(); });
    const std::uint32_t end_array = Hash(false, [](HashingSerializer& h) { h.EndArray(); });
    const std::uint32_t null = Hash(false, [](HashingSerializer& h) { h.PutNull(""); });
    // A set drops duplicates, so a size of five proves that all five hashes differ.
    EXPECT_EQ(5u, std::set<std::uint32_t>({object, array, end_object, end_array, null}).size());
    // A 0 would mean that an operation fed nothing.
    EXPECT_EQ(0u, std::set<std::uint32_t>({object, array, end_object, end_array, null}).count(0));
    // The key of a begin follows its token.
    EXPECT_NE(object, Hash(false, [](HashingSerializer& h) { h.BeginObject("k"); }));
}

TEST(HashingSerializer, DigestIsKeptUntilReset) {
    HashingSerializer hasher(true);
    // Asking an unfed serializer gives 0 and does not fix the digest, as the 5 fed next still
    // counts.
    EXPECT_EQ(0u, hasher.GetHash());
    hasher.PutInt32("", 5);
    const std::uint32_t first = hasher.GetHash();
    EXPECT_EQ(Expected(std::int32_t{5}), first);
    hasher.PutInt32("", 6);
    // The 6 came after the digest was read, so it has no effect.
    EXPECT_EQ(first, hasher.GetHash());
    hasher.Reset();
    EXPECT_EQ(0u, hasher.GetHash());
    hasher.PutInt32("", 6);
    // Equal to the hash of 6 alone, so neither the 5 nor the ignored 6 is left over after Reset.
    EXPECT_EQ(Expected(std::int32_t{6}), hasher.GetHash());
}

}  // namespace
}  // namespace qel
