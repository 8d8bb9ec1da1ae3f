// Output character maps: the choice by font name, their application to glyph strings, the
// lookups in both directions and their form in a preference store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtOutputMap.h"
#include "Morvat/global/prefs.h"

namespace qel {
namespace {

TEST(OutputMap, TheLongestMatchingPatternWins) {
    auto* times = reinterpret_cast<OutputCharMap*>(1);
    auto* bold = reinterpret_cast<OutputCharMap*>(2);
    auto* again = reinterpret_cast<OutputCharMap*>(3);
    char times_pattern[] = "Times*";
    char bold_pattern[] = "Times-Bold*";
    char again_pattern[] = "times-bold*";
    MvtFontMap third{nullptr, again_pattern, again};
    MvtFontMap second{&third, bold_pattern, bold};
    MvtFontMap first{&second, times_pattern, times};
    EXPECT_EQ(bold, outputMapForFont(&first, "times-bolditalic"));
    EXPECT_EQ(times, outputMapForFont(&first, "Times-Roman"));
    EXPECT_EQ(nullptr, outputMapForFont(&first, "Helvetica"));
    EXPECT_EQ(nullptr, outputMapForFont(nullptr, "Times-Roman"));
    EXPECT_EQ(nullptr, outputMapForFont(&first, nullptr));
}

// A map on the heap that outputMapFree releases.
OutputCharMap* NewMap() {
    return static_cast<OutputCharMap*>(std::calloc(1, sizeof(OutputCharMap)));
}

// A heap glyph string of the codes with room for `capacity` cells; each cell's x0 is its index.
IPString* Cells(std::initializer_list<std::uint16_t> codes, std::uint32_t capacity) {
    auto* s = static_cast<IPString*>(std::calloc(1, sizeof(IPString) + capacity * sizeof(IPGlyph)));
    s->capacity = capacity;
    for (std::uint16_t code : codes) {
        IPGlyph& g = ipstringGlyphs(s)[s->count];
        g.code = code;
        g.x0 = float(s->count);
        ++s->count;
    }
    return s;
}

std::u16string Codes(const IPString* s) {
    std::u16string out;
    for (std::uint32_t i = 0; i < s->count; ++i) {
        out += char16_t(ipstringGlyphs(s)[i].code);
    }
    return out;
}

ichar* Keep(void*, std::uint16_t) {
    return nullptr;
}

ichar* Question(void*, std::uint16_t) {
    return istrFromC("?");
}

TEST(OutputMap, ApplyWritesACellPerReplacementUnit) {
    OutputCharMap* map = NewMap();
    map->entries[u'\uFB01'] = istrFromC("fi");
    map->entries[0] = istrFromC("Z");
    IPString* in = Cells({u'a', 0xFB01, 0xE502}, 3);
    IPString* out = Cells({}, 8);

    // Without a fallback only mapped cells come through; the ligature's cells keep its place.
    ASSERT_EQ(0, outputMapApply(map, out, in, nullptr, nullptr));
    EXPECT_EQ(u"fiZ", Codes(out));
    EXPECT_EQ(1.0f, ipstringGlyphs(out)[0].x0);
    EXPECT_EQ(1.0f, ipstringGlyphs(out)[1].x0);
    // A fallback that answers nothing keeps the cell; one that answers replaces it.
    ASSERT_EQ(0, outputMapApply(map, out, in, &Keep, nullptr));
    EXPECT_EQ(u"afiZ", Codes(out));
    ASSERT_EQ(0, outputMapApply(map, out, in, &Question, nullptr));
    EXPECT_EQ(u"?fiZ", Codes(out));
    // No map and no fallback: nothing.
    ASSERT_EQ(0, outputMapApply(nullptr, out, in, nullptr, nullptr));
    EXPECT_EQ(0u, out->count);
    std::free(in);
    std::free(out);
    outputMapFree(map);
}

TEST(OutputMap, ApplyRaisesWhenTheOutputIsFull) {
    IPString* in = Cells({u'a', u'b', u'c', u'd'}, 4);
    IPString* out = Cells({}, 3);
    out->count = 7;
    mvtClearError();
    EXPECT_EQ(1, outputMapApply(nullptr, out, in, &Keep, nullptr));
    EXPECT_EQ(MVT_ERR_OUTPUT_SPACE, mvtGetError());
    EXPECT_STREQ("Output mapping ran out of space", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(7u, out->count);
    EXPECT_EQ(u'c', ipstringGlyphs(out)[2].code);
    mvtClearError();
    std::free(in);
    std::free(out);
}

TEST(OutputMap, FindAndGetLookUpBothWays) {
    OutputCharMap* map = NewMap();
    map->entries[0x41] = istrFromC("abcdef");
    map->entries[0x42] = istrFromC("x");
    map->entries[0x43] = istrFromC("x");
    const std::u16string x = u"x";
    EXPECT_EQ(0x42, outputMapFind(map, x.c_str()));
    EXPECT_EQ(-1, outputMapFind(map, u"xy"));
    ichar out[4] = {9, 9, 9, 9};
    EXPECT_EQ(3, outputMapGet(map, 0x41, out, 4));
    EXPECT_EQ(std::u16string(u"abc"), std::u16string(out));
    EXPECT_EQ(-1, outputMapGet(map, 0x44, out, 4));
    outputMapFree(map);
    outputMapFree(nullptr);
}

// The value of the key in the section, as narrow text; empty when missing.
std::string Value(const MvtPrefs* prefs, const char* section, const char* key) {
    for (const MvtPrefsSection* s = prefs->sections; s; s = s->next) {
        if (std::strcmp(s->name, section) != 0) {
            continue;
        }
        for (const MvtPrefsEntry* e = s->entries; e; e = e->next) {
            if (std::strcmp(e->key, key) == 0) {
                std::string text;
                for (const ichar* u = e->value; *u; ++u) {
                    text += char(*u);
                }
                return text;
            }
        }
    }
    return "";
}

TEST(OutputMap, PreferenceFormsOfMapsAndMarkup) {
    OutputCharMap* map = NewMap();
    map->entries[u'A'] = istrFromC("Alpha");
    map->entries[10] = istrFromC("\\n");
    map->entries[0x141] = istrFromC("L");
    std::strcpy(map->dblByteEscStart, "<<");
    std::strcpy(map->dblByteEscEnd, ">>");
    map->formatFlags = kOutputMapDecimal;
    map->encoding = static_cast<char*>(std::malloc(8));
    std::strcpy(map->encoding, "cp1252");
    MvtPrefs* prefs = prefsCreate();
    ASSERT_EQ(0, outputMapToPrefs(map, prefs));
    EXPECT_EQ("Alpha", Value(prefs, "CHAR MAP", "'A'"));
    EXPECT_EQ("\\n", Value(prefs, "CHAR MAP", "012"));
    // A letter beyond ASCII has the octal key, not the key of the letter in its low byte.
    EXPECT_EQ("L", Value(prefs, "CHAR MAP", "501"));
    EXPECT_EQ("<<", Value(prefs, "CHAR MAP", "Dbl Byte Esc Start"));
    EXPECT_EQ(">>", Value(prefs, "CHAR MAP", "Dbl Byte Esc End"));
    EXPECT_EQ("dec", Value(prefs, "CHAR MAP", "Dbl Byte Format"));
    EXPECT_EQ("false", Value(prefs, "CHAR MAP", "UTF-8 Output"));
    EXPECT_EQ("cp1252", Value(prefs, "CHAR MAP", "Encoding"));

    MarkupDefs defs{};
    defs.kinds[0].texts[1] = istrFromC("<b>");
    defs.kinds[0].texts[2] = istrFromC("</b>");
    defs.kinds[32].nestingLevel = 3;
    ASSERT_EQ(0, markupDefsToPrefs(&defs, prefs));
    EXPECT_EQ("<b>", Value(prefs, "BOLD MARKUP", "Start"));
    EXPECT_EQ("</b>", Value(prefs, "BOLD MARKUP", "End"));
    EXPECT_EQ("3", Value(prefs, "HREF MARKUP", "Nesting Level"));
    std::free(defs.kinds[0].texts[1]);
    std::free(defs.kinds[0].texts[2]);
    prefsFree(prefs);
    outputMapFree(map);
}

}  // namespace
}  // namespace qel
