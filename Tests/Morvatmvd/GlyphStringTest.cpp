// Glyph strings, byte strings, the text of library strings and the glyph-name index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipstring.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace {

// Makes a heap string, as no chain is passed, so the caller must release it with ipStringFree.
// Only the codes are set here.
IPString* Codes(std::initializer_list<std::uint16_t> codes) {
    IPString* s = ipStringNew(nullptr, static_cast<std::uint32_t>(codes.size()), "test");
    std::uint32_t i = 0;
    for (std::uint16_t code : codes) {
        ipstringGlyphs(s)[i++].code = code;
    }
    return s;
}

TEST(GlyphString, ConcatenationKeepsOrder) {
    IPString* a = Codes({1, 2});
    IPString* b = Codes({3, 4, 5});
    // The result is a new string with room for exactly 2 + 3 glyphs. Its sources stay with the
    // caller, hence the three frees below.
    IPString* both = ipStringConcat(a, b);
    ASSERT_NE(nullptr, both);
    EXPECT_EQ(5u, both->count);
    EXPECT_EQ(5u, both->capacity);
    for (std::uint16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(i + 1, ipstringGlyphs(both)[i].code);
    }
    EXPECT_EQ(nullptr, ipStringConcat(a, nullptr));
    ipStringFree(a);
    ipStringFree(b);
    ipStringFree(both);
}

TEST(GlyphString, ChainStringsOutliveFree) {
    MvtChain* chain = mvtChainCreate(4096);
    IPGlyph glyphs[2] = {};
    glyphs[0].code = 'h';
    glyphs[1].code = 'i';
    IPString* s = ipStringCreate(chain, glyphs, 2);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, s->inChain);
    // For a string that lives in a chain this call releases nothing, so the glyphs can still be
    // read. The memory goes with mvtChainFree, after which the pointer is dead.
    ipStringFree(s);
    EXPECT_EQ('i', ipstringGlyphs(s)[1].code);
    mvtChainFree(chain);
}

TEST(GlyphString, ByteStrings) {
    // The zero byte in the middle shows that the length is taken from the argument and not from a
    // terminator.
    IPByteString* s = ipByteStringCreate(nullptr, "a\0b", 3);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0u, s->flag);
    EXPECT_EQ(3u, ipByteStringLength(s));
    EXPECT_EQ(0, std::memcmp("a\0b", ipByteStringData(s), 3));
    ipByteStringSetFlag(s, 9);
    EXPECT_EQ(9u, s->flag);
    EXPECT_EQ(0u, ipByteStringLength(nullptr));
    EXPECT_EQ(nullptr, ipByteStringData(nullptr));
    std::free(s);
}

TEST(GlyphString, LibraryTextBecomesSingleByteText) {
    PDF::PDFDoc doc;
    SDF::Obj* dict = doc.CreateIndirectDict();
    // A UTF-16 text string: "A", U+00E9 and U+2022.
    const std::uint8_t bytes[] = {0xFE, 0xFF, 0x00, 0x41, 0x00, 0xE9, 0x20, 0x22};
    // FE FF marks big-endian UTF-16. 0041 becomes 'A' and 00E9 the single byte E9. 2022 does not
    // fit one byte and is written out as the six characters \U2022, so the length is 8.
    SDF::Obj* text = dict->PutBytes("T", bytes, sizeof(bytes));
    std::uint32_t length = 0;
    char* converted = ipStringFromLibraryText(text, &length);
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(std::string("A\xE9\\U2022"), std::string(converted, length));
    std::free(converted);
    EXPECT_EQ(nullptr, ipStringFromLibraryText(nullptr, &length));
}

TEST(GlyphString, GlyphNameIndexNamesTheFirstName) {
    const std::int32_t a = ipGlyphNameIndex('A');
    ASSERT_GE(a, 0);
    EXPECT_STREQ("A", ipGlyphName(a));
    // Names are indexed in byte order, so "AE" directly follows "A".
    EXPECT_STREQ("AE", ipGlyphName(a + 1));
    EXPECT_EQ(a, ipGlyphNameIndex(0x10041));  // the low 16 bits count
    // U+010A has the names Cdot and Cdotaccent: the first in byte order wins.
    EXPECT_STREQ("Cdot", ipGlyphName(ipGlyphNameIndex(0x010A)));
    // A character without a name gives -1, and ipGlyphName turns -1 or an index past the end into
    // null, so the two calls can be chained without a check.
    EXPECT_EQ(-1, ipGlyphNameIndex(0xE000));
    EXPECT_EQ(nullptr, ipGlyphName(-1));
    EXPECT_EQ(nullptr, ipGlyphName(100000));
}

}  // namespace
}  // namespace qel
