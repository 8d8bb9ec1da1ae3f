// Font requests: style words, text forms, ordering and the stored form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Common/FlexStringStream.h"
#include "FontSupport/FontRequest.h"

namespace qel {
namespace FontSupport {
namespace {

// Builds font requests field by field and checks their words, text forms, ordering and binary
// form. One worked request, Arial bold italic in Japanese, is compared with fixed strings and
// serves again as the reference for the round trip and damage tests. Those write it out, change
// chosen bytes and expect the read to fail, or to give back an equal request. This helper turns
// the small-string results into std::string, so that they can be compared with literals.
std::string Text(const SmallString<128>& text) {
    return text.AsStringRef().ToString();
}

// ToHexString must give exactly this lower-case text. Other tests append digits to it to reach the
// odd-length and leftover-byte cases.
const char kArialHex[] =
    "00000000160001001800000000000000000000000100000005000000417269616c004e000000520000";

FontRequest ArialBoldItalicJapanese() {
    FontRequest request;
    request.SetFamilyName("Arial");
    request.MergeStyle(6);
    // Merging italic by itself keeps weight index 6, so the request ends up both bold and italic.
    request.MergeStyle(FontRequest::kItalic);
    request.SetLanguage(24);
    // The second member is a count, not an end: 0x4E00 + 0x5200 = 0xA000, so the last code point
    // covered is U+9FFF.
    const CodePointRange cjk{0x4E00, 0x5200};
    request.GetCoverage().AppendRanges(&cjk, 1);
    return request;
}

TEST(FontRequest, WorkedExample) {
    const FontRequest request = ArialBoldItalicJapanese();
    EXPECT_EQ(Text(request.GetFullName()), "Arial Bold Italic");
    // The text form prints the exclusive end A000, while GetCoverageBounds below gives the
    // inclusive last code 9FFF. The mark ~fn~ stands for the fuzzy-name flag, which is set by
    // default.
    EXPECT_EQ(Text(request.ToString()), "Arial Bold ItalicjaU+4E00-A000~fn~");
    EXPECT_EQ(request.GetPostScriptName().ConvertToUtf8(), "Arial-BoldItalic");
    EXPECT_EQ(Text(request.ToHexString()), kArialHex);
    EXPECT_EQ(request.GetCoverageBounds(), std::make_pair(0x4E00u, 0x9FFFu));
    // The guess comes from the coverage and ignores the language 24 set on the request.
    EXPECT_EQ(request.GuessLanguage(), 13);  // Han alone reads as simplified Chinese

    FontRequest read;
    ASSERT_TRUE(read.FromHexString(kArialHex));
    EXPECT_EQ(read, request);
    EXPECT_TRUE(read.StoresInRequestCache());
    // Upper-case digits decode too.
    std::string upper = kArialHex;
    for (char& c : upper) {
        // std::toupper is undefined for negative values, hence the step through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    FontRequest read_upper;
    ASSERT_TRUE(read_upper.FromHexString(upper));
    EXPECT_EQ(read_upper, request);
}

TEST(FontRequest, DefaultsAndWeightIndices) {
    FontRequest request;
    EXPECT_EQ(Text(request.ToString()), "~fn~");
    request.ClearFuzzyName();
    EXPECT_EQ(Text(request.ToString()), "empty request");
    // The word carries its own leading space, so it can be appended straight to a family name.
    EXPECT_EQ(request.GetRegularWord(), StringRef(" Regular"));

    struct Case {
        std::uint16_t index;
        std::int32_t weight;
        bool bold;
        bool has_bold_style;
        const char* word;
    };
    // Indices 12 and 14 have no weight of their own and fall back to 500, like index 0.
    // HasStyle(6) is not the same as IsBold: it holds for 14, which is not bold, and fails for 8
    // and 9, which are.
    const Case cases[] = {{0, 500, false, false, ""},      {3, 300, false, false, " Light"},
                          {6, 700, true, true, " Bold"},   {7, 800, true, true, " Heavy"},
                          {8, 900, true, false, " Black"}, {9, 1000, true, false, " UltraBlack"},
                          {12, 500, false, false, ""},     {14, 500, false, true, ""}};
    for (const Case& c : cases) {
        FontRequest styled;
        styled.SetFamilyName("Foo");
        styled.MergeStyle(c.index);
        styled.MergeStyle(FontRequest::kItalic);
        EXPECT_EQ(styled.GetWeight(), c.weight) << c.index;
        EXPECT_EQ(styled.IsBold(), c.bold) << c.index;
        EXPECT_EQ(styled.HasStyle(6), c.has_bold_style) << c.index;
        EXPECT_EQ(styled.GetWeightWord(), StringRef(c.word)) << c.index;
    }
    FontRequest heavy_index;
    heavy_index.SetFamilyName("Foo");
    // Weight index and italic may also come in one call. Index 12 has no weight word, so just the
    // italic part reaches the name.
    heavy_index.MergeStyle(12 | FontRequest::kItalic);
    EXPECT_EQ(heavy_index.GetPostScriptName().ConvertToUtf8(), "Foo-Italic");

    FontRequest black;
    black.SetFamilyName("Arial Black");
    black.MergeStyle(8);
    // The family already ends in the weight word, so it is not added a second time.
    EXPECT_EQ(Text(black.GetFullName()), "Arial Black");
    // Merging plain 0 resets the weight index from 8 to 0, unlike merging kItalic, which leaves
    // the weight alone.
    black.MergeStyle(0);
    EXPECT_EQ(black.GetWeightIndex(), 0);
}

TEST(FontRequest, OrderingIgnoresCacheSwitchesAndReserved) {
    FontRequest a("Arial");
    FontRequest b = a;
    b.SetUseRequestCache(true);
    b.SetStoreInRequestCache(false);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    // The map finds keys by operator<, so two requests that differ just in the cache switches
    // share one entry and the second write replaces the first.
    std::map<FontRequest, int> cache;
    cache[a] = 1;
    cache[b] = 2;
    EXPECT_EQ(cache.size(), 1u);

    // Family first, then language, style, extra style, vendor, options, coverage.
    FontRequest ja = a;
    ja.SetLanguage(24);
    FontRequest bold = a;
    bold.MergeStyle(6);
    FontRequest oblique = a;
    oblique.SetExtraStyle(FontRequest::kOblique);
    FontRequest exact = a;
    exact.ClearFuzzyName();
    FontRequest covered = a;
    covered.AddCoverageFromText("A");
    const FontRequest times("Times");
    // Each of these differs from a in a single field, so every comparison tests that field alone.
    const FontRequest* const greaters[] = {&ja, &bold, &oblique, &times, &covered};
    for (const FontRequest* greater : greaters) {
        EXPECT_TRUE(a < *greater);
        EXPECT_FALSE(*greater < a);
        EXPECT_NE(a, *greater);
    }
    // Clearing the fuzzy-name flag makes a request sort before the same request with the flag set.
    EXPECT_TRUE(exact < a);
    EXPECT_TRUE(bold < ja);  // language decides before style
}

TEST(FontRequest, StoredFormRoundTripsAndRefusesShortBuffers) {
    FontRequest request = ArialBoldItalicJapanese();
    request.SetRelaxedMatch();
    request.SetPreferRegularWeight(true);
    FlexStringStream<64> stored;
    request.Serialize(stored);
    // 28 bytes of fixed fields, 5 for the letters of Arial, and 8 for one range of two 32-bit
    // numbers.
    EXPECT_EQ(stored.GetContents().Length(), 28u + 5u + 8u);
    FontRequest read;
    ASSERT_TRUE(read.Deserialize(stored.GetContents()));
    EXPECT_EQ(read, request);
    EXPECT_TRUE(read.PrefersRegularWeight());

    const std::string bytes = stored.GetContents().ToString();
    // One byte less than the fixed part must be refused before a name length is trusted.
    EXPECT_FALSE(FontRequest().Deserialize(StringRef(bytes.data(), 27)));
    // A name length that runs past the buffer, also one that would wrap.
    for (const std::uint32_t length : {6u, 0xFFFFFFFFu, 0xFFFFFFE4u}) {
        // Keeping 33 bytes leaves the fixed part and the five name bytes. Length 6 asks for one
        // byte too many, and 0xFFFFFFE4 + 28 wraps to 0 in 32 bits, so a check on the plain sum
        // would let it pass.
        std::string damaged = bytes.substr(0, 33);
        for (int i = 0; i < 4; ++i) {
            // The name length is stored at offset 24, lowest byte first.
            damaged[24 + i] = static_cast<char>(length >> (8 * i));
        }
        EXPECT_FALSE(FontRequest().Deserialize(StringRef(damaged))) << length;
    }
    // A range that reaches beyond U+10FFFF, also one whose end would wrap.
    for (const std::pair<std::uint32_t, std::uint32_t> range :
         {std::make_pair(0x110000u, 1u), std::make_pair(0u, 0x110001u),
          std::make_pair(0x10FFFFu, 0xFFFFFFFFu)}) {
        // The third pair wraps: 0x10FFFF + 0xFFFFFFFF gives 0x10FFFE in 32 bits, which looks like
        // a valid end.
        std::string damaged = bytes;
        for (int i = 0; i < 4; ++i) {
            // The range follows the name: 28 + 5 = 33 holds its first code point and 37 its count.
            damaged[33 + i] = static_cast<char>(range.first >> (8 * i));
            damaged[37 + i] = static_cast<char>(range.second >> (8 * i));
        }
        EXPECT_FALSE(FontRequest().Deserialize(StringRef(damaged))) << range.first;
    }
    std::string whole = bytes;
    for (int i = 0; i < 4; ++i) {
        whole[33 + i] = 0;
        // The range from 0 with count 0x110000 ends exactly after U+10FFFF, the largest one that
        // is still accepted.
        whole[37 + i] = static_cast<char>(0x110000u >> (8 * i));
    }
    EXPECT_TRUE(FontRequest().Deserialize(StringRef(whole)));
    // An odd digit at the end is ignored; a remainder of a range is ignored.
    FontRequest odd;
    ASSERT_TRUE(odd.FromHexString(std::string(kArialHex) + "0"));
    EXPECT_EQ(odd, ArialBoldItalicJapanese());
    ASSERT_TRUE(odd.FromHexString(std::string(kArialHex) + "00"));
    EXPECT_EQ(odd.GetCoverage().GetRangeCount(), 1u);
    EXPECT_FALSE(odd.FromHexString("00"));
}

TEST(FontRequest, CoverageOperations) {
    FontRequest request;
    request.AddCoverageFromText(UString(StringRef("\xD0\x96\xD0\x97")));
    EXPECT_EQ(request.GuessLanguage(), 16);  // Cyrillic
    const std::uint32_t symbols[] = {0xEE28, 0xED22};
    // Without this the Cyrillic letters would stay in the set and take part in the later guess.
    request.ClearCoverage();
    request.AddCodePoints(symbols, 2);
    // Remapping replaces the private-use codes with their Unicode characters, so the old codes are
    // gone afterwards.
    request.RemapCoverage();
    EXPECT_TRUE(request.GetCoverage().Contains(0x260E));
    EXPECT_TRUE(request.GetCoverage().Contains(0x2200));
    EXPECT_FALSE(request.GetCoverage().Contains(0xEE28));
    CodePointSet extra = CodePointSet::Parse("U+3041");
    request.AddCoverage(extra);
    // One hiragana letter is enough to decide for Japanese, even with symbols in the set.
    EXPECT_EQ(request.GuessLanguage(), 24);
    EXPECT_FALSE(ExtraProviderSlotEnabled());
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
