/*
 * Builds WMF headers in memory and checks which of them ReadWMFHeader accepts. Placeable writes a
 * 22-byte placeable part and lets PutStandard append the 18-byte standard part, which the tests
 * also use alone. Every input gets its own EMF2PDF_Base, and ReadWMFHeader runs before IsValid and
 * the header fields are checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EMF2PDF/EMF2PDF_Base.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint16_t value) {
    // Low byte first: 0x300 is stored as 00 03.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    // Low word first, so 0x12345678 ends up as 78 56 34 12.
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// A standard header: type 1, the given size, version 0x300, file size 100, 2 objects, largest
// record 30, no members.
void PutStandard(Bytes& out, std::uint16_t size) {
    Put16(out, 1);
    // Counted in 16-bit words: the fields written here take 18 bytes, so 9 matches them and 10
    // does not.
    Put16(out, size);
    Put16(out, 0x300);
    Put32(out, 100);
    Put16(out, 2);
    Put32(out, 30);
    Put16(out, 0);
}

Bytes Placeable(std::uint16_t standard_size) {
    Bytes out;
    Put32(out, WMFHeader::kPlaceableKey);
    Put16(out, 0);                                // handle
    for (std::uint16_t v : {10, 20, 300, 400}) {  // left, top, right, bottom
        Put16(out, v);
    }
    Put16(out, 1440);    // units per inch
    Put32(out, 0);       // reserved
    Put16(out, 0xBEEF);  // checksum, not verified
    PutStandard(out, standard_size);
    return out;
}

TEST(ReadWMFHeader, PlaceableAndPlainHeaders) {
    const Bytes placeable = Placeable(9);
    EMF2PDF_Base with_key(placeable.data(), placeable.size());
    EXPECT_TRUE(with_key.ReadWMFHeader());
    EXPECT_TRUE(with_key.IsValid());
    const WMFHeader& h = with_key.GetWMFHeader();
    EXPECT_TRUE(h.placeable);
    EXPECT_EQ(10, h.box_left);
    EXPECT_EQ(400, h.box_bottom);
    EXPECT_EQ(1440, h.units_per_inch);
    EXPECT_EQ(1, h.type);
    EXPECT_EQ(0x300, h.version);
    EXPECT_EQ(100u, h.file_size);
    EXPECT_EQ(30u, h.largest_record);

    Bytes plain;
    PutStandard(plain, 9);
    EMF2PDF_Base without_key(plain.data(), plain.size());
    EXPECT_TRUE(without_key.ReadWMFHeader());
    EXPECT_FALSE(without_key.GetWMFHeader().placeable);
    // The input had no box, so this must stay 0 and not pick up bytes of the standard header.
    EXPECT_EQ(0, without_key.GetWMFHeader().right);
    EXPECT_EQ(2, without_key.GetWMFHeader().number_of_objects);
}

TEST(ReadWMFHeader, ShortOrUnsupportedHeadersAreRefused) {
    Bytes plain_size_10;
    PutStandard(plain_size_10, 10);
    const Bytes placeable_size_10 = Placeable(10);
    // The type word and only the low byte of the size word.
    const Bytes three_bytes = {1, 0, 9};
    const Bytes placeable = Placeable(9);
    // 22 placeable bytes and the 2-byte type; the size word would start at offset 24.
    const Bytes cut_before_size(placeable.begin(), placeable.begin() + 24);
    // The wrong size is tried with and without the placeable part, since the size word lies at
    // offset 24 in one and 2 in the other.
    for (const Bytes* input : std::vector<const Bytes*>{&plain_size_10, &placeable_size_10,
                                                        &three_bytes, &cut_before_size}) {
        EMF2PDF_Base converter(input->data(), input->size());
        EXPECT_FALSE(converter.ReadWMFHeader());
        EXPECT_FALSE(converter.IsValid());
    }
    // The fields after the size are not needed: a header cut after its size word is accepted.
    const Bytes cut_after_size(placeable.begin(), placeable.begin() + 26);
    EMF2PDF_Base converter(cut_after_size.data(), cut_after_size.size());
    EXPECT_TRUE(converter.ReadWMFHeader());
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
