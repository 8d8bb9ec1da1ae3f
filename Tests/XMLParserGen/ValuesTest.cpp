// The typed values: parsing by kind, absence, writing in attribute and content mode, copying.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "XMLParserGen/Values.h"
#include "XMLParserGen/XFDFBinding.h"

namespace qel {
namespace XML {
namespace {

// WriteValue gets only an address, and the kind tells it what lies there. Kind and storage must
// therefore belong together; nothing here checks it. The flush moves buffered bytes into memory
// before the buffer is read.
template <class Storage>
std::string Written(const Storage& storage, const ValueKindDescriptor& kind, bool attribute) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    WriteValue(&storage, kind, writer, attribute);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// Calls the escaping directly, so that its two modes can be tested without a value or a kind.
std::string Escaped(StringRef text, bool attribute) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    WriteEscaped(writer, text, attribute);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

TEST(ValuesTest, NumbersParseByKindAndWriteBack) {
    struct Case {
        ValueKind kind;
        const char* text;
        bool present;
        const char* written;
    };
    // Texts are read with more freedom than they are written. 300 is cut to eight bits (300 - 256
    // = 44), yet -1 is refused for an unsigned kind. 0x10 is read as hexadecimal, 010 as octal,
    // and 12.9 loses its fraction. Hex kinds take an optional # and are written in upper case at
    // full width, so #a becomes 0A.
    const Case cases[] = {
        {kUInt8Value, "300", true, "44"},         {kUInt8Value, "-1", false, ""},
        {kUInt16Value, " 65535 ", true, "65535"}, {kUInt32Value, "4294967295", true, "4294967295"},
        {kUInt32Value, "4294967296", false, ""},  {kInt16Value, "0x10", true, "16"},
        {kInt8Value, "010", true, "8"},           {kInt32Value, "-7", true, "-7"},
        {kInt32Value, "7x", false, ""},           {kInt64Value, "12.9", true, "12"},
        {kInt64Value, "1e300", false, ""},        {kUInt64Value, "-5", false, ""},
        {kRealValue, "2.5", true, "2.5"},         {kRealValue, "2.5pt", false, ""},
        {kRealValue, "1.5E5555", false, ""},      {kRealValue, "nan", false, ""},
        {kHex8Value, "#a", true, "0A"},           {kHex16Value, "beef", true, "BEEF"},
        {kHex24Value, "#FF8000", true, "FF8000"}, {kHex32Value, "DEADBEEF", true, "DEADBEEF"},
        {kHex32Value, "xyz", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumberStorage<std::uint64_t> storage;  // wide enough for every kind
        const ValueKindDescriptor& kind = NumberKind(c.kind);
        // The storage is new for each case, so a value found present can only come from this call.
        SetValue(&storage, kind, StringRef(c.text), nullptr);
        EXPECT_EQ(c.present, IsPresent(&storage, kind));
        if (c.present) {
            EXPECT_EQ(c.written, Written(storage, kind, true));
        }
    }
}

// One storage is used for call after call, so the absent results also show that a refused text
// clears the value set before it: " off" removes the earlier On.
TEST(ValuesTest, BooleansAndBinaries) {
    BooleanStorage boolean;
    SetValue(&boolean, kBooleanKind, StringRef("yes"), nullptr);
    EXPECT_FALSE(IsPresent(&boolean, kBooleanKind));
    SetValue(&boolean, kBooleanKind, StringRef("On"), nullptr);
    EXPECT_EQ("1", Written(boolean, kBooleanKind, true));
    EXPECT_EQ("true", Written(boolean, kBooleanKind, false));
    SetValue(&boolean, kBooleanKind, StringRef(" off"), nullptr);  // no trimming
    EXPECT_FALSE(IsPresent(&boolean, kBooleanKind));

    BinaryStorage binary;
    // Three digits do not make whole bytes, so the value is refused altogether and not cut to one
    // byte.
    SetValue(&binary, kHexBinaryKind, StringRef("0a1"), nullptr);
    EXPECT_FALSE(IsPresent(&binary, kHexBinaryKind));
    SetValue(&binary, kHexBinaryKind, StringRef("0a1b"), nullptr);
    ASSERT_TRUE(IsPresent(&binary, kHexBinaryKind));
    EXPECT_EQ((std::vector<std::uint8_t>{10, 27}), binary.bytes);
    EXPECT_EQ("0A1B", Written(binary, kHexBinaryKind, true));
    // Empty text is a present value of zero bytes; presence must not be judged by length.
    SetValue(&binary, kHexBinaryKind, StringRef(""), nullptr);
    EXPECT_TRUE(IsPresent(&binary, kHexBinaryKind));
    SetValue(&binary, kBase64BinaryKind, StringRef("aGk="), nullptr);
    EXPECT_EQ("aGk=", Written(binary, kBase64BinaryKind, false));
    SetValue(&binary, kBase64BinaryKind, StringRef("a*=="), nullptr);
    EXPECT_FALSE(IsPresent(&binary, kBase64BinaryKind));
}

TEST(ValuesTest, StringsAndTheirEscaping) {
    StringStorage text;
    // A new string is absent, and setting it to empty text makes it present. A writer needs the
    // difference to tell name="" from no attribute.
    EXPECT_FALSE(IsPresent(&text, kPlainStringKind));
    SetValue(&text, kPlainStringKind, StringRef(""), nullptr);
    EXPECT_TRUE(IsPresent(&text, kPlainStringKind));
    EXPECT_EQ("", Written(text, kPlainStringKind, true));

    // Attribute mode escapes quotes, tabs and line feeds, which a parser would otherwise end the
    // value at or turn into blanks. Content mode leaves those and escapes > instead. Both escape <
    // and &, and pass the apostrophe and the carriage return through.
    const StringRef special("a\"\t\nb>c<&'\r");
    EXPECT_EQ("a&quot;&#x9;&#xA;b>c&lt;&amp;'\r", Escaped(special, true));
    EXPECT_EQ("a\"\t\nb&gt;c&lt;&amp;'\r", Escaped(special, false));
    EXPECT_EQ("plain", Escaped(StringRef("plain"), true));

    // A string type's transform decides what is kept.
    auto root = std::make_unique<XFDF::ParserRoot>(nullptr, nullptr, 4096);
    ValueKindDescriptor upper{kStringValue};
    // The transform may build its result in scratch, so its text has to be kept beyond the call.
    // The two-byte letter C3 A9 becomes C3 89, which shows that more than ASCII is raised to upper
    // case.
    upper.transform = [](StringRef in, iStringStream& scratch) { return in.ToUpperUtf8(scratch); };
    SetValue(&text, upper, StringRef("ab\xC3\xA9"), root.get());
    EXPECT_EQ("AB\xC3\x89", text.text.ToString());
}

}  // namespace
}  // namespace XML
}  // namespace qel
