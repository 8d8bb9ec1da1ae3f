// The PDFDocEncoding character table of the engine's state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/PDFDocEncoding.h"
#include "Morvat/mvd/ip2uni.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

// The character table belongs to the engine's global state, so each test builds it anew with
// mvdInit. That lets one test release the table without disturbing the others.
class DocEncoding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, mvdInit()); }
    void TearDown() override { mvdGlobalFree(); }
};

// Makes a string outside any chain, which the caller must free with ipStringFree. Each x0 holds
// the glyph's index, so a test can tell whether positions survive a conversion.
IPString* Glyphs(std::initializer_list<std::uint16_t> codes) {
    IPString* s = ipStringNew(nullptr, static_cast<std::uint32_t>(codes.size()), "test");
    std::uint32_t i = 0;
    for (std::uint16_t code : codes) {
        ipstringGlyphs(s)[i].code = code;
        ipstringGlyphs(s)[i].x0 = static_cast<float>(i);
        ++i;
    }
    return s;
}

TEST_F(DocEncoding, HoldsTheFortyMovedCharacters) {
    ichar** table = ipGlobalDocEncodingTable();
    std::int32_t filled = 0;
    for (std::int32_t code = 0; code < 256; ++code) {
        if (table[code]) {
            ++filled;
            // Checks the round trip: the character stored under a code must encode back to that
            // same code.
            EXPECT_EQ(code, UnicodeToPDFDocEncoding(table[code][0])) << code;
        }
    }
    EXPECT_EQ(40, filled);
    EXPECT_EQ(nullptr, table[0x9F]);
    EXPECT_EQ(0x84, ipUnicodeToPdfDoc(0x2014));
    // -1 means the table has no entry, even for a plain letter such as 0x41; it does not mean the
    // character cannot be encoded.
    EXPECT_EQ(-1, ipUnicodeToPdfDoc(0x41));
}

// Codes with a table entry are replaced, in code and code2 alike, and keep their x0. 0x41 has no
// entry and 0x141 lies past the 256 slots, so both are copied as they are.
TEST_F(DocEncoding, ExpandsGlyphStrings) {
    IPString* source = Glyphs({0x41, 0x92, 0xA0, 0x141});
    IPString* result = ipStringToUnicode(source);
    ASSERT_NE(nullptr, result);
    ASSERT_EQ(4u, result->count);
    const IPGlyph* glyphs = ipstringGlyphs(result);
    EXPECT_EQ(0x41, glyphs[0].code);
    EXPECT_EQ(0x2122, glyphs[1].code);
    EXPECT_EQ(0x2122, glyphs[1].code2);
    EXPECT_EQ(1.0f, glyphs[1].x0);
    EXPECT_EQ(0x20AC, glyphs[2].code);
    EXPECT_EQ(0x141, glyphs[3].code);
    ipStringFree(result);
    ipStringFree(source);
}

// Every 0x80 turns into the one character 0x2022, so 1000 glyphs stay 1000 and the result needs no
// spare capacity. An empty string gives an empty result, not null, which must be freed too.
TEST_F(DocEncoding, KeepsTheCapacityWhenNothingGrows) {
    IPString* source = ipStringNew(nullptr, 1000, "test");
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ipstringGlyphs(source)[i].code = 0x80;
    }
    IPString* result = ipStringToUnicode(source);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(1000u, result->count);
    EXPECT_EQ(1000u, result->capacity);
    EXPECT_EQ(0x2022, ipstringGlyphs(result)[999].code);
    ipStringFree(result);
    ipStringFree(source);

    IPString* empty = ipStringNew(nullptr, 0, "test");
    IPString* none = ipStringToUnicode(empty);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, none->count);
    ipStringFree(none);
    ipStringFree(empty);
}

TEST_F(DocEncoding, AfterTheReleaseGlyphsAreCopiedUnchanged) {
    // TearDown still calls mvdGlobalFree after this, so the global release has to cope with a
    // table that is already gone.
    ipFreeDocEncodingTable();
    IPString* source = Glyphs({0x92});
    IPString* result = ipStringToUnicode(source);
    EXPECT_EQ(0x92, ipstringGlyphs(result)[0].code);
    EXPECT_EQ(-1, ipUnicodeToPdfDoc(0x2014));
    ipStringFree(result);
    ipStringFree(source);
}

TEST(EngineGlyphStrings, ChainStringsAreNotFreedOnTheirOwn) {
    MvtChain* chain = mvtChainCreate(4096);
    IPString* s = ipStringNew(chain, 2, "test");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, s->inChain);
    ipStringFree(s);
    // Reading count after ipStringFree is valid only because the call leaves chain strings alone;
    // their memory goes with mvtChainFree.
    EXPECT_EQ(2u, s->count);
    mvtChainFree(chain);
}

}  // namespace
}  // namespace qel
