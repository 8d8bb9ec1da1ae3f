/*
 * Builds Photoshop resource blocks byte by byte and checks what ParsePhotoshopResources recovers
 * from them. BE16 and BE32 encode the numbers, UnicodeName and SpotColors use them to make
 * payloads, and Resource wraps a payload in its header, so a block is a plain concatenation of
 * resources. The tests pass whole and damaged blocks through Parse and compare the names, the
 * colours and the index from identifier to colour.
 */
#include "Image/Private/PhotoshopResources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace Img {
namespace {

std::string BE16(std::uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string BE32(std::uint32_t v) {
    return BE16(v >> 16) + BE16(v & 0xFFFF);
}

// One resource: signature, identifier, Pascal name padded to even, data size, data padded.
std::string Resource(std::uint16_t id, const std::string& name, const std::string& data,
                     std::uint32_t declared_size = 0xFFFFFFFF) {
    std::string r = "8BIM" + BE16(id) + static_cast<char>(name.size()) + name;
    // The six bytes before the name length are even, so the length byte plus the name decide:
    // "odd" takes 4 bytes and no padding, an empty name takes 1 and gets a zero.
    if (r.size() % 2 != 0) {
        r += '\0';
    }
    r +=
        BE32(declared_size != 0xFFFFFFFF ? declared_size : static_cast<std::uint32_t>(data.size()));
    r += data;
    if (data.size() % 2 != 0) {
        r += '\0';
    }
    return r;
}

std::string UnicodeName(const std::u16string& text) {
    // The count is in UTF-16 units, not bytes, and no terminator follows: u"A" becomes 6 bytes.
    std::string s = BE32(static_cast<std::uint32_t>(text.size()));
    for (const char16_t unit : text) {
        s += BE16(unit);
    }
    return s;
}

// A resource 1067 of entries (identifier, colour space, three components).
std::string SpotColors(const std::vector<std::array<std::int32_t, 5>>& entries) {
    std::string s = BE16(1) + BE16(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        s += BE32(static_cast<std::uint32_t>(e[0])) + BE16(static_cast<std::uint32_t>(e[1]));
        for (int c = 2; c < 5; ++c) {
            // Negative components are stored in two's complement: -2000 becomes 0xF830.
            s += BE16(static_cast<std::uint16_t>(static_cast<std::int16_t>(e[c])));
        }
        // A zero fills the fourth component, which makes an entry 4 + 2 + 6 + 2 = 14 bytes.
        s += BE16(0);
    }
    return s;
}

PhotoshopResources Parse(const std::string& block) {
    return ParsePhotoshopResources(reinterpret_cast<const std::uint8_t*>(block.data()),
                                   block.size());
}

TEST(PhotoshopResources, AlphaNamesAndSpotColors) {
    const std::string names = UnicodeName(u"Sp\u00F6t") + UnicodeName(u"");
    const PhotoshopResources r =
        Parse(Resource(1000, "odd", "x") + Resource(1045, "abcde", names) +
              Resource(1067, "", SpotColors({{3, 7, 5000, -2000, 3000}, {1, 0, 1, 2, 3}})));
    EXPECT_EQ((std::vector<std::string>{"Sp\xC3\xB6t", ""}), r.alpha_names);
    // Position n - 1 of spot_color_index holds the entry number for identifier n, or -1. Here 3
    // maps to entry 0 and 1 to entry 1, which lies past the single stored colour, so a user of the
    // index must check its bound.
    ASSERT_EQ(1u, r.spot_colors.size());
    EXPECT_EQ((std::array<double, 3>{50, -20, 30}), r.spot_colors[0]);
    // Identifier 1 is numbered but its RGB entry stores no colour.
    EXPECT_EQ((std::vector<std::int32_t>{1, -1, 0}), r.spot_color_index);

    // The Lab entry alone: identifiers 1 and 2 name no record.
    const PhotoshopResources lab_only =
        Parse(Resource(1067, "", SpotColors({{3, 7, 5000, -2000, 3000}})));
    ASSERT_EQ(1u, lab_only.spot_colors.size());
    EXPECT_EQ((std::array<double, 3>{50, -20, 30}), lab_only.spot_colors[0]);
    EXPECT_EQ((std::vector<std::int32_t>{-1, -1, 0}), lab_only.spot_color_index);
}

TEST(PhotoshopResources, DamagedBlocksEndTheReading) {
    const std::string good = Resource(1045, "", UnicodeName(u"A"));
    // Names read before the damage are kept, hence the 1 in the third case. In the fourth, a
    // string claims 9 units where 2 bytes remain; in the last, a name claims 0x20 bytes where 8
    // follow.
    const struct {
        const char* name;
        std::string block;
        std::size_t names;
    } cases[] = {
        {"no signature", "8BIN" + good.substr(4), 0},
        {"data size past the end", Resource(1045, "", UnicodeName(u"A"), 100), 0},
        {"read before a bad resource", good + "XXXX" + good.substr(4), 1},
        {"a string longer than its data", Resource(1045, "", BE32(9) + BE16('A')), 0},
        {"a name past the end", std::string("8BIM\x04\x15\x20", 7) + std::string(8, 'n'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PhotoshopResources r = Parse(c.block);
        EXPECT_EQ(c.names, r.alpha_names.size());
        EXPECT_TRUE(r.spot_colors.empty());
        EXPECT_TRUE(r.spot_color_index.empty());
    }
    // A block of spot colours whose signature is wrong gives nothing either.
    const PhotoshopResources unsigned_spots =
        Parse("8BIN" + Resource(1067, "", SpotColors({{3, 7, 1, 2, 3}})).substr(4));
    EXPECT_TRUE(unsigned_spots.spot_colors.empty());
    EXPECT_TRUE(unsigned_spots.spot_color_index.empty());
    // Resource states the true size of the cut data, 10 bytes, so the header is consistent and the
    // entry itself is short: 6 of its 14 bytes remain.
    EXPECT_TRUE(
        Parse(Resource(1067, "", SpotColors({{3, 7, 1, 2, 3}}).substr(0, 10))).spot_colors.empty());
}

}  // namespace
}  // namespace Img
}  // namespace qel
