// The name rules of substitution: requests from fonts, standard-font choices, face family checks
// and font-name normalisation.
#include "PDF/Font/SubstituteNames.h"

#include <gtest/gtest.h>

#include <string>

#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "Tests/PDFFont/FontTestDoc.h"

namespace qel {
namespace PDF {
namespace {

using FontSupport::FontRequest;

// Builds a one-font document and returns the request derived from it. Object 3 and the reference
// to it are written only when descriptor text is given, so the default case tests a font with no
// descriptor at all. The request is returned by value and outlives the local document.
FontRequest RequestOf(const std::string& entries, const std::string& descriptor = "") {
    testing::FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /Type1 " + entries +
                      (descriptor.empty() ? "" : " /FontDescriptor 3 0 R") + " >>");
    if (!descriptor.empty()) {
        doc.Object(3, "<< /Type /FontDescriptor " + descriptor + " >>");
    }
    doc.Open();
    return SubstituteFamilyFromHandle(Font(doc.Get(2)));
}

TEST(SubstituteFamilyFromName, NamesWeightsAndFlags) {
    const FontRequest georgia = RequestOf("/BaseFont /ABCDEF+Georgia");
    EXPECT_EQ("Georgia", georgia.GetFamilyName().ToString());
    EXPECT_TRUE(georgia.HasStyle(FontRequest::kSerif));
    EXPECT_EQ(0, georgia.GetWeightIndex());

    // A short tag before the plus sign is dropped as well, but seven letters are more than a
    // subset tag has, so that name is not reduced to "Foo".
    EXPECT_EQ("Foo", RequestOf("/BaseFont /XY+Foo").GetFamilyName().ToString());
    EXPECT_NE("Foo", RequestOf("/BaseFont /ABCDEFG+Foo").GetFamilyName().ToString());

    struct Case {
        const char* weight;
        bool bold;
    };
    // Bold starts above 600, judged on the whole part: 600.9 counts as 600 and stays regular,
    // while 601 is bold. The two twenty-digit weights lie outside the 32-bit range and must still
    // land on their own side, the huge one bold and the negative one not.
    for (const Case& c :
         {Case{"601", true}, Case{"600", false}, Case{"600.9", false}, Case{"950", true},
          Case{"50", false}, Case{"99.5", false}, Case{"99999999999999999999", true},
          Case{"-99999999999999999999", false}}) {
        const FontRequest request = RequestOf(
            "/BaseFont /Foo", std::string("/FontName /Foo /Flags 32 /FontWeight ") + c.weight);
        EXPECT_EQ(c.bold, request.HasStyle(6)) << c.weight;
    }

    // The longer descriptor name wins; italic and fixed pitch come from the flags.
    const FontRequest flagged =
        RequestOf("/BaseFont /X", "/FontFamily (Lucida) /FontName /LucidaConsole /Flags 65");
    // Flags 65 is 64 (italic) + 1 (fixed pitch). Bit 2 is clear, so no serif style is expected.
    EXPECT_TRUE(flagged.IsItalic());
    EXPECT_TRUE(flagged.HasStyle(FontRequest::kMonospace));
    EXPECT_FALSE(flagged.HasStyle(FontRequest::kSerif));
    EXPECT_EQ("Droid Serif", RequestOf("/BaseFont /Droid#20Serif").GetFamilyName().ToString());

    // The substitute mark wins over the names; a mark that rebuilds nothing is ignored.
    FontRequest marked;
    marked.SetFamilyName("Liberation Mono");
    marked.MergeStyle(FontRequest::kMonospace);
    // The mark is the hexadecimal form of a whole request, written as a PDF name. Comparing
    // complete requests shows that family and style both survive the round trip and that nothing
    // of Georgia leaks in.
    EXPECT_EQ(marked, RequestOf("/BaseFont /Georgia /__qelSubst /" +
                                marked.ToHexString().AsStringRef().ToString()));
    EXPECT_EQ("Georgia",
              RequestOf("/BaseFont /Georgia /__qelSubst /00").GetFamilyName().ToString());
    EXPECT_TRUE(RequestOf("/BaseFont /Droid#20Serif").HasStyle(FontRequest::kSerif));
}

TEST(SubstituteFamilyFromName, CompositeFontsTakeTheLanguageOfTheirOrdering) {
    struct Case {
        const char* ordering;
        std::int32_t language;
    };
    // The ordering alone decides the language, since the names and flags are the same in each
    // case. Identity names no script and gives 0.
    for (const Case& c : {Case{"Japan1", 24}, Case{"GB1", 13}, Case{"Korea1", 26}, Case{"CNS1", 14},
                          Case{"Identity", 0}}) {
        testing::FontTestDoc doc;
        doc.Object(2,
                   "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H "
                   "/DescendantFonts [3 0 R] >>")
            .Object(3, std::string("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Foo "
                                   "/FontDescriptor 4 0 R /CIDSystemInfo << /Registry (Adobe) "
                                   "/Ordering (") +
                           c.ordering + ") /Supplement 0 >> >>")
            .Object(4, "<< /Type /FontDescriptor /FontName /Foo /Flags 4 >>")
            .Open();
        // The CID font and the Type 0 font over it ask for the same language.
        EXPECT_EQ(c.language, SubstituteFamilyFromHandle(Font(doc.Get(3))).GetLanguage())
            << c.ordering;
        EXPECT_EQ(c.language, SubstituteFamilyFromHandle(Font(doc.Get(2))).GetLanguage())
            << c.ordering;
    }
}

TEST(ChooseBase14Type, ByNamesAndByWords) {
    struct Case {
        const char* family;
        std::uint16_t style;
        // Index of the standard font, 14 when none fits. Serif starts at 0, sans at 4 and fixed
        // pitch at 8; bold adds 1 and italic adds 2. So bold italic "Times" is 0 + 1 + 2 = 3, and
        // italic "Courier New" is 8 + 2 = 10.
        std::int32_t by_name;
        std::int32_t by_words;
    };
    // Rows with 14 in the first result and a lower number in the second are families that the name
    // rule rejects and the word rule still places, such as "Calibri" with style 6: 4 for sans plus
    // 1 for bold. "Zapfino" fits neither rule.
    const Case cases[] = {
        {"Times-Roman", 0, 14, 0},
        {"Times", 6 | FontRequest::kItalic, 3, 3},
        {"Times Roman", FontRequest::kItalic, 2, 2},
        {"HELVETICA", 7, 5, 5},
        {"Courier New", FontRequest::kItalic, 10, 10},
        {"Arial", 0, 14, 4},
        {"Calibri", 6, 14, 5},
        {"Georgia", 0, 14, 0},
        {"MS Sans Serif", 0, 14, 4},
        {"Zapfino", 0, 14, 14},
    };
    for (const Case& c : cases) {
        FontRequest request;
        request.SetFamilyName(c.family);
        request.MergeStyle(c.style);
        EXPECT_EQ(c.by_name, ChooseBase14Type(request)) << c.family;
        EXPECT_EQ(c.by_words, ChooseBase14TypeByWords(request)) << c.family;
    }
    // The name contains both words, and "sans" has to outweigh "serif"; otherwise a sans face
    // would be replaced by a serif one.
    EXPECT_FALSE(LooksSerif("ms sans serif"));
    EXPECT_TRUE(LooksSerif("droid serif"));
    EXPECT_TRUE(LooksSans("open sans"));
}

TEST(FaceMatchesFamily, SqueezedNamesAndStandIns) {
    EXPECT_TRUE(FaceMatchesFamily("Times New Roman", "Regular", "TimesNewRoman"));
    // The style name may supply the rest of the requested family: "Arial" with "Narrow" makes
    // "Arial Narrow", whereas "Bold" leaves that word unmatched.
    EXPECT_TRUE(FaceMatchesFamily("Arial", "Narrow", "Arial Narrow"));
    EXPECT_FALSE(FaceMatchesFamily("Arial", "Bold", "Arial Narrow"));
    EXPECT_TRUE(FaceMatchesFamily("Liberation Serif", "Regular", "times new roman"));
    EXPECT_TRUE(FaceMatchesFamily("Arimo", "Regular", "Arial"));
    EXPECT_FALSE(FaceMatchesFamily("Liberation Sans", "Regular", "Arial"));
}

TEST(NormalizeFontName, SubsetStyleCleaningAndSuffixes) {
    struct Case {
        const char* name;
        const char* normalised;
        bool bold;
        bool italic;
    };
    // Style words after a comma or hyphen become flags, except "Narrow", which stays in the name.
    // "my font" loses its space and the next letter is capitalised, giving "myFont". An "MS"
    // suffix is cut from Arial but added to Trebuchet. The last name has 40 characters and is cut
    // to 31.
    const Case cases[] = {
        {"ABCDEF+Arial,BoldItalic", "Arial", true, true},
        {"Times New Roman", "TimesNewRoman", false, false},
        {"TimesNewRomanPSMT", "TimesNewRoman", false, false},
        {"ArialMS", "Arial", false, false},
        {"Trebuchet-Bold", "TrebuchetMS", true, false},
        {"Arial-Narrow", "ArialNarrow", false, false},
        {"my font-Oblique", "myFont", false, true},
        {"A123456789012345678901234567890123456789", "A123456789012345678901234567890", false,
         false},
    };
    for (const Case& c : cases) {
        // The function rewrites the name in place and reports through the other arguments, so each
        // case starts with fresh copies and cleared flags.
        std::string name = c.name;
        std::string style;
        bool bold = false;
        bool italic = false;
        NormalizeFontName(name, style, bold, italic);
        EXPECT_EQ(c.normalised, name) << c.name;
        EXPECT_EQ(c.bold, bold) << c.name;
        EXPECT_EQ(c.italic, italic) << c.name;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
