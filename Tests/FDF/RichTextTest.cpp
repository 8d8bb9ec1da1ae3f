// The custom-appearance factories, the rich-text comparison and the plain text of rich
// contents.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Common/UString.h"
#include "FDF/CustomApParser.h"
#include "FDF/RichTextCompare.h"
#include "PDF/Annots/RichText.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"
#include "Tests/FDF/XfdfTestSupport.h"

namespace qel {
namespace FDF {
namespace {

// NewBool accepts exactly "true". Another case, a trailing blank, an empty text and a null pointer
// all give a false object rather than an error.
TEST(CustomApParser, Factories) {
    TestXfdf::Reader xfdf("");
    CustomApParser parser(xfdf.m_reader, *xfdf.m_doc);
    for (const char* text : {"true", "TRUE", "true ", "", static_cast<const char*>(nullptr)}) {
        std::unique_ptr<SDF::Obj> b(parser.NewBool(text));
        // The null test must come first, because building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(text != nullptr && std::string(text) == "true", b->GetBool());
    }
    std::unique_ptr<SDF::Obj> null(parser.NewNull(nullptr));
    EXPECT_TRUE(null->IsNull());
    EXPECT_FALSE(null->IsSharedObj());
    EXPECT_FALSE(parser.m_pending_stream_data);
    // Both factories return a null object, so the flag is what tells them apart. It is read after
    // NewNull and again after the placeholder, and swapping the two calls would break the first
    // check.
    std::unique_ptr<SDF::Obj> placeholder(parser.NewStreamDataPlaceholder(nullptr));
    EXPECT_TRUE(placeholder->IsNull());
    EXPECT_TRUE(parser.m_pending_stream_data);
}

TEST(CustomApParser, FixedNumbersArraysAndEmptyStrings) {
    TestXfdf::Reader xfdf("");
    CustomApParser parser(xfdf.m_reader, *xfdf.m_doc);
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, so "  12.5abc" gives 12.5. These values have exact binary forms, which allows
    // EXPECT_EQ on doubles.
    const struct {
        const char* text;
        double value;
    } kNumbers[] = {{"  12.5abc", 12.5}, {"-3", -3}, {"1e3 ", 1000}, {"\t.25", 0.25}};
    for (const auto& c : kNumbers) {
        std::unique_ptr<SDF::Obj> number(parser.MakeFixedNumber(c.text));
        ASSERT_TRUE(number->IsNumber()) << c.text;
        EXPECT_EQ(c.value, number->GetNumber()) << c.text;
    }
    for (const char* text : {"abc", "", " ", static_cast<const char*>(nullptr)}) {
        try {
            // The delete frees the object if the call returns after all, and the next line then
            // records the failure.
            delete parser.MakeFixedNumber(text);
            ADD_FAILURE() << "no error for " << (text != nullptr ? text : "none");
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ("stod", e.what());
        }
    }
    try {
        // 1e999 lies beyond the largest double, about 1.8e308, so it is a range error and not the
        // invalid_argument of a text without a number.
        delete parser.MakeFixedNumber("1e999");
        ADD_FAILURE() << "no error for 1e999";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ("stod", e.what());
    }

    std::unique_ptr<SDF::Obj> array(parser.MakeEmptyArray("ignored"));
    ASSERT_TRUE(array->IsArray());
    EXPECT_EQ(0u, array->Size());
    std::unique_ptr<SDF::Obj> str(parser.NewEmptyString());
    ASSERT_TRUE(str->IsString());
    EXPECT_EQ(0u, str->Size());
}

// The first view needs a name of its own because RichTextEquals changes the view it is given.
bool Equal(const std::string& first, const std::string& second) {
    StringRef view(first);
    return RichTextEquals(view, StringRef(second));
}

TEST(RichTextEquals, TagsAndTextsPieceByPiece) {
    EXPECT_TRUE(Equal("<p>a</p>", "<p dir=\"ltr\">a</p>"));
    EXPECT_TRUE(Equal("<p>a</p>x", "<p>a</p>y"));  // the last pieces are not compared
    EXPECT_TRUE(Equal("  \n", ""));
    // Blanks are cut from the front of the first text, so "  \n" shrinks to nothing and equals "".
    // The lone blank on the right stays and makes the difference.
    EXPECT_FALSE(Equal("  \n", " "));
    EXPECT_FALSE(Equal("<p>a</p>", "<p>b</p>"));
    EXPECT_FALSE(Equal("<p>a</p>", "<span>a</p>"));
    EXPECT_FALSE(Equal("<p>a<b>c</b></p>", "<p>a</p>"));
    EXPECT_FALSE(Equal("<p>a</p>", "<p>a<b>c</b></p>"));
    EXPECT_TRUE(Equal("\n<p>\n a</p>", "<p>a</p>"));
    std::string text = " \t<p>a</p>";
    StringRef view(text);
    RichTextEquals(view, "<p>a</p>");
    EXPECT_EQ("<p>a</p>", view.ToString());  // the caller's view loses the leading blanks
}

// Wraps the UTF-8 markup in a string object, as an annotation would hold it, and returns the plain
// text as UTF-8 again.
std::string PlainText(const std::string& rich) {
    SDF::Str str;
    str.SetString(UString(StringRef(rich)));
    return PDF::RichContentsToPlainText(&str).ConvertToUtf8();
}

TEST(RichContentsToPlainText, TextBeforeEachTag) {
    EXPECT_EQ("Hello", PlainText("<body><p>Hello</p></body>"));
    EXPECT_EQ("", PlainText("<p>Hello</p>"));  // the text lies in the last piece
    EXPECT_EQ("caf\xC3\xA9 & <", PlainText("<body><p>caf&#233; &amp; &lt;</p></body>"));
    // An object that is not a string, like a missing one, yields empty text and no exception.
    SDF::Name name("x");
    EXPECT_EQ("", PDF::RichContentsToPlainText(&name).ConvertToUtf8());
    EXPECT_EQ("", PDF::RichContentsToPlainText(nullptr).ConvertToUtf8());
}

}  // namespace
}  // namespace FDF
}  // namespace qel
