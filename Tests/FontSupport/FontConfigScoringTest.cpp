// Scoring of fontconfig candidates on patterns built here: rejections, the penalties of slant,
// weight, width, spacing, language and character set, the name distance and the family matches
// of the font set.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <limits>
#include <string>
#include <vector>

#include "Common/UnicodeUtils.h"
#include "FontSupport/FontConfigFontSet.h"
#include "FontSupport/FontConfigScoring.h"
#include "FontSupport/FontNameSimilarity.h"

namespace qel {
namespace FontSupport {
namespace {

// Builds fontconfig patterns in memory and checks the exact numbers that ScoreCandidate and the
// family-name functions give for them. A score is a cost: 0 is a full match, penalties add up, and
// the largest int32 stands for a rejection. A similarity runs the other way, the larger the
// nearer. Pattern owns each candidate, and Score fills in neutral wishes so that a test can vary
// one property at a time. The last test lends a font set to the library through
// SetFontConfigFontSet and withdraws it before destroying it.
constexpr std::int32_t kRejected = std::numeric_limits<std::int32_t>::max();
// The same number as kRejected, but used as the limit: no int32 score can exceed it, so the
// scoring is not cut short.
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

// An outline pattern of the families with the integer elements given.
struct Pattern {
    // Fontconfig appends each family and keeps repeats, so Times, Arial, Arial gives three
    // entries. It copies the strings too, so the vector may go away after the call.
    explicit Pattern(const std::vector<std::string>& families, bool outline = true) {
        for (const std::string& family : families) {
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        FcPatternAddBool(pattern, FC_OUTLINE, outline);
    }
    // Each object owns the one reference that FcPatternCreate returned, which is why the tests
    // hand a Pattern on by reference or pointer and not by value.
    ~Pattern() { FcPatternDestroy(pattern); }
    // Appends a value and does not replace one: a second call for the same object leaves the first
    // value in front.
    Pattern& Set(const char* object, int value) {
        FcPatternAddInteger(pattern, object, value);
        return *this;
    }
    // Initialised before the constructor body runs, so the additions made there already have a
    // pattern to go to.
    FcPattern* pattern = FcPatternCreate();
};

// The defaults ask for "Face", upright, at fontconfig's regular weight of 80 for both weights, so
// a pattern with that family and nothing else set scores 0.
CandidateScore Score(Pattern& candidate, std::int32_t slant = 0, std::int32_t weight = 80,
                     std::int32_t second = 80, std::int32_t spacing = 0,
                     std::int32_t limit = kNoLimit) {
    return ScoreCandidate(candidate.pattern, "Face", slant, weight, second, spacing, limit, nullptr,
                          nullptr, 0, FontRequest());
}

TEST(FontConfigScoring, RejectsCandidatesWithoutOutlines) {
    Pattern bitmap({"Face"}, false);
    Pattern bare({"Face"});
    // The constructor has added FC_OUTLINE, so it is deleted again to get a pattern that says
    // nothing about outlines; silence is rejected just as false is.
    FcPatternDel(bare.pattern, FC_OUTLINE);
    for (Pattern* candidate : {&bitmap, &bare}) {
        const CandidateScore score = Score(*candidate);
        EXPECT_EQ(score.score, kRejected);
        EXPECT_EQ(score.weight_penalty, kRejected);
        EXPECT_EQ(score.last, -1);
    }
}

TEST(FontConfigScoring, AddsThePenaltiesOfStyleAndSpacing) {
    struct Case {
        const char* what;
        const char* object;
        int value;
        std::int32_t slant, weight, second, spacing;
        std::int32_t expected;
    };
    // A slant 10 off costs 1, but 11 off costs 256. Weight 200 is free when 80 is wanted and 200
    // is the second weight, yet costs 12 when 100 is wanted: the second weight helps only beside
    // 80. A candidate that states no spacing costs 25 if 100 is wanted and nothing if 0 is.
    const Case cases[] = {
        {"slant 11 off", FC_SLANT, 11, 0, 80, 80, 0, 256},
        {"slant 10 off", FC_SLANT, 10, 0, 80, 80, 0, 1},
        {"second weight serves regular", FC_WEIGHT, 200, 0, 80, 200, 0, 0},
        {"second weight only for 80", FC_WEIGHT, 200, 0, 100, 200, 0, 12},
        {"narrow", FC_WIDTH, 75, 0, 80, 80, 0, 12},
        {"monospace wanted", nullptr, 0, 0, 80, 80, 100, 25},
        {"proportional wanted", nullptr, 0, 0, 80, 80, 0, 0},
        {"spacing off", FC_SPACING, 90, 0, 80, 80, 100, 2},
    };
    for (const Case& c : cases) {
        Pattern candidate({"Face"});
        if (c.object != nullptr) {
            candidate.Set(c.object, c.value);
        }
        const CandidateScore score = Score(candidate, c.slant, c.weight, c.second, c.spacing);
        EXPECT_EQ(score.score, c.expected) << c.what;
        // The weight is the only thing off in these rows, so its penalty equals the whole score.
        // The std::string makes this a comparison of text and not of two addresses.
        if (c.object != nullptr && c.object == std::string(FC_WEIGHT)) {
            EXPECT_EQ(score.weight_penalty, c.expected) << c.what;
        }
    }
    // Over the limit the scoring stops, the weight not looked at yet.
    Pattern slanted({"Face"});
    slanted.Set(FC_SLANT, 100).Set(FC_WEIGHT, 200);
    // The limit lies one below the 256 that a large slant difference costs, so the slant alone
    // goes past it and weight 200 never gets a penalty of its own.
    const CandidateScore over = Score(slanted, 0, 80, 80, 0, 255);
    EXPECT_EQ(over.score, kRejected);
    EXPECT_EQ(over.weight_penalty, kRejected);
}

TEST(FontConfigScoring, AMissingLanguageCostsMore) {
    FcLangSet* wanted = FcLangSetCreate();
    FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>("he"));
    FcLangSet* english = FcLangSetCreate();
    FcLangSetAdd(english, reinterpret_cast<const FcChar8*>("en"));
    Pattern without({"Face"});
    Pattern other({"Face"});
    // The pattern stores a copy of the language set, so the test still owns both sets and destroys
    // them at the end.
    FcPatternAddLangSet(other.pattern, FC_LANG, english);
    Pattern with({"Face"});
    FcPatternAddLangSet(with.pattern, FC_LANG, wanted);
    const auto score = [&](Pattern& candidate) {
        return ScoreCandidate(candidate.pattern, "Face", 0, 80, 80, 0, kNoLimit, wanted, nullptr, 0,
                              FontRequest())
            .score;
    };
    // Having no language set costs as much as having the wrong one. The 1048576 is 2 to the 20th,
    // far above the style penalties tested here, so language outweighs them.
    EXPECT_EQ(score(without), 1048576);
    EXPECT_EQ(score(other), 1048576);
    EXPECT_EQ(score(with), 0);
    FcLangSetDestroy(english);
    FcLangSetDestroy(wanted);
}

TEST(FontConfigScoring, SymbolFamiliesNamedAsAskedMayLackLowCodes) {
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, 'A');
    FcCharSetAddChar(wanted, 0xB1);
    FcCharSet* only_a = FcCharSetCreate();
    FcCharSetAddChar(only_a, 'A');
    // The candidate covers 'A' but not U+00B1 of the wanted set, so it falls short in each call.
    // What varies is the family, the name asked for and the second code point of the request.
    const auto score = [&](const char* family, const char* asked, std::uint32_t code) {
        Pattern candidate({family});
        FcPatternAddCharSet(candidate.pattern, FC_CHARSET, only_a);
        FontRequest request;
        char utf8[8];
        request.AddCoverageFromText(StringRef("A"));
        request.AddCoverageFromText(Uni::CodePointToUtf8(code, utf8));
        return ScoreCandidate(candidate.pattern, asked, 0, 80, 80, 0, kNoLimit, nullptr, wanted, 0,
                              request)
            .score;
    };
    // Accepted; the score is the name distance of "symbol" to "Symbol".
    EXPECT_EQ(score("Symbol", "symbol", 0xB1), 1);
    // U+F0B1 is U+00B1 shifted into the private-use block that symbol fonts use, and passes like
    // it. U+03B1 below is refused although the names agree.
    EXPECT_EQ(score("Symbol", "symbol", 0xF0B1), 1);
    EXPECT_EQ(score("Symbol", "Other", 0xB1), kRejected);
    EXPECT_EQ(score("Symbol", "Symbol", 0x3B1), kRejected);
    EXPECT_EQ(score("Face", "Face", 0xB1), kRejected);
    // Without a wanted set, or with one the candidate covers, any candidate is acceptable.
    Pattern plain({"Face"});
    FcPatternAddCharSet(plain.pattern, FC_CHARSET, only_a);
    EXPECT_EQ(Score(plain).score, 0);
    // The patterns took references of their own, so plain keeps its character set until its
    // destructor runs.
    FcCharSetDestroy(only_a);
    FcCharSetDestroy(wanted);
}

TEST(FontConfigScoring, TheNameDistanceCountsTheCommonPrefix) {
    Pattern candidate({"Times", "Arial", "Arial"});
    StringRef family;
    // A marker value: without a reference the call has to leave match alone, so -5 must still be
    // there afterwards.
    std::int32_t match = -5;
    // Arial to "Arial Bold": 5 edits, 5 bytes in common, less round(2.5) = 2.
    EXPECT_EQ(BestFamilyDistance(candidate.pattern, "Arial Bold", 0, family, match), 3);
    EXPECT_EQ(family, StringRef("Arial"));
    EXPECT_EQ(match, -5);
    // With a reference: the reference less the similarity, and its match value.
    EXPECT_EQ(BestFamilyDistance(candidate.pattern, "arial", 20, family, match), 15);
    // 20 less a similarity of 5 is 15. Similarity ignores the case of "arial", whereas the
    // distance counts it, as "symbol" against "Symbol" showed.
    EXPECT_EQ(family, StringRef("Arial"));
    EXPECT_EQ(match, 1);
    // With no family to compare, the result is the rejection value and not a distance of 0.
    Pattern nameless({});
    EXPECT_EQ(BestFamilyDistance(nameless.pattern, "Arial", 0, family, match), kRejected);

    // The distance ends the score ("Fox" to "Face": 3 edits less round(0.75)); a score past
    // the limit is rejected.
    Pattern face({"Fox"});
    EXPECT_EQ(Score(face).score, 2);
    EXPECT_EQ(Score(face, 0, 80, 80, 0, 1).score, kRejected);
}

TEST(FontConfigScoring, SimilarityRemembersTheLastFamily) {
    Pattern candidate({"Arimo", "Arimo", "Liberation Sans"});
    EXPECT_EQ(GetPatternFamilies(candidate.pattern).GetCount(), 3u);
    StringRef remembered;
    NameSimilarity record;
    // "Arial" is scored against its alias "Arimo a" too: Arimo gives 5.
    EXPECT_EQ(BestFamilySimilarity(candidate.pattern, "Arial", remembered, record), 5);
    // What stays remembered is the family scored last, not the one that scored best.
    EXPECT_EQ(remembered, StringRef("Liberation Sans"));
    Pattern same({"Liberation Sans"});
    // The only family here is the remembered one, so it is passed over, and with nothing scored
    // the result is the lowest int32.
    EXPECT_EQ(BestFamilySimilarity(same.pattern, "Arial", remembered, record),
              std::numeric_limits<std::int32_t>::min());
}

TEST(FontConfigScoring, SimilarityScoresTheFamilyAliases) {
    struct Case {
        const char* candidate;
        const char* wanted;
        std::int32_t similarity;
    };
    // "Arimo" shares only "Ari" with "Arial Unicode", hence 3. The two spellings of Liberation
    // Sans agree in 10 and 4 letters, hence 14: the separator adds nothing.
    const Case cases[] = {
        {"Arial", "HELVETICA", 5},      // against "Arial He"
        {"Arimo", "Arial Black", 5},    // against "Arimo a"
        {"Arimo", "Arial Unicode", 3},  // no alias
        {"Liberation Sans", "Liberation-Sans", 14},
    };
    for (const Case& c : cases) {
        NameSimilarity record;
        EXPECT_EQ(c.similarity, FontNameSimilarity(c.candidate, c.wanted, record)) << c.wanted;
    }
}

TEST(FontConfigScoring, FontSetFamiliesMatchWithSeparatorsDisregarded) {
    FcFontSet* set = FcFontSetCreate();
    for (const char* family : {"Noto Sans", "NotoSans", "Noto Serif"}) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        // The set takes over the pattern, so FcFontSetDestroy frees it and the loop must not.
        FcFontSetAdd(set, pattern);
    }
    EXPECT_FALSE(FontSetFamilyMatches("Noto-Sans", 0));
    SetFontConfigFontSet(set);
    EXPECT_TRUE(FontSetFamilyMatches("Noto-Sans", 0));
    EXPECT_TRUE(FontSetFamilyMatches("Noto-Sans", 1));
    EXPECT_FALSE(FontSetFamilyMatches("Noto-Sans", 2));
    // Index 3 is one past the last family and -1 lies before the first: both answer false.
    EXPECT_FALSE(FontSetFamilyMatches("Noto-Sans", 3));
    EXPECT_FALSE(FontSetFamilyMatches("Noto-Sans", -1));
    // The set is withdrawn first, so that no later lookup can reach patterns that are already
    // freed.
    SetFontConfigFontSet(nullptr);
    FcFontSetDestroy(set);
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
