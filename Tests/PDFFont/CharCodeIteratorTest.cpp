// Stepping through the codes of a text run by their measured lengths.
#include "PDF/Font/CharCodeIterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {
namespace {

using Record = CharCodeIterator::GlyphRecord;

std::vector<std::uint32_t> Codes(CharCodeIterator it) {
    std::vector<std::uint32_t> codes;
    for (; !it.AtEnd(); it.Next()) {
        codes.push_back(it.GetCode());
    }
    return codes;
}

TEST(CharCodeIterator, CodesOfEachLength) {
    const Record records[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const struct {
        std::vector<std::uint8_t> bytes;
        std::vector<std::int32_t> lengths;  // empty: none, every code one byte
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {{0x41, 0x42, 0x43}, {}, {0x41, 0x42, 0x43}},
        {{0x00, 0x41, 0x30, 0x42}, {2, 2}, {0x0041, 0x3042}},
        {{0x01, 0x02, 0x03}, {3}, {0x010203}},
        // U+1F600 as the pair D83D DE00.
        {{0xD8, 0x3D, 0xDE, 0x00}, {4}, {0x1F600}},
        // Four bytes that are no surrogate pair are the code as the CMap reads it.
        {{0x00, 0x00, 0x00, 0x41}, {4}, {0x41}},
        {{0x12, 0x34, 0x56, 0x78}, {4}, {0x12345678}},
        {{0xD8, 0x3D, 0x00, 0x41}, {4}, {0xD83D0041}},
        // Each code takes its own measured length, whatever its first byte.
        {{0x41, 0x41, 0x42, 0x43}, {1, 2, 1}, {0x41, 0x4142, 0x43}},
        // No code is longer than four bytes: a longer one keeps its first two bytes.
        {{0x12, 0x34, 0x56, 0x78, 0x9A, 0x41}, {5, 1}, {0x1234, 0x41}},
        // A length below 1 counts as one byte.
        {{0x41, 0x42}, {0, -3}, {0x41, 0x42}},
    };
    for (const auto& c : cases) {
        const CharCodeIterator it(records, static_cast<std::int32_t>(c.codes.size()),
                                  c.lengths.empty() ? nullptr : c.lengths.data(), c.bytes.data(),
                                  static_cast<std::uint32_t>(c.bytes.size()));
        EXPECT_EQ(c.codes, Codes(it)) << c.bytes.size() << " bytes";
    }

    // Each code carries its glyph's position and its byte count.
    const std::uint8_t bytes[] = {0x41, 0x81, 0x40, 0x42};
    const std::int32_t lengths[] = {1, 2, 1};
    CharCodeIterator it(records, 3, lengths, bytes, 4);
    EXPECT_EQ(0x41u, it.GetCode());
    EXPECT_EQ(1, it.GetPosition().x);
    it.Next();
    EXPECT_EQ(0x8140u, it.GetCode());
    EXPECT_EQ(2u, it.GetCodeWidth());
    EXPECT_EQ(4, it.GetPosition().y);
    it.Next();
    EXPECT_EQ(0x42u, it.GetCode());
    EXPECT_EQ(5, it.GetPosition().x);
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    it.Next();
    EXPECT_TRUE(it.AtEnd());
}

TEST(CharCodeIterator, EndsAtTheRecordsOrTheBytes) {
    const Record records[3] = {};
    const std::uint8_t bytes[] = {0x00, 0x41, 0x30};
    const std::int32_t twos[] = {2, 2, 2};
    // The last code is cut short by the end of the bytes.
    EXPECT_EQ((std::vector<std::uint32_t>{0x0041}),
              Codes(CharCodeIterator(records, 3, twos, bytes, 3)));
    // Fewer records than codes.
    EXPECT_EQ((std::vector<std::uint32_t>{0x00}),
              Codes(CharCodeIterator(records, 1, nullptr, bytes, 3)));
    EXPECT_TRUE(CharCodeIterator(records, 3, nullptr, bytes, 0).AtEnd());
    EXPECT_TRUE(CharCodeIterator(records, 3, nullptr, nullptr, 3).AtEnd());
    EXPECT_TRUE(CharCodeIterator(nullptr, 0, nullptr, nullptr, 0).AtEnd());
}

TEST(CharCodeIterator, Equality) {
    const Record records[2] = {};
    const std::uint8_t bytes[] = {1, 2};
    CharCodeIterator a(records, 2, nullptr, bytes, 2);
    CharCodeIterator b = a;
    EXPECT_TRUE(a == b);
    b.Next();
    EXPECT_TRUE(a != b);
    a.Next();
    EXPECT_TRUE(a == b);
    a.Next();
    EXPECT_TRUE(a == CharCodeIterator());
    EXPECT_TRUE(a != b);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
