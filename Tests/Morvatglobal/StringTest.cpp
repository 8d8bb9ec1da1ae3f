// Wide strings, their conversions and the code-page converter.
#include <gtest/gtest.h>
#include <unicode/utypes.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/icharCodePage.h"
#include "Morvat/global/mvtError.h"

namespace qel {
namespace {

std::u16string Wide(const ichar* s) {
    return s ? std::u16string(s) : std::u16string(u"<none>");
}

// Takes over a heap buffer: the text is copied out before the buffer is freed, so a result can be
// compared inside one EXPECT_EQ without leaking. The buffer must come from malloc or its kin and
// must not be used again. Null is fine, as free ignores it.
std::u16string TakeWide(ichar* s) {
    std::u16string text = Wide(s);
    std::free(s);
    return text;
}

std::string TakeNarrow(char* s) {
    std::string text = s ? s : "<none>";
    std::free(s);
    return text;
}

TEST(EngineString, ComparesAndSearchesUnits) {
    EXPECT_EQ(0, istrlen(nullptr));
    EXPECT_EQ(3, istrlen(u"abc"));
    // Null on the left gives 1, not a negative number, so the sign is no guide to sorting null
    // before other texts.
    EXPECT_EQ(1, istrcmp(nullptr, u"a"));
    EXPECT_EQ(0, istrcmp(u"abc", u"abc"));
    // The result is the difference of the first units that differ, 0xE9 - 0x65 = 132, not just a
    // sign.
    EXPECT_EQ(0xE9 - 'e', istrcmp(u"\u00E9", u"e"));
    EXPECT_GT(istrcmp(u"\uFFFF", u"a"), 0);  // units compare unsigned
    EXPECT_EQ(0, istrncmp(u"abX", u"abY", 2));
    // The limit of 5 lies past both ends, so the comparison has to stop at the terminators.
    EXPECT_EQ(0, istrncmp(u"ab", u"ab", 5));
    EXPECT_EQ(0, istrncmp(u"a", u"b", 0));
    // U+0141 is useful here because its low byte is 0x41, the code of 'A': a search that looked at
    // bytes would find a false match.
    const ichar* text = u"a\u0141b";
    EXPECT_EQ(text + 1, istrchr(text, u'\u0141'));
    EXPECT_EQ(nullptr, istrchr(text, u'A'));  // the whole unit is compared, not its low byte
    EXPECT_EQ(text + 2, istrstr(text, u"b"));
    EXPECT_EQ(nullptr, istrstr(text, u""));
}

TEST(EngineString, CopiesBoundedAndReplaces) {
    ichar d[8];
    EXPECT_EQ(3, istrcpy(d, u"abc"));
    EXPECT_EQ(u"abc", Wide(d));

    ichar* end = nullptr;
    // The limit counts the terminator: 4 units hold "abc" and its end. Null means that the whole
    // source was copied, and end points at the terminator written, d + 3.
    EXPECT_EQ(nullptr, istrncpy(d, u"abc", 4, &end));
    EXPECT_EQ(u"abc", Wide(d));
    EXPECT_EQ(d + 3, end);
    // Six units do not fit in 4, so three are copied and the result points at the first one left
    // out, 'd', from where a caller can go on.
    const ichar* source = u"abcdef";
    EXPECT_EQ(source + 3, istrncpy(d, source, 4, &end));
    EXPECT_EQ(d + 3, end);

    // The replacement works in place and returns how many units it changed, so the text has to be
    // a writable array and not a literal.
    ichar s[] = u"a-b-c";
    EXPECT_EQ(2, istrReplaceChar(s, u'-', u'+'));
    EXPECT_EQ(u"a+b+c", Wide(s));
    EXPECT_EQ(u"a+b+c", TakeWide(istrdup(s)));
    EXPECT_EQ(nullptr, istrdup(nullptr));
}

TEST(EngineString, NarrowTextIsBytesUnlessABytOrderMarkLeadsIt) {
    // Without a mark the two bytes are not read as UTF-8: each one widens to a unit of its own,
    // giving U+00C3 and U+00A9 instead of one letter.
    EXPECT_EQ(u"\u00C3\u00A9", TakeWide(istrFromC("\xC3\xA9")));
    // FE FF puts the high byte first and FF FE the low byte first, so 4E 2D and 2D 4E both give
    // U+4E2D. The mark itself is not kept.
    EXPECT_EQ(u"\u4E2D", TakeWide(istrFromC("\xFE\xFF\x4E\x2D")));
    EXPECT_EQ(u"\u4E2D", TakeWide(istrFromC("\xFF\xFE\x2D\x4E")));
    EXPECT_EQ(u"", TakeWide(istrFromC("\xFE\xFF")));
    EXPECT_EQ(u"x", TakeWide(istrFromC("x")));
    ichar d[4];
    EXPECT_EQ(2, istrCopyFromC(d, "ab"));
    EXPECT_EQ(u"ab", Wide(d));
}

TEST(EngineString, Utf8DecodesUpToThreeByteSequences) {
    EXPECT_EQ(u"\u00E9", TakeWide(utf8toistrAlloc("\xC3\xA9")));
    // The literal is split because a hex escape takes in every hex digit after it: "\xACb" would
    // be read as the single escape \xACB. The three bytes give 0x2000 + 0x80 + 0x2C = 0x20AC.
    EXPECT_EQ(u"a\u20ACb", TakeWide(utf8toistrAlloc("a\xE2\x82\xAC"
                                                    "b")));
    EXPECT_EQ(u"\u0080x", TakeWide(utf8toistrAlloc("\x80x")));      // a stray continuation byte
    // The bits of the missing third byte count as zero: 0x2000 + (0x02 << 6) = 0x2080.
    EXPECT_EQ(u"a\u2080", TakeWide(utf8toistrAlloc("a\xE2\x82")));  // cut short: ends there
    EXPECT_EQ(nullptr, utf8toistrAlloc(nullptr));
    wchar_t* wide = utf8towcharAlloc("\xC3\xA9z");
    EXPECT_EQ(std::wstring(L"\u00E9z"), wide);
    std::free(wide);
}

TEST(EngineString, EachUnitBecomesItsOwnUtf8Sequence) {
    EXPECT_EQ("\xC3\xA9", TakeNarrow(istrtoUTF8Alloc(u"\u00E9")));
    EXPECT_EQ("\xE2\x82\xAC", TakeNarrow(istrtoUTF8Alloc(u"\u20AC")));
    // U+1F600 is stored as two surrogate units, and each becomes three bytes, so the result has
    // six bytes where standard UTF-8 uses four.
    EXPECT_EQ(6u, TakeNarrow(istrtoUTF8Alloc(u"\U0001F600")).size());
    EXPECT_EQ("", TakeNarrow(istrtoUTF8Alloc(nullptr)));
    EXPECT_EQ("a\xC3\xA9", TakeNarrow(wcharToUTF8Alloc(L"a\u00E9")));
    char d[4];
    // One byte for 'a' and two for the first U+00E9 leave just the terminator's place in d. The
    // second U+00E9 is dropped, and the result 3 counts bytes, not letters.
    EXPECT_EQ(3, wcharToUTF8(d, sizeof(d), L"a\u00E9\u00E9"));
    EXPECT_STREQ("a\xC3\xA9", d);
}

TEST(EngineString, PrintableFormEscapesAndDropsTheSpaceMarker) {
    EXPECT_STREQ("A<00e9>", istrToPrintable(u"A\uE500\u00E9"));
    EXPECT_STREQ("", istrToPrintable(nullptr));
    // Longer texts are cut at 2000 characters.
    const std::u16string letters(2100, u'a');
    EXPECT_EQ(2000u, std::string(istrToPrintable(letters.c_str())).size());
    // An escape takes six characters and is not split: the first brings 1990 to 1996, and the
    // second would reach 2002, past the limit of 2000, so it is left out whole.
    const std::u16string escapes = std::u16string(1990, u'a') + u"\u0100\u0100";
    EXPECT_EQ(1996u, std::string(istrToPrintable(escapes.c_str())).size());
}

TEST(EngineString, NarrowHelpers) {
    EXPECT_EQ(0, mvtStrlen(nullptr));
    EXPECT_EQ(3, mvtStrlen("abc"));
    const char* text = "Helvetica-Bold";
    EXPECT_EQ(text + 10, mvtStristr(text, "BOLD"));
    EXPECT_EQ(nullptr, mvtStristr(text, ""));
    EXPECT_EQ(nullptr, mvtStristr(nullptr, "a"));
}

// The converter, the escape format, the flags and the last error are kept outside the fixture and
// outlive a test, so TearDown puts them back; otherwise one test's code page or error would reach
// the next.
class EngineCodePage : public ::testing::Test {
protected:
    void TearDown() override {
        istrCloseEncoding();
        istrSetEscapeFormat("", "", false);
        istrCodePageState().flags = 0;
        mvtClearError();
    }
};

TEST_F(EngineCodePage, EscapesUnitsPastLatin1WhenTheyFit) {
    char d[16];
    // Plain letters that do not fit are cut without an error: size 5 holds four and the
    // terminator.
    EXPECT_EQ(0, istrtoc(d, 5, u"ABCDE"));
    EXPECT_STREQ("ABCD", d);
    EXPECT_EQ(0, istrtoc(d, 6, u"\u4E2D"));
    EXPECT_STREQ("4e2d", d);
    // An escape that does not fit is an error instead of a cut. Four digits and a terminator would
    // fill 5 bytes exactly, yet size 5 is refused and 6 is accepted, so one byte must stay spare.
    EXPECT_EQ(1, istrtoc(d, 5, u"\u4E2D"));
    EXPECT_STREQ("", d);
    EXPECT_EQ(1, mvtGetError());
    EXPECT_STREQ("istrtoc", mvtCurrentErrorRecord()->message);
    // With true as the last argument the unit is written in decimal between the two texts: 0x4E2D
    // is 20013.
    istrSetEscapeFormat("&#", ";", true);
    EXPECT_EQ(0, istrtoc(d, sizeof(d), u"a\u4E2D"));
    EXPECT_STREQ("a&#20013;", d);
}

TEST_F(EngineCodePage, DecodesBytesOfTheCodePage) {
    ASSERT_EQ(0, istrSetEncoding("ibm-5348_P100-1997"));
    // A length of -1 reads up to the terminator, while the length 1 below stops after the first
    // byte. The literals are split so that the '1' does not join the hex escape.
    EXPECT_EQ(u"\u20AC1", Wide(istrFromCodePage("\x80"
                                                "1",
                                                -1)));
    EXPECT_EQ(u"\u20AC", Wide(istrFromCodePage("\x80"
                                               "1",
                                               1)));
    EXPECT_EQ(nullptr, istrFromCodePage("", -1));
    istrCloseEncoding();
    EXPECT_EQ(nullptr, istrFromCodePage("a", -1));
    EXPECT_EQ(0, istrSetEncoding(""));
    EXPECT_EQ(nullptr, istrCodePageState().converter);
}

TEST_F(EngineCodePage, UnknownNamesRaise3ButUtf8NeverFails) {
    EXPECT_EQ(3, istrSetEncoding("no-such-code-page"));
    EXPECT_EQ(3, mvtGetError());
    // The message ends with ICU's own error code as a number, while the raised error stays 3.
    EXPECT_EQ(std::string("Encoding converter 'no-such-code-page' ICU_ERRCODE ") +
                  std::to_string(U_FILE_ACCESS_ERROR),
              mvtCurrentErrorRecord()->message);
    // The error stays set until it is cleared, so without this the check below would still read
    // the 3 of the failed name.
    mvtClearError();
    EXPECT_EQ(0, istrSetEncoding("UTF8"));
    EXPECT_EQ(0, mvtGetError());
}

TEST_F(EngineCodePage, ATextThatFillsTheWholeBufferCountsAsFailed) {
    ASSERT_EQ(0, istrSetEncoding("ISO-8859-1"));
    // Each byte decodes to one unit, so 65536 of them leave no room for a terminator and give
    // null, while 65535 succeed.
    const std::string bytes(65536, 'a');
    EXPECT_EQ(nullptr, istrFromCodePage(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    const ichar* decoded = istrFromCodePage(bytes.data(), 65535);
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(65535, istrlen(decoded));
}

TEST(EngineGlyphString, CopiesHeaderAndGlyphs) {
    // The glyphs lie directly behind the header, so one block, aligned for the header, holds both.
    // It starts zeroed, which also leaves inChain at 0.
    alignas(IPString) unsigned char storage[sizeof(IPString) + 3 * sizeof(IPGlyph)] = {};
    auto* g = reinterpret_cast<IPString*>(storage);
    g->count = 3;
    g->capacity = 3;
    // The glyph with code 0 comes out as a space, so it does not end the text early.
    const std::uint16_t codes[] = {u'a', 0, u'b'};
    for (int i = 0; i < 3; ++i) {
        ipstringGlyphs(g)[i].code = codes[i];
        ipstringGlyphs(g)[i].x0 = static_cast<float>(i);
    }
    EXPECT_EQ(u"a b", TakeWide(istrdupcs(g, nullptr, "label")));

    MvtChain* chain = mvtChainCreate(1024);
    IPString* in_chain = ipstringDup(g, chain);
    ASSERT_NE(nullptr, in_chain);
    EXPECT_EQ(1, in_chain->inChain);
    EXPECT_EQ(2.0f, ipstringGlyphs(in_chain)[2].x0);
    // This text belongs to the chain, so it is read with Wide; TakeWide would pass chain memory to
    // free.
    EXPECT_EQ(u"a b", Wide(istrdupcs(in_chain, chain, "label")));
    IPString* on_heap = ipstringDup(g, nullptr);
    EXPECT_EQ(0, on_heap->inChain);
    ipstringGlyphs(on_heap)[0].code = u'z';
    ipstringCopyCells(in_chain, on_heap, 1);
    EXPECT_EQ(u'z', ipstringGlyphs(in_chain)[0].code);
    // The whole header is copied along with the glyphs, so inChain takes the source's 0 although
    // the block still lies in the chain. It is released by mvtChainFree, not by free.
    ipstringCopy(in_chain, g);
    EXPECT_EQ(u'a', ipstringGlyphs(in_chain)[0].code);
    EXPECT_EQ(0, in_chain->inChain);
    std::free(on_heap);
    mvtChainFree(chain);
}

// A copy holds only the source's glyphs, so it claims room for no more: an output map written
// into the copy of a string with spare room stops at the copy's end instead of past its block.
TEST(EngineGlyphString, CopyClaimsOnlyTheRoomItHolds) {
    // There is room for four glyphs but one is in use, so a copy that took over the source's
    // capacity would show 4 instead of 1.
    alignas(IPString) unsigned char storage[sizeof(IPString) + 4 * sizeof(IPGlyph)] = {};
    auto* g = reinterpret_cast<IPString*>(storage);
    g->count = 1;
    g->capacity = 4;
    ipstringGlyphs(g)[0].code = u'a';
    IPString* copy = ipstringDup(g, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1u, copy->count);
    EXPECT_EQ(1u, copy->capacity);
    std::free(copy);
}

}  // namespace
}  // namespace qel
