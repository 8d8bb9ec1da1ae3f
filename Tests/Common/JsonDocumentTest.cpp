/*
 * Tests a JSON document class that wraps rapidjson: the error text and offset it reports, its
 * nesting limit, and how members and elements are looked up. A document is parsed from text or
 * made as a view of a node that a lookup returned. Lookups answer with a kind and fill the
 * caller's variable, and a wrong kind, a missing name or an empty document counts as nothing
 * found. The typed getters return false in that case and leave the caller's variable alone.
 */
#include "Common/JsonDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace {

// Copies the views into strings so that they can be compared with a list of literals.
std::vector<std::string> Texts(const FlexVector<StringRef>& views) {
    std::vector<std::string> texts;
    for (const StringRef& view : views) {
        texts.push_back(view.ToString());
    }
    return texts;
}

TEST(JsonDocument, ParseErrorsCarryRapidjsonsTextsAndOffsets) {
    struct Case {
        std::string text;
        std::int32_t offset;
        const char* message;
    };
    // Where the offset points depends on the error. For a bad escape it is the backslash, for a
    // number that is too big its first character, and for "1." the place where a digit was
    // expected. In "[1 2]" it is 3, the second value that stands where a comma should be.
    const Case cases[] = {
        {"", 0, "The document is empty."},
        {" \t\r\n", 4, "The document is empty."},
        {"[1] 2", 4, "The document root must not be followed by other values."},
        {"nul", 3, "Invalid value."},
        {"{1:2}", 1, "Missing a name for object member."},
        {"{\"a\" 1}", 5, "Missing a colon after a name of object member."},
        {"{\"a\":1 ", 7, "Missing a comma or '}' after an object member."},
        {"[1 2]", 3, "Missing a comma or ']' after an array element."},
        {"\"\\u12G4\"", 1, "Incorrect hex digit after \\u escape in string."},
        {"\"\\x\"", 1, "Invalid escape character in string."},
        {"\"abc", 4, "Missing a closing quotation mark in string."},
        {"1e400", 0, "Number too big to be stored in double."},
        // rapidjson itself reads these as infinities.
        {"3e308", 0, "Number too big to be stored in double."},
        {"[1,-1.8e308]", 3, "Number too big to be stored in double."},
        {"1.", 2, "Miss fraction part in number."},
        {"1e", 2, "Miss exponent in number."},
        {"// no comments\n1", 0, "Invalid value."},
        {"NaN", 0, "Invalid value."},
        // The reader stops at a zero byte.
        {std::string("\"a\0b\"", 5), 2, "Missing a closing quotation mark in string."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text goes in with its length, so the case with a zero byte in the middle reaches the
        // parser whole.
        const JsonDocument document{StringRef(c.text)};
        EXPECT_TRUE(document.HasParseError());
        EXPECT_EQ(c.offset, document.GetParseErrorOffset());
        EXPECT_STREQ(c.message, document.GetParseErrorMessage());
        // After a failed parse there is no root of either kind, even when the text began with a
        // bracket.
        EXPECT_FALSE(document.IsRootObject());
        EXPECT_FALSE(document.IsRootArray());
    }
    const JsonDocument object{StringRef("{}")};
    EXPECT_FALSE(object.HasParseError());
    EXPECT_TRUE(object.IsRootObject());
    EXPECT_EQ(0u, object.GetSize());
    // Reading ends at the zero byte, so the second array is never seen. Without that byte it would
    // be an error, as in the "[1] 2" case above.
    EXPECT_FALSE(JsonDocument(StringRef(std::string("[1]\0[2]", 7))).HasParseError());
}

TEST(JsonDocument, NestingIsBounded) {
    const auto nested = [](std::uint32_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // The limit itself is still allowed; one level more is refused.
    EXPECT_FALSE(JsonDocument(StringRef(nested(JsonDocument::kMaxDepth))).HasParseError());
    const std::string deep = nested(JsonDocument::kMaxDepth + 1);
    const JsonDocument refused{StringRef(deep)};
    ASSERT_TRUE(refused.HasParseError());
    EXPECT_STREQ("Terminate parsing due to Handler error.", refused.GetParseErrorMessage());
    // Offsets count from zero, so the bracket that opens level kMaxDepth + 1 stands at offset
    // kMaxDepth.
    EXPECT_EQ(static_cast<std::int32_t>(JsonDocument::kMaxDepth), refused.GetParseErrorOffset());
    // A million levels cost no stack.
    const std::string very_deep(1000000, '{');
    EXPECT_TRUE(JsonDocument(StringRef(very_deep)).HasParseError());
}

TEST(JsonDocument, ReparsingKeepsTheLastErrorFields) {
    JsonDocument document;
    EXPECT_FALSE(document.IsRootObject());
    // Before any parse there is no message at all, so the pointer is null.
    EXPECT_EQ(nullptr, document.GetParseErrorMessage());
    document.Parse("[");
    EXPECT_TRUE(document.HasParseError());
    document.Parse("[1]");
    EXPECT_FALSE(document.HasParseError());
    EXPECT_TRUE(document.IsRootArray());
    // A successful parse leaves the earlier message in place, so callers must ask HasParseError
    // before they use it.
    EXPECT_STREQ("Invalid value.", document.GetParseErrorMessage());
}

TEST(JsonDocument, MemberLookups) {
    const JsonDocument document{StringRef(
        "{\"b\":true,\"n\":5,\"f\":5.0,\"e\":1e2,\"u\":18446744073709551615,\"s\":\"t\\u0000x\","
        "\"o\":{\"in\":1},\"a\":[4294967295,null],\"n\":6,\"\":0,\"z\\u0000z\":1}")};
    ASSERT_FALSE(document.HasParseError());
    // Repeated names count separately: the two "n" members make 11 instead of 10.
    EXPECT_EQ(11u, document.GetSize());
    // The last name is "z", a zero byte and "z" in the document, but the list gives names only up
    // to the first zero byte.
    EXPECT_EQ((std::vector<std::string>{"b", "n", "f", "e", "u", "s", "o", "a", "n", "", "z"}),
              Texts(document.GetMemberNames()));

    JsonValue value;
    EXPECT_EQ(kJsonNumber, document.GetValue("n", value));
    EXPECT_EQ(5.0, value.number);  // the first of the two
    EXPECT_EQ(kJsonNumber, document.GetValue("u", value));
    // 2^64 - 1 has no exact double, so both sides of the comparison round to 2^64.
    EXPECT_EQ(18446744073709551615.0, value.number);
    EXPECT_EQ(kJsonString, document.GetValue("s", value));
    EXPECT_EQ(std::string("t\0x", 3), value.string.ToString());
    EXPECT_EQ(kJsonBool, document.GetValue("b", value));
    EXPECT_TRUE(value.boolean);
    // A missing member and a member holding null give the same kind. FindMember tells whether the
    // name exists.
    EXPECT_EQ(kJsonNull, document.GetValue("missing", value));
    EXPECT_EQ(kJsonNull, document.GetValue("N", value));
    EXPECT_EQ(kJsonNumber, document.GetValue("", value));
    // Lookup compares the full length of a name, so only the three-byte name matches and plain "z"
    // does not. A name cut short by GetMemberNames can therefore fail to be found.
    EXPECT_EQ(kJsonNumber, document.GetValue(StringRef("z\0z", 3), value));
    EXPECT_EQ(kJsonNull, document.GetValue("z", value));

    std::int64_t integer = -1;
    EXPECT_TRUE(document.GetInt64Member("n", integer));
    EXPECT_EQ(5, integer);
    // The first two have whole values but are written with a fraction or an exponent, "u" is
    // beyond the signed 64-bit range, "s" is a string and the last is absent. The 5 read before
    // must survive each of them.
    for (const char* name : {"f", "e", "u", "s", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(document.GetInt64Member(name, integer));
        EXPECT_EQ(5, integer);
    }
    bool flag = false;
    EXPECT_TRUE(document.GetBoolMember("b", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(document.GetBoolMember("n", flag));
    StringRef text;
    EXPECT_TRUE(document.GetStringMember("s", text));
    EXPECT_EQ(3u, text.Length());
    EXPECT_FALSE(document.GetStringMember("b", text));
    EXPECT_EQ(3u, text.Length());
    EXPECT_TRUE(document.FindMember("o"));
    // Only the document's own members are searched, not those of the object under "o".
    EXPECT_FALSE(document.FindMember("in"));

    // Views of values inside the document.
    ASSERT_EQ(kJsonArray, document.GetValue("a", value));
    // The view takes the node when it is built, so value can be reused as output for the lookups
    // that follow.
    const JsonDocument array(value.node);
    EXPECT_TRUE(array.IsRootArray());
    EXPECT_EQ(2u, array.GetSize());
    EXPECT_EQ(kJsonNumber, array.GetValue(0, value));
    EXPECT_EQ(4294967295.0, value.number);
    EXPECT_EQ(kJsonNull, array.GetValue(1, value));
    ASSERT_EQ(kJsonObject, document.GetValue("o", value));
    const JsonDocument object(value.node);
    EXPECT_TRUE(object.FindMember("in"));
}

TEST(JsonDocument, LookupsOnTheWrongKindFindNothing) {
    const JsonDocument array{StringRef("[1,{\"a\":2}]")};
    const JsonDocument scalar{StringRef("{\"a\":1}")};
    JsonValue value;
    // The array does hold an object with an "a", but a lookup by name does not look into elements.
    EXPECT_EQ(kJsonNull, array.GetValue("a", value));
    EXPECT_FALSE(array.FindMember("a"));
    EXPECT_TRUE(array.GetMemberNames().IsEmpty());
    EXPECT_EQ(kJsonNull, array.GetValue(2, value));
    // A negative index is simply out of range and does not count from the end.
    EXPECT_EQ(kJsonNull, array.GetValue(-1, value));
    EXPECT_EQ(kJsonNull, scalar.GetValue(0, value));

    const JsonDocument nothing(nullptr);
    EXPECT_EQ(0u, nothing.GetSize());
    EXPECT_EQ(nullptr, nothing.GetRoot());
    EXPECT_EQ(kJsonNull, nothing.GetValue("a", value));
    EXPECT_EQ(kJsonNull, nothing.GetValue(0, value));
    EXPECT_TRUE(nothing.GetMemberNames().IsEmpty());
    const JsonDocument failed{StringRef("[")};
    // A failed parse leaves a document that behaves like an empty one, although its text opened an
    // array.
    EXPECT_EQ(0u, failed.GetSize());
    EXPECT_EQ(kJsonNull, failed.GetValue(0, value));
}

}  // namespace
}  // namespace qel
