// Hyphenation: language keys of locales, dictionaries by language (English built in, other
// languages from a resource pack), and the break marks of words from soft hyphens or patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Filters/ChunkedFileContainer.h"
#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"
#include "Layout/FlowDocument/Text/Hyphenation.h"
#include "Tests/Support/ChunkedContainerPacker.h"

namespace qel {
namespace Layout {
namespace {

// A resource pack whose "de" chunk allows a break before every "b".
class TinyPack {
public:
    TinyPack() {
        TestSupport::ChunkedContainerPacker packer;
        packer.AddFile("de", "\\patterns{\n1b\n}\n");
        m_bytes = packer.Build();
        m_container =
            std::make_unique<ChunkedFileContainer>(m_bytes.data(), m_bytes.size(), &m_mutex);
    }
    ChunkedFileContainer* Get() { return m_container.get(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::mutex m_mutex;
    std::unique_ptr<ChunkedFileContainer> m_container;
};

TEST(Hyphenation, LanguageKeysAreTheFirstTwoBytesLowerCased) {
    struct Case {
        const char* locale;
        std::string key;
    };
    const Case cases[] = {
        {"EN-gb", "en"}, {"de-DE", "de"},           {"d", "d"},
        {"", ""},        {"\xC3\x84x", "\xC3\xA4"}, {"\xFF", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, HyphenationLanguageKey(c.locale)) << c.locale;
    }
}

TEST(Hyphenation, EnglishIsBuiltInAndOtherLanguagesComeFromTheResourcePack) {
    HyphenatorCache without(nullptr);
    const HyphenDict* english = without.Get("EN-gb");
    ASSERT_NE(nullptr, english);
    EXPECT_EQ(english, without.Get("en-US"));
    EXPECT_EQ(nullptr, without.Get("de-DE"));
    EXPECT_EQ(nullptr, without.Get(""));

    TinyPack pack;
    HyphenatorCache cache(pack.Get());
    EXPECT_EQ(nullptr, cache.Get("fr"));
    const HyphenDict* german = cache.Get("de-DE");
    ASSERT_NE(nullptr, german);
    EXPECT_EQ(german, cache.Get("de-AT"));

    HyphenatorCache built_in(GetBuiltInLayoutResources());
    EXPECT_NE(nullptr, built_in.Get("de-CH"));
}

TEST(Hyphenation, SoftHyphensDecideAlone) {
    TinyPack pack;
    HyphenatorCache cache(pack.Get());
    // c, o, soft hyphen, operate: a break only after the o, even with English patterns.
    std::vector<std::int32_t> expected(11, 0);
    expected[1] = 1;
    EXPECT_EQ(expected, FindHyphenationPoints(cache,
                                              "co\xC2\xAD"
                                              "operate",
                                              "en-GB", true));
    // A leading soft hyphen marks nothing, and the patterns stay unasked.
    EXPECT_EQ(std::vector<std::int32_t>(5, 0), FindHyphenationPoints(cache,
                                                                     "\xC2\xAD"
                                                                     "abb",
                                                                     "de", true));
    // Without soft hyphens and without automatic hyphenation no break is known.
    EXPECT_TRUE(FindHyphenationPoints(cache, "abba", "de", false).empty());
}

TEST(Hyphenation, PatternMarksStayAlignedWithCodePoints) {
    TinyPack pack;
    HyphenatorCache cache(pack.Get());
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 0, 0}),
              FindHyphenationPoints(cache, "abba", "de", true));
    // U+1D400 takes two UTF-16 units: the breaks before the b's are still after code points 1
    // and 3; the marks have an entry per unit.
    const std::vector<std::int32_t> marks = FindHyphenationPoints(cache,
                                                                  "a\xF0\x9D\x90\x80"
                                                                  "bab",
                                                                  "de", true);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 0, 1, 0, 0}), marks);
    // No dictionary: nothing known.
    EXPECT_TRUE(FindHyphenationPoints(cache, "abba", "fr", true).empty());
    // Damaged bytes read as U+FFFD, one mark each.
    EXPECT_EQ(4u, FindHyphenationPoints(cache,
                                        "a\xFF"
                                        "ba",
                                        "de", true)
                      .size());
}

TEST(Hyphenation, EnglishWordsHyphenateWithTheBuiltInPatterns) {
    HyphenatorCache cache(nullptr);
    const std::vector<std::int32_t> marks =
        FindHyphenationPoints(cache, "hyphenation", "EN-gb", true);
    ASSERT_EQ(11u, marks.size());
    bool any = false;
    for (const std::int32_t mark : marks) {
        any = any || (mark & 1) != 0;
    }
    EXPECT_TRUE(any);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
