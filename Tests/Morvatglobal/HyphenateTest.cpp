// TeX hyphenation dictionaries: the built-in UK English one, sources read from streams and
// files, and the break points of words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Morvat/global/hyphenate.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Dictionaries are released through freeHyphenationDict and not by delete. A refused load gives a
// null pointer, for which unique_ptr does not call the deleter.
struct DictDeleter {
    void operator()(HyphenDict* dict) const { freeHyphenationDict(dict); }
};
using Dict = std::unique_ptr<HyphenDict, DictDeleter>;

// The load gets no path, so an \input in the text has no folder in which its file could be found.
Dict FromText(const std::string& text) {
    Filters::ExtBufInputFilter stream(StringRef(text.data(), text.size()));
    return Dict(loadHyphenationDict(nullptr, &stream));
}

// Neither a path nor a stream selects the built-in dictionary. It is loaded at the first call and
// then shared by the tests, which must not change it.
const Dict& BuiltIn() {
    static const Dict dict(loadHyphenationDict(nullptr, nullptr));
    return dict;
}

// The word with a "-" at every allowed break.
std::string Hyphenated(const HyphenDict* dict, const std::u16string& word) {
    std::int32_t values[256] = {};
    // values[i] belongs to the gap behind letter i. By TeX's rule an odd value allows a break and
    // an even one forbids it; the gap behind the last letter is left out, since nothing follows
    // it.
    const std::int32_t any = mvtHyphenateWord(dict, word.c_str(), values);
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        out += static_cast<char>(word[i]);
        if (i + 1 < word.size() && values[i] % 2 != 0) {
            out += '-';
        }
    }
    // The return value has to agree with the breaks found: 1 if there is at least one, otherwise
    // 0.
    EXPECT_EQ(any, out.find('-') != std::string::npos ? 1 : 0) << out;
    return out;
}

// Each 16-bit letter is narrowed to a char, which suits ASCII entries. Tests with accented letters
// compare the zero-terminated letters directly instead.
std::string Letters(const HyphenEntry& entry) {
    return std::string(entry.letters, entry.letters + entry.count);
}

// An entry has one value more than it has letters, for the gaps before, between and behind them:
// two letters give three values.
std::vector<std::int32_t> Values(const HyphenEntry& entry) {
    return std::vector<std::int32_t>(entry.values, entry.values + entry.count + 1);
}

void Write(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load opens the file. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BuiltInHyphenation, HoldsThePatternsAndExceptionsOfUkEnglish) {
    ASSERT_NE(nullptr, BuiltIn());
    EXPECT_EQ(8527, BuiltIn()->patternCount);
    EXPECT_EQ(8, BuiltIn()->exceptionCount);
    // Exceptions are stored as whole words, with a dot at both ends as the word boundary.
    EXPECT_EQ(".university.", Letters(BuiltIn()->exceptions[7]));
}

TEST(BuiltInHyphenation, BreaksWords) {
    struct Case {
        const char16_t* word;
        const char* expected;
    };
    // Capitals are lowered for the lookup, while the output copies the letters of the word itself.
    // No minimum is kept at either end: "t-able" and "al-gorith-m" each split off a single letter.
    for (const Case& c : {
             Case{u"university", "uni-ver-sity"},  // by the exception list
             Case{u"UNIVERSITY", "UNI-VER-SITY"},
             Case{u"hyphenation", "hy-phen-a-tion"},
             Case{u"table", "t-able"},
             Case{u"algorithm", "al-gorith-m"},
             Case{u"a", "a"},
         }) {
        EXPECT_EQ(c.expected, Hyphenated(BuiltIn().get(), c.word));
    }
}

TEST(BuiltInHyphenation, AWordEndsAtTheFirstSeparator) {
    std::int32_t values[256];
    // Filled with -7, a value that shows which slots the call leaves alone.
    std::fill(std::begin(values), std::end(values), -7);
    // The word ends at the hyphen, so "well" has inner gaps 0 to 2 and slot 3 stays untouched.
    mvtHyphenateWord(BuiltIn().get(), u"well-known", values);
    EXPECT_NE(-7, values[2]);
    EXPECT_EQ(-7, values[3]);

    // A word of 254 letters is too long: the answer is 0, as for a word without breaks, and slot 3
    // still holds -7.
    const std::u16string too_long(254, u'a');
    EXPECT_EQ(0, mvtHyphenateWord(BuiltIn().get(), too_long.c_str(), values));
    EXPECT_EQ(-7, values[3]);
    EXPECT_EQ(0, mvtHyphenateWord(nullptr, u"word", values));
}

TEST(HyphenationSource, ParsesPatternTokens) {
    // Digits become values and not letters, and ^^e9 is one letter given by its hexadecimal code.
    // The patterns are kept by rising length, so .ach, second in the text, comes last.
    Dict dict = FromText("\\patterns{1ba .ach4 x^^e9y}\n");
    ASSERT_NE(nullptr, dict);
    ASSERT_EQ(3, dict->patternCount);
    EXPECT_EQ("ba", Letters(dict->patterns[0]));
    EXPECT_EQ((std::vector<std::int32_t>{1, 0, 0}), Values(dict->patterns[0]));
    EXPECT_EQ(u"x\u00E9y", std::u16string(dict->patterns[1].letters));
    EXPECT_EQ(".ach", Letters(dict->patterns[2]));
    // The dot counts as a letter, so .ach has four letters and five values. The 4 stands behind
    // the h and lands in the last slot.
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0, 4}), Values(dict->patterns[2]));
    EXPECT_EQ(0, dict->exceptionCount);
}

TEST(HyphenationSource, AppliesTheAccentSubstitutions) {
    // Both accent forms, \'e and "a, become a single letter before the digits are split off. The
    // order below again follows the length: one letter, two, then four.
    Dict dict = FromText("\\patterns{\n\\'e1t \"a2 \\c{c}\n}\n");
    ASSERT_NE(nullptr, dict);
    ASSERT_EQ(3, dict->patternCount);
    EXPECT_EQ(u"\u00E4", std::u16string(dict->patterns[0].letters));
    EXPECT_EQ(u"\u00E9t", std::u16string(dict->patterns[1].letters));
    // The right brace goes before the cedilla is tried.
    EXPECT_EQ(u"\\c{c", std::u16string(dict->patterns[2].letters));
}

TEST(HyphenationSource, IndexesPatternsByLength) {
    Dict dict = FromText("\\patterns{\nab1 a1bcde 1cd\n}\n");
    ASSERT_NE(nullptr, dict);
    // Slot n holds the index of the first pattern with n + 1 letters, -1 if there is none of that
    // length, and -2 ends the table. Sorted, the patterns are ab, cd, abcde: length 2 starts at
    // index 0 and length 5 at index 2.
    const std::int32_t* slots = dict->lengthIndex;
    EXPECT_EQ(-1, slots[0]);
    EXPECT_EQ(0, slots[1]);
    EXPECT_EQ(-1, slots[2]);
    EXPECT_EQ(-1, slots[3]);
    EXPECT_EQ(2, slots[4]);
    EXPECT_EQ(-2, slots[5]);
    // Text without any section is no error. It gives an empty dictionary whose length table begins
    // with the end mark.
    Dict empty = FromText("no sections here\n");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->patternCount);
    EXPECT_EQ(-2, empty->lengthIndex[0]);
}

TEST(HyphenationSource, SectionsCommentsAndExceptions) {
    // A percent sign hides the rest of its line, including the first \hyphenation. The 1z behind
    // the closing brace lies outside both sections and adds no pattern.
    Dict dict = FromText(
        "% \\hyphenation{ta-ble}\n"
        "\\patterns{a1b}\n"
        "\\hyphenation{ % words\n"
        "  T-able\r\n"
        "ex-am-ple}\n"
        "1z\n");
    ASSERT_NE(nullptr, dict);
    EXPECT_EQ(1, dict->patternCount);
    ASSERT_EQ(2, dict->exceptionCount);
    EXPECT_EQ(".Table.", Letters(dict->exceptions[0]));
    // The hyphen of T-able turns into a 1 in slot 2, behind the leading dot and the T.
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 1, 0, 0, 0, 0, 0}), Values(dict->exceptions[0]));
    EXPECT_EQ(".example.", Letters(dict->exceptions[1]));
    EXPECT_EQ("ex-am-ple", Hyphenated(dict.get(), u"example"));
    // An exception written with a capital never matches, since words are lowered: the
    // patterns break the word.
    EXPECT_EQ("Ta-ble", Hyphenated(dict.get(), u"Table"));
    EXPECT_EQ("a-b", Hyphenated(dict.get(), u"ab"));
}

TEST(HyphenationSource, RefusesDamagedText) {
    struct Case {
        const char* text;
        std::int32_t code;
        const char* message;
    };
    // One letter over the limit of 255. The string is declared before the loop because the case
    // below keeps a pointer into it.
    const std::string long_pattern = "\\patterns{" + std::string(256, 'a') + "}\n";
    // Code 14 stands for text that cannot be parsed. Code 5 is for an include that cannot be
    // looked up, here because the stream came without a path.
    for (const Case& c : {
             Case{"\\input\n", 14, "/input - parse error"},
             Case{"\\input   \r\n", 14, "/input - parse error"},
             Case{"\\input other\n", 5, "Hyphenation dictionary 'other'"},
             Case{long_pattern.c_str(), 14, "Hyphenation pattern of more than 255 letters"},
         }) {
        // The error record outlives a call, so it is cleared to make sure that the code read below
        // comes from this case.
        mvtClearError();
        EXPECT_EQ(nullptr, FromText(c.text)) << c.text;
        EXPECT_EQ(c.code, mvtGetError()) << c.text;
        // A find result of 0 means that the message begins with the expected text; what follows it
        // is left open.
        EXPECT_EQ(0u, std::string(mvtCurrentErrorRecord()->message).find(c.message))
            << mvtCurrentErrorRecord()->message;
    }
    mvtClearError();
}

TEST(HyphenationFile, IncludesFilesOfItsOwnFolder) {
    const TestSupport::TempFolder scratch;
    const fs::path folder = scratch.Path();
    // The name is written without .tex, which the loader adds. The rest of the \input line is
    // still read, so the \patterns behind it counts.
    Write(folder / "main.tex", "\\input part \\patterns{\na1b\n}\n");
    Write(folder / "part.tex", "\\hyphenation{ex-am-ple}\n");
    Dict dict(loadHyphenationDict((folder / "main.tex").c_str(), nullptr));
    ASSERT_NE(nullptr, dict);
    EXPECT_EQ(1, dict->patternCount);
    EXPECT_EQ(1, dict->exceptionCount);

    // A stream read with its path finds its includes there too.
    const std::string text = "\\input part\n";
    Filters::ExtBufInputFilter stream(StringRef(text.data(), text.size()));
    Dict from_stream(loadHyphenationDict((folder / "main.tex").c_str(), &stream));
    ASSERT_NE(nullptr, from_stream);
    EXPECT_EQ(1, from_stream->exceptionCount);
}

TEST(HyphenationFile, RefusesNamesOutsideItsFolderAndEndlessIncludes) {
    const TestSupport::TempFolder scratch;
    const fs::path folder = scratch.Path();
    // ../up would lead back into a folder above this one, so the name itself is refused with code
    // 5.
    Write(folder / "up.tex", "\\input ../up\n");
    Write(folder / "self.tex", "\\input self\n");
    // The loop through a second file shows that an include is checked against all the files still
    // open, not just against the one that names it.
    Write(folder / "loop.tex", "\\input loop2\n");
    Write(folder / "loop2.tex", "\\input loop\n");
    // n0 includes n1 and so on up to n9, which holds the pattern. Started at n0, the files n0 to
    // n7 are eight deep and n8 is refused; started at n2, the chain to n9 is exactly eight.
    for (int i = 0; i < 9; ++i) {
        Write(folder / ("n" + std::to_string(i) + ".tex"),
              "\\input n" + std::to_string(i + 1) + "\n");
    }
    Write(folder / "n9.tex", "\\patterns{a1b}\n");
    struct Case {
        const char* file;
        std::int32_t code;
        const char* message;
    };
    for (const Case& c : {
             Case{"up.tex", 5, "Hyphenation dictionary '../up'"},
             Case{"self.tex", 14, "Hyphenation dictionary 'self' includes itself"},
             Case{"loop.tex", 14, "Hyphenation dictionary 'loop' includes itself"},
             Case{"n0.tex", 14, "Hyphenation dictionary 'n8' nested too deeply"},
         }) {
        mvtClearError();
        EXPECT_EQ(nullptr, loadHyphenationDict((folder / c.file).c_str(), nullptr)) << c.file;
        EXPECT_EQ(c.code, mvtGetError()) << c.file;
        EXPECT_EQ(0u, std::string(mvtCurrentErrorRecord()->message).find(c.message))
            << mvtCurrentErrorRecord()->message;
    }
    // Eight files deep is allowed.
    Dict deep(loadHyphenationDict((folder / "n2.tex").c_str(), nullptr));
    EXPECT_NE(nullptr, deep);
    mvtClearError();
}

TEST(HyphenationFile, AFileThatCannotBeOpenedRaisesTheStreamsException) {
    const TestSupport::TempFolder scratch;
    const fs::path folder = scratch.Path();
    // A file that cannot be opened ends in an exception, while damaged text gives a null result
    // and an error code. Callers have to be ready for both.
    EXPECT_THROW(loadHyphenationDict((folder / "none.tex").c_str(), nullptr), Common::Exception);
    // What the load collected before the missing include is freed (the sanitizers check).
    Write(folder / "main.tex", "\\patterns{a1b}\n\\input gone\n");
    EXPECT_THROW(loadHyphenationDict((folder / "main.tex").c_str(), nullptr), Common::Exception);
}

TEST(HyphenationGlobal, FreesTheGlobalSlot) {
    MvtGlobals& globals = mvtGlobals();
    // release() hands the dictionary over to the global slot, which freeGlobalHyphenation then
    // empties. With a Dict still holding it, it would be freed twice.
    globals.hyphenDict = FromText("\\patterns{a1b}\n").release();
    globals.hyphenCount = 1;
    globals.hyphenBuffer = std::malloc(16);
    freeGlobalHyphenation();
    // The slots are reset as well as freed, so that later code finds null and not a dangling
    // pointer.
    EXPECT_EQ(nullptr, globals.hyphenDict);
    EXPECT_EQ(0, globals.hyphenCount);
    EXPECT_EQ(nullptr, globals.hyphenBuffer);
}

}  // namespace
}  // namespace qel
