// The font matcher of JSON font lists: reading entries and patterns, inheritance, the choice of
// the style file and extension, URL joining and the three matching passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/WorkerVarJson.h"
#include "FontSupport/FontMatcher.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace FontSupport {
namespace {

// Feeds hand-written JSON lists to FontMatcher and checks the URL that Match puts together from
// root, base, variant file and extension; an empty string means that no entry would do. ListOf
// wraps entries and patterns in the two arrays a list needs, Request sets the wanted family and
// style, and UrlOf runs the match. Several tests call ClearFuzzyName first, which keeps the fuzzy
// pass from answering, so that a refusal by the other passes shows. Tests that need the chosen
// entry itself pass a pointer as the third argument.
FontMatcher MatcherOf(const std::string& json) {
    return FontMatcher(ParseJsonToWorkerVar(json));
}

// A list of the given entries, each served by a String pattern on its family name, then a
// catch-all to "all" when that id is listed.
std::string ListOf(const std::string& entries, const std::string& patterns) {
    return R"({"fontList": [)" + entries + R"(], "matchPatterns": [)" + patterns + "]}";
}

// The style holds a weight index together with flags such as kItalic. Index 6 finds the variant
// "700" and 9 finds "1000", while 0, no weight given, finds "500".
FontRequest Request(const char* family, std::uint16_t style = 0) {
    FontRequest request;
    request.SetFamilyName(family);
    request.MergeStyle(style);
    return request;
}

// The base is empty by default, and then the entry's root and file name alone make up the URL.
std::string UrlOf(const FontMatcher& matcher, const FontRequest& request, const char* base = "") {
    return matcher.Match(request, base).AsStringRef().ToString();
}

const char* const kRoboto =
    R"({"id": "roboto", "family": "Roboto", "coverage": "U+20-7F", "ext": ["ttf"],
        "variants": {"500": "Roboto-Regular", "700": "Roboto-Bold", "1000I": "Roboto-BlackIt"}})";
const char* const kRobotoPattern = R"({"type": "String", "match": "Roboto", "target": "roboto"})";

TEST(FontMatcher, RaisesForMalformedLists) {
    // An entry without a parent is refused for lacking "ext" or "variants", whereas the one naming
    // the parent "gone" lacks both and is refused for the parent alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([1])", "Expecting a json dictionary"},
        {R"({"fontList": {}, "matchPatterns": []})", "Input json missing required array \"fonts\""},
        {R"({"fontList": []})", "Input json missing required array \"matchPatterns\""},
        {ListOf("1", ""), "SubstituteFont json source must be an object"},
        {ListOf(R"({"id": "a", "variants": {}})", ""),
         "SubstituteFont extension array missing or malformed"},
        {ListOf(R"({"id": "a", "ext": [], "variants": []})", ""),
         "Variant dictionary missing or malformed"},
        {ListOf(R"({"id": "child", "parent": "gone"})", ""),
         "Cannot find parent gone for for font id child"},
        {ListOf("", R"({"type": "Regex"})"), "Unrecognized matcher type: Regex"},
    };
    for (const auto& c : cases) {
        // The messages are compared whole, so a change of wording in the matcher has to be made in
        // these rows too.
        EXPECT_EQ(TestSupport::CaughtMessage([&] { MatcherOf(c.first); }), c.second) << c.first;
    }
}

TEST(FontMatcher, ChoosesTheStyleFileAndTheExtension) {
    FontMatcher matcher = MatcherOf(ListOf(kRoboto, kRobotoPattern));
    EXPECT_EQ(matcher.GetFontCount(), 1u);
    const SubstituteFont* entry = nullptr;
    EXPECT_EQ(matcher.Match(Request("Roboto", 6), "", &entry).AsStringRef(),
              StringRef("Roboto-Bold.ttf"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFamilyName(), StringRef("Roboto"));
    // The list says U+20-7F, yet U+00A0 is covered as well: an entry's coverage can be wider than
    // the range it is written with.
    EXPECT_TRUE(entry->GetRequest().GetCoverage().Contains(0xA0));
    EXPECT_EQ(UrlOf(matcher, Request("Roboto", FontRequest::kItalic | 9)), "Roboto-BlackIt.ttf");
    // The normalised pass takes the weight of the name alone; no "500I" file, and no code
    // points beyond the entry's coverage.
    EXPECT_EQ(UrlOf(matcher, Request("Roboto", 3)), "Roboto-Regular.ttf");
    FontRequest light_italic = Request("Roboto", FontRequest::kItalic | 3);
    light_italic.ClearFuzzyName();
    EXPECT_EQ(UrlOf(matcher, light_italic), "");
    FontRequest greek = Request("Roboto");
    // The two bytes are U+03B1 in UTF-8, which the range up to U+7F leaves out.
    greek.AddCoverageFromText("\xCE\xB1");
    greek.ClearFuzzyName();
    EXPECT_EQ(UrlOf(matcher, greek), "");
}

TEST(FontMatcher, PreferredExtensions) {
    FontMatcher matcher = MatcherOf(ListOf(
        R"({"id": "a", "family": "A", "ext": ["otf", "ttf", "ttf.brotli"], "variants": {"500": "A"}})",
        R"({"type": "String", "match": "A", "target": "a"})"));
    // The order of the entry's "ext" array does not decide: "ttf.brotli" stands last there and
    // still wins, because the matcher ranks extensions by a preference list of its own.
    EXPECT_EQ(UrlOf(matcher, Request("A")), "A.ttf.brotli");
    for (const char* extension : {"brotli", "lzma", "flate"}) {
        matcher.RemovePreferredExtension(extension);
    }
    EXPECT_EQ(UrlOf(matcher, Request("A")), "A.ttf");
    // The dots around the name are ignored, so this adds "otf", and an extension added later ranks
    // before "ttf".
    matcher.AddPreferredExtension(".otf.");
    EXPECT_EQ(UrlOf(matcher, Request("A")), "A.otf");
    matcher.RemovePreferredExtension("otf");
    matcher.RemovePreferredExtension("ttf");
    // The entry still offers both files, but with neither extension preferred there is no URL.
    EXPECT_EQ(UrlOf(matcher, Request("A")), "");
}

TEST(FontMatcher, NearestVariantUnderRelaxedStrictMatch) {
    struct Case {
        const char* variants;
        std::uint16_t style;
        const char* file;
    };
    // A tie goes to the lighter file: index 6 in italic wants "700I", "500I" and "900I" are both
    // 200 away, and "RI" is chosen. Likewise index 0 stands for 500 and takes "300I" before
    // "700I". An upright request is not given an italic file, so the last row stays empty.
    const std::vector<Case> cases = {
        {R"({"500": "R", "500I": "RI", "900I": "BI"})", FontRequest::kItalic | 6, "RI"},
        {R"({"300I": "LI", "700I": "BI"})", FontRequest::kItalic | 0, "LI"},
        {R"({"700": "B", "700I": "BI"})", 6, "B"},
        {R"({"500I": "RI"})", 6, ""},
    };
    for (const Case& c : cases) {
        const FontMatcher matcher = MatcherOf(
            ListOf(std::string(R"({"id": "f", "family": "F", "ext": ["ttf"], "variants": )") +
                       c.variants + "}",
                   R"({"type": "Wildcard", "match": "F*", "target": "f"})"));
        FontRequest request = Request("F", c.style);
        request.SetRelaxedMatch();
        // Without this the fuzzy pass could still answer, and the empty result of the last row
        // would not show what the relaxed match refuses.
        request.ClearFuzzyName();
        // Tests the first character: an empty file name means that no URL is expected, so no
        // extension is added either.
        const std::string expected = *c.file ? std::string(c.file) + ".ttf" : "";
        EXPECT_EQ(UrlOf(matcher, request), expected) << c.variants;
    }
}

TEST(FontMatcher, JoinsRootAndBase) {
    struct Case {
        const char* root;
        const char* base;
        const char* url;
    };
    // A root with one leading slash keeps the scheme and authority of the base. One with two
    // slashes takes only the scheme, and stays as it is if the base is empty. The relative root
    // "fonts/" is used without the base, while an empty root leaves the whole base in front of the
    // file.
    const std::vector<Case> cases = {
        {"/static/", "scheme://authority/fonts/", "scheme://authority/static/Face-Bold.ttf"},
        {"//cdn.example/f/", "https://authority/fonts/", "https://cdn.example/f/Face-Bold.ttf"},
        {"//cdn.example/f/", "", "//cdn.example/f/Face-Bold.ttf"},
        {"fonts/", "scheme://authority/base/", "fonts/Face-Bold.ttf"},
        {"", "file:///usr/share/fonts/", "file:///usr/share/fonts/Face-Bold.ttf"},
    };
    for (const Case& c : cases) {
        const FontMatcher matcher = MatcherOf(
            ListOf(std::string(R"({"id": "f", "family": "Face", "ext": ["ttf"], "rootURL": ")") +
                       c.root + R"(", "variants": {"700": "Face-Bold"}})",
                   R"({"type": "String", "match": "Face", "target": "f"})"));
        EXPECT_EQ(UrlOf(matcher, Request("Face", 6), c.base), c.url) << c.root;
    }
}

TEST(FontMatcher, ChildrenInheritFromTheirParentAsRead) {
    // The order of the entries is part of the test: "child" and "grandchild" both stand before the
    // parents they name.
    const std::string entries =
        R"({"id": "child", "parent": "base", "family": "Child", "mono": true,
            "coverage": "U+41-5B"},
           {"id": "base", "family": "Base", "ext": ["ttf"], "rootURL": "r/",
            "variants": {"500": "Base"}, "coverage": "U+20-FF"},
           {"id": "grandchild", "parent": "later"},
           {"id": "later", "parent": "base"},
           {"id": "orphan", "parent": ""})";
    const std::string patterns =
        R"({"type": "String", "match": "Child", "target": "child"},
           {"type": "String", "match": "Grand", "target": "grandchild"},
           {"type": "String", "match": "Orphan", "target": "orphan"})";
    const FontMatcher matcher = MatcherOf(ListOf(entries, patterns));
    const SubstituteFont* entry = nullptr;
    EXPECT_EQ(matcher.Match(Request("Child"), "", &entry).AsStringRef(), StringRef("r/Base.ttf"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFamilyName(), StringRef("Child"));
    // The parent's style replaces the child's "mono"; the child's coverage replaces the parent's.
    EXPECT_FALSE(entry->GetRequest().HasStyle(FontRequest::kMonospace));
    EXPECT_TRUE(entry->GetRequest().GetCoverage().Contains(0x41));
    // U+0061 is in the parent's U+20-FF but not in the child's U+41-5B, so it tells a replaced
    // coverage from a merged one.
    EXPECT_FALSE(entry->GetRequest().GetCoverage().Contains(0x61));
    // "later" has no files of its own and only names "base" as its parent. What it would inherit
    // is not passed on, so "grandchild" ends up without a file.
    FontRequest grand = Request("Grand");
    grand.ClearFuzzyName();
    EXPECT_EQ(UrlOf(matcher, grand), "");
    // An empty parent name raises nothing, unlike the unknown "gone" above; the entry just has no
    // files to offer.
    FontRequest orphan = Request("Orphan");
    orphan.ClearFuzzyName();
    EXPECT_EQ(UrlOf(matcher, orphan), "");
}

TEST(FontMatcher, RemappedRanges) {
    struct Case {
        const char* family;
        const char* ranges;
        std::vector<RemappedRange> expected;
        std::vector<std::uint32_t> covered;
    };
    // The expected values are target, first code and count: U+20 to U+FF holds FF - 20 + 1 = E0
    // codes. The second row shows what the reader tolerates: blanks, a lower-case u, a bare plus,
    // no prefix at all and empty items between commas. A range such as 50-50 counts one code.
    const std::vector<Case> cases = {
        {"Wingdings 2", "U+0020-U+00FF:U+F020", {{0xF020, 0x20, 0xE0}}, {0x20, 0xF020, 0xEF20}},
        {"Sym",
         " u+41 - 42 : u+2190 , , +50-50:2200",
         {{0x2190, 0x41, 2}, {0x2200, 0x50, 1}},
         {0x41, 0x42, 0xF041, 0x50}},
        {"Sym", "U+50-U+41:U+2190", {}, {}},
        {"Sym", "U+41-U+42:U+2190,U+0-U+FFFFFFFF:U+0", {}, {}},
        {"Sym", "U+41:U+2190", {}, {}},
        {"Sym", "U+41-U+42", {}, {}},
        {"Sym", "U+41-zz:U+2190", {}, {}},
        // An item of nothing but the number's prefix has no "-": it fails the whole list.
        {"Sym", "U+41-U+42:U+2190, U+", {}, {}},
    };
    for (const Case& c : cases) {
        const FontMatcher matcher =
            MatcherOf(ListOf(std::string(R"({"id": "p", "ext": ["ttf"], "variants": {"500": "P"}},
                           {"id": "s", "parent": "p", "family": ")") +
                                 c.family + R"(", "remappedRanges": ")" + c.ranges + R"("})",
                             R"({"type": "All", "target": "s"})"));
        const SubstituteFont* entry = nullptr;
        // Called for the entry alone; the URL is not looked at.
        matcher.Match(Request(c.family), "", &entry);
        ASSERT_NE(entry, nullptr) << c.ranges;
        std::uint32_t count = 0;
        const RemappedRange* ranges = entry->GetRemappedRanges(count);
        ASSERT_EQ(count, c.expected.size()) << c.ranges;
        // An entry without ranges gives a null pointer together with the count 0, so callers must
        // go by the count before reading.
        EXPECT_EQ(ranges == nullptr, c.expected.empty());
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(ranges[i].target, c.expected[i].target) << c.ranges;
            EXPECT_EQ(ranges[i].first, c.expected[i].first) << c.ranges;
            EXPECT_EQ(ranges[i].count, c.expected[i].count) << c.ranges;
        }
        // Coverage includes private-use twins of the remapped codes. U+41 of "Sym" is also covered
        // as U+F041, but U+20 of "Wingdings 2" as U+EF20, so the offset is not the same for both.
        for (const std::uint32_t cp : c.covered) {
            EXPECT_TRUE(entry->GetRequest().GetCoverage().Contains(cp)) << c.ranges << " " << cp;
        }
        // One bad item drops the good ones before it too. In the fourth row U+41-U+42 is well
        // formed, but the next item spans 2 to the 32nd codes, more than 32 bits can count, and
        // not even U+0041 is covered afterwards.
        if (c.expected.empty()) {
            EXPECT_FALSE(entry->GetRequest().GetCoverage().Contains(0x41)) << c.ranges;
        }
    }
}

TEST(FontMatcher, CatchAllFuzzyAndMonospace) {
    const std::string entries = std::string(kRoboto) +
                                R"(, {"id": "mono", "family": "Mono", "mono": true, "ext": ["ttf"],
              "variants": {"500": "DejaVuSansMono"}})";
    // "Source Mono" fits both wildcards and gets the file of the first one, so the narrow pattern
    // stands before the "*" that takes any name.
    const std::string patterns =
        R"({"type": "Wildcard", "match": "*ono*", "target": "mono"},
           {"type": "None", "target": "roboto"},
           {"type": "Wildcard", "match": "*", "target": "roboto"})";
    const FontMatcher matcher = MatcherOf(ListOf(entries, patterns));
    // A loose match of a monospace entry needs " Mono" in the name.
    EXPECT_EQ(UrlOf(matcher, Request("Source Mono")), "DejaVuSansMono.ttf");
    // "Monoton" fits "*ono*" but lacks " Mono", so it falls through to "*". The same name is
    // accepted once the request itself asks for monospace.
    EXPECT_EQ(UrlOf(matcher, Request("Monoton")), "Roboto-Regular.ttf");
    EXPECT_EQ(UrlOf(matcher, Request("Monoton", FontRequest::kMonospace)), "DejaVuSansMono.ttf");
    // Without the catch-all, the fuzzy pass still tries every target.
    FontRequest skip = Request("Arial");
    skip.SetSkipCatchAll(true);
    EXPECT_EQ(UrlOf(matcher, skip), "Roboto-Regular.ttf");
    // With the fuzzy pass off too, only "*ono*" is left to try, and "Arial" does not fit it.
    skip.ClearFuzzyName();
    EXPECT_EQ(UrlOf(matcher, skip), "");
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
