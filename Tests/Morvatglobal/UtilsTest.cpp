// Wildcard matching, narrow-text utilities, the shell sort, and the release routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Morvat/global/ichar.h"
#include "Morvat/global/markupNode.h"
#include "Morvat/global/release.h"
#include "Morvat/global/utils.h"
#include "Morvat/global/wildMatch.h"

namespace qel {
namespace {

TEST(EngineWildMatch, MatchesWholeTexts) {
    // The pattern must cover the whole text for a 1: "Ar" fails against "Arial". In the sources
    // "\\*" is one backslash and a star, which matches only a real star.
    struct Case {
        const ichar* text;
        const ichar* pattern;
        bool ignore_case;
        std::int32_t expected;
    };
    for (const Case& c : {
             Case{u"Helvetica-Bold", u"Helvetica*", false, 1},
             Case{u"Helvetica-Bold", u"helvetica*", false, 0},
             Case{u"Helvetica-Bold", u"helvetica*", true, 1}, Case{u"Arial", u"A?ial", false, 1},
             Case{u"Arial", u"Ar", false, 0}, Case{u"Times-BoldItalic", u"Times*Italic", false, 1},
             Case{u"Times-Bold", u"Times*Italic", false, 0}, Case{u"a?b", u"a*?b", false, 1},
             Case{u"axb", u"a*?b", false, 0},  // "?" behind a star is looked for literally
             Case{u"a*b", u"a\\*b", false, 1}, Case{u"axb", u"a\\*b", false, 0},
             Case{u"", u"*", false, 1},
             Case{u"ab\r\ncd", u"abcd", false, 1},  // line breaks in the text are skipped
         }) {
        // The failure message narrows the pattern unit by unit, which is enough for the ASCII
        // patterns in the table.
        EXPECT_EQ(c.expected, mvtWildMatchAll(c.text, c.pattern, c.ignore_case))
            << std::string(c.pattern, c.pattern + istrlen(c.pattern));
    }
}

TEST(EngineWildMatch, EndsPastFollowingLineBreaksAndCaptures) {
    const ichar* text = u"abc\r\nrest";
    // The pattern is a writable array because matching may change it, as the control character
    // below shows.
    ichar pattern[] = u"abc";
    // The result is 5, not 3: the carriage return and line feed after the match are passed as
    // well, so it points at "rest".
    EXPECT_EQ(text + 5, mvtWildMatch(text, pattern, nullptr, nullptr, false));

    // "^" stands for a line feed and is overwritten with it.
    ichar control[] = u"a^b";
    const ichar* broken = u"a\nb";
    EXPECT_EQ(broken + 3, mvtWildMatch(broken, control, nullptr, nullptr, false));
    EXPECT_EQ(u'\n', control[1]);

    const ichar* font = u"Font: Arial;";
    const ichar* start = nullptr;
    const ichar* end = nullptr;
    // The brackets mark the part to capture. "Font: " has 6 units and "Arial" 5, so the capture
    // runs from 6 to 11, with the end pointing just past its last unit.
    EXPECT_NE(nullptr, mvtWildMatchCopy(font, u"Font: [*];", &start, &end, false));
    EXPECT_EQ(font + 6, start);
    EXPECT_EQ(font + 11, end);
}

TEST(EngineText, CaseInsensitiveComparisons) {
    EXPECT_EQ(0, mvtStricmp("Arial", "ARIAL"));
    // Here the difference is taken after lowering both letters, so it is -1; mvtStrnicmp below
    // gives 'A' - 'b' = -33 for the same pair. Only the sign is alike.
    EXPECT_EQ('a' - 'b', mvtStricmp("A", "b"));
    EXPECT_EQ(0, mvtStrnicmp("ABCx", "abcY", 3));
    EXPECT_EQ('A' - 'b', mvtStrnicmp("A", "b", 1));  // the bytes as given
    char text[] = "MiXed";
    EXPECT_EQ(0, mvtStrLower(text));
    EXPECT_STREQ("mixed", text);
}

TEST(EngineText, SmallHelpers) {
    EXPECT_EQ(0, hexDigitValue('0'));
    EXPECT_EQ(15, hexDigitValue('f'));
    EXPECT_EQ(10, hexDigitValue('A'));
    EXPECT_EQ(-1, hexDigitValue('G'));
    EXPECT_EQ(1, isAsciiText(""));
    EXPECT_EQ(1, isAsciiText("plain"));
    // 0x7F is refused although it belongs to ASCII.
    EXPECT_EQ(0, isAsciiText("\x7F"));
    EXPECT_EQ(0, isAsciiText(nullptr));
    // A prefix of six capitals and a plus sign is taken off. The two names below stay whole: one
    // because FPEF follows the prefix, the other because it has just five letters before the plus.
    EXPECT_STREQ("Times-Roman", fontNameWithoutSubset("ABCDEF+Times-Roman"));
    EXPECT_STREQ("ABCDEF+FPEF", fontNameWithoutSubset("ABCDEF+FPEF"));
    EXPECT_STREQ("ABCDE+Times", fontNameWithoutSubset("ABCDE+Times"));
    // The text is changed in place, so it has to be an array. Both bytes of U+00E9 must survive,
    // or the text would no longer be valid UTF-8.
    char spaced[] = "a b \xC3\xA9 c";
    utf8RemoveSpaces(spaced);
    // Split so that the 'c' is not read as another digit of \xA9.
    EXPECT_STREQ(
        "ab\xC3\xA9"
        "c",
        spaced);
    // Only ASCII punctuation and spaces go; the bytes of U+00E9 are kept, though neither is an
    // ASCII letter or digit.
    char mixed[] = "a-1, \xC3\xA9!";
    utf8KeepAlnum(mixed);
    EXPECT_STREQ("a1\xC3\xA9", mixed);
}

TEST(EngineText, ShellSortOrdersSmallAndLargeElements) {
    std::vector<int> numbers;
    for (int i = 0; i < 100; ++i) {
        // 101 is prime, so the hundred values all differ and there is just one sorted order:
        // std::sort and shell_sort can be compared without regard to stability.
        numbers.push_back((i * 37) % 101);
    }
    std::vector<int> expected = numbers;
    std::sort(expected.begin(), expected.end());
    shell_sort(numbers.data(), numbers.size(), sizeof(int), [](const void* a, const void* b) {
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    });
    EXPECT_EQ(expected, numbers);

    // Each element is over 200 bytes, so the sort has to move blocks far larger than an int. The
    // keys start in reverse, 20 down to 1.
    struct Large {
        int key;
        char padding[200];
    };
    std::vector<Large> large(20);
    for (int i = 0; i < 20; ++i) {
        large[i].key = 20 - i;
    }
    shell_sort(large.data(), large.size(), sizeof(Large), [](const void* a, const void* b) {
        return static_cast<const Large*>(a)->key - static_cast<const Large*>(b)->key;
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(i + 1, large[i].key);
    }
}

// Returns a heap copy that the release routine under test is meant to free; the tests do not free
// it themselves.
char* Owned(const char* text) {
    return strdup(text);
}

ichar* OwnedWide(const ichar* text) {
    return istrdup(text);
}

// Leaks and double frees show under the sanitizers.
TEST(EngineRelease, FreesTheRecordsOfOtherParts) {
    // calloc leaves the unused text slots null. The array is on the heap too, as markupDefsFree
    // releases it along with its texts, and the two records fill different slots so that more than
    // the first must be visited.
    auto* defs = static_cast<MvtMarkupDef*>(std::calloc(2, sizeof(MvtMarkupDef)));
    defs[0].texts[1] = OwnedWide(u"<b>");
    defs[1].texts[2] = OwnedWide(u"</i>");
    markupDefsFree(defs, 2);

    // These settings live on the stack, so only the texts are freed; their pointers are set to
    // null, which keeps a second clear from freeing them again.
    MvtMarkupSettings settings{};
    settings.texts[0] = Owned("a");
    settings.texts[3] = Owned("d");
    markupSettingsClear(&settings);
    EXPECT_EQ(nullptr, settings.texts[0]);
    EXPECT_EQ(nullptr, settings.texts[3]);

    auto* table = static_cast<MvtTextTable*>(std::calloc(1, sizeof(MvtTextTable)));
    table->count = 2;
    table->texts = static_cast<char**>(std::calloc(2, sizeof(char*)));
    table->texts[0] = Owned("x");
    table->texts[1] = Owned("y");
    textTableFree(table);

    // Static because the release callback is a lambda without captures, which can still reach
    // static variables.
    static int released = 0;
    auto* set = static_cast<MvtCallbackSet*>(std::calloc(1, sizeof(MvtCallbackSet)));
    set->list = static_cast<MvtCallbackNode*>(std::calloc(1, sizeof(MvtCallbackNode)));
    set->count = 3;
    set->entries = static_cast<MvtCallbackEntry**>(std::calloc(3, sizeof(MvtCallbackEntry*)));
    for (int i = 0; i < 3; ++i) {
        set->entries[i] = static_cast<MvtCallbackEntry*>(std::calloc(1, sizeof(MvtCallbackEntry)));
    }
    // Static storage that must never reach free. Entry 0 hands it to its callback, entry 1 has
    // ownsData set and its heap text is freed, and entry 2 has neither, so its data is left alone.
    // That is why released ends at 1.
    static int not_owned = 0;
    set->entries[0]->data = &not_owned;
    set->entries[0]->release = [](void* data) {
        EXPECT_EQ(&not_owned, data);
        ++released;
    };
    set->entries[1]->data = Owned("owned");
    set->entries[1]->ownsData = 1;
    set->entries[2]->data = &not_owned;
    callbackSetFree(set);
    EXPECT_EQ(1, released);

    markupDefsFree(nullptr, 3);
    textTableFree(nullptr);
    callbackSetFree(nullptr);
}

TEST(EngineRelease, MarkupNodesFreeOwnedPiecesOutsideTheirArena) {
    auto* child = static_cast<MvtMarkupNode*>(std::calloc(1, sizeof(MvtMarkupNode)));
    // A shared list that the child does not own, so freeing the child must leave it alone; the
    // name is freed because its flag says so.
    child->attributes = mvtMarkupNoAttributes;
    child->name = Owned("child");
    child->flags = MVT_MARKUP_NAME_OWNED;

    auto* node = static_cast<MvtMarkupNode*>(std::calloc(1, sizeof(MvtMarkupNode)));
    // The child hangs in slot 1 with slot 0 empty, so a null slot must not end the walk over the
    // children. It is freed along with its parent.
    node->children[1] = child;
    // Static memory, so freeing a piece inside it would be an error that the sanitizers report.
    static std::uint8_t arena[64];
    node->arenaStart = arena;
    node->arenaEnd = arena + sizeof(arena);
    auto* block = static_cast<MvtMarkupBlock*>(std::calloc(1, sizeof(MvtMarkupBlock)));
    block->count = 2;
    block->pieces = static_cast<void**>(std::calloc(2, sizeof(void*)));
    block->pieces[0] = arena + 8;        // in the arena: not freed on its own
    block->pieces[1] = std::malloc(16);  // outside: freed
    node->tables[2] = block;
    node->text = Owned("owned text");
    // The text is a heap copy, and with the length -1 it is to be freed with the node.
    node->textLength = -1;
    node->extra = std::malloc(8);
    // Six slots: two pairs of name and value, a null that ends them at index 4, and at index 5 a
    // pointer to the flag bytes.
    node->attributes = static_cast<char**>(std::calloc(6, sizeof(char*)));
    node->attributes[0] = Owned("name");
    node->attributes[1] = const_cast<char*>("value");
    node->attributes[2] = const_cast<char*>("shared");
    node->attributes[3] = Owned("owned value");
    auto* flags = static_cast<std::uint8_t*>(std::calloc(3, 1));
    // One flag byte for each pair: the first owns only its name and the second only its value. The
    // other two strings are literals, which must not be freed.
    flags[0] = MVT_MARKUP_NAME_OWNED;
    flags[1] = MVT_MARKUP_VALUE_OWNED;
    node->attributes[5] = reinterpret_cast<char*>(flags);
    node->value = Owned("value");
    node->flags = MVT_MARKUP_VALUE_OWNED;
    // This one call has to release everything built above: the child, the block and its outside
    // piece, the text, the extra data, the attributes with their flags, and the value.
    mvtMarkupNodeFree(node);
    mvtMarkupNodeFree(nullptr);
}

}  // namespace
}  // namespace qel
