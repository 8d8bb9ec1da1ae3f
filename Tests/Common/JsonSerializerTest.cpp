/*
 * Tests a serializer that turns key and value calls into JSON text. The three constructor flags
 * select indented output, a compatible number format and an enclosing object around everything
 * written; the helpers below run a set of calls under chosen flags and return the text. GetText
 * finishes a wrapped text, so later writes need a Reset. Calls that would break the JSON structure
 * raise an exception, and the last test has Python's own parser read a result.
 */
#include "Common/JsonSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "Common/Exception.h"
#include "Common/WorkerVar.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace {

using Testing::Raised;

// Writers receive the base type, so that overloads and defaults of the base are exercised along
// with the serializer's own.
std::string Json(bool pretty, bool compatible, bool wrap,
                 const std::function<void(KeyValueSerializerBase&)>& write) {
    JsonSerializer json(pretty, compatible, wrap);
    write(json);
    return json.GetText().ToString();
}

// Unwrapped, without white space.
std::string Plain(const std::function<void(KeyValueSerializerBase&)>& write) {
    return Json(false, false, false, write);
}

// The empty key outside an object means no name, so the text is just the number.
std::string Compatible(double value) {
    return Json(false, true, false, [&](KeyValueSerializerBase& s) { s.PutDouble("", value); });
}

// Changes the dictionary inside the variable in place, and replaces the value if the key is
// already there.
void Put(WorkerVar& dict, const WorkerVar& key, const WorkerVar& value) {
    (*dict.GetInner()->GetMutableDict())[key] = value;
}

TEST(JsonSerializer, WrappedAndUnwrappedTexts) {
    EXPECT_EQ("{\n    \"a\": \"b\"\n}",
              Json(true, false, true, [](KeyValueSerializerBase& s) { s.PutString("a", "b"); }));
    EXPECT_EQ("{\"a\":\"b\"}",
              Json(false, false, true, [](KeyValueSerializerBase& s) { s.PutString("a", "b"); }));
    // The enclosing object is written even when nothing is put into it.
    EXPECT_EQ("{}", Json(false, false, true, [](KeyValueSerializerBase&) {}));
    EXPECT_EQ("5", Plain([](KeyValueSerializerBase& s) { s.PutInt32("", 5); }));

    JsonSerializer json(true, false, true);
    json.PutInt32("n", 1);
    const std::string first = json.GetText().ToString();
    // The closing brace is added by the first call only, and a second call returns the same text.
    EXPECT_EQ(first, json.GetText().ToString());
    // The character after the text is a zero that Length does not count, so Data can be used as a
    // C string.
    EXPECT_EQ('\0', json.GetText().Data()[json.GetText().Length()]);
    json.Reset();
    json.PutNull("z");
    // After Reset the enclosing object is opened again and nothing of the first text remains.
    EXPECT_EQ("{\n    \"z\": null\n}", json.GetText().ToString());
}

TEST(JsonSerializer, ValuesOfEachType) {
    struct Case {
        const char* name;
        std::function<void(KeyValueSerializerBase&)> write;
        const char* text;
    };
    // Integers print in full at the ends of their ranges, and a whole double keeps ".0" to stay
    // recognisable as one. An index used as a key becomes a quoted name, as in "-5", and a pair
    // becomes an array of two.
    const Case cases[] = {
        {"Int8", [](KeyValueSerializerBase& s) { s.PutInt8("", -1); }, "-1"},
        {"UInt32", [](KeyValueSerializerBase& s) { s.PutUInt32("", 4294967295u); }, "4294967295"},
        {"Int64",
         [](KeyValueSerializerBase& s) {
             s.PutInt64("", std::numeric_limits<std::int64_t>::min());
         },
         "-9223372036854775808"},
        {"UInt64",
         [](KeyValueSerializerBase& s) {
             s.PutUInt64("", std::numeric_limits<std::uint64_t>::max());
         },
         "18446744073709551615"},
        {"long", [](KeyValueSerializerBase& s) { s.PutLong("", -1); }, "-1"},
        {"double", [](KeyValueSerializerBase& s) { s.PutDouble("", 3); }, "3.0"},
        {"NaN has no JSON text",
         [](KeyValueSerializerBase& s) {
             // JSON has no text for NaN or infinity, so both become null and the array keeps its
             // two elements.
             s.BeginArray("").PutDouble("", std::nan("")).PutDouble("", -HUGE_VAL).EndArray();
         },
         "[null,null]"},
        {"bool and null",
         [](KeyValueSerializerBase& s) {
             s.BeginArray("").PutBool("", true).PutNull("").EndArray();
         },
         "[true,null]"},
        {"escapes",
         [](KeyValueSerializerBase& s) {
             // The length 9 is needed because of the zero byte inside. Quote, backslash and
             // control characters are escaped, while the slash and the two UTF-8 bytes of the last
             // letter pass unchanged.
             s.PutString("", StringRef("q\"\\/\x01\n\x00\xC3\xA9", 9));
         },
         "\"q\\\"\\\\/\\u0001\\n\\u0000\xC3\xA9\""},
        {"null C string", [](KeyValueSerializerBase& s) { s.PutCString("", nullptr); }, "\"\""},
        {"bytes as hexadecimal text",
         [](KeyValueSerializerBase& s) { s.PutBytes("", StringRef("\x00\xAB", 2)); }, "\"00ab\""},
        {"integer keys as text",
         [](KeyValueSerializerBase& s) {
             s.BeginObject("").PutIntPairAt(-5, 1, 2).BeginArrayAt(7).EndArray().EndObject();
         },
         "{\"-5\":[1,2],\"7\":[]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, Plain(c.write));
    }
}

TEST(JsonSerializer, CompatibleNumbers) {
    // In this format a whole number has no ".0", unlike the plain "3.0" above.
    EXPECT_EQ("3", Compatible(3.0));
    EXPECT_EQ("2.5", Compatible(2.5));
    EXPECT_EQ("0.1", Compatible(0.1));
    // "%g" keeps six significant digits, so 1234567.5 loses its tail.
    EXPECT_EQ("1.23457e+06", Compatible(1234567.5));
    // The sign of negative zero is dropped, as it is in an integer.
    EXPECT_EQ("0", Compatible(-0.0));
    // -2^63 is the smallest value a signed 64-bit integer holds and is printed in full. Its
    // positive counterpart is one too large, which is the case that follows.
    EXPECT_EQ("-9223372036854775808", Compatible(-9223372036854775808.0));
    // Integral values beyond the signed 64-bit range take "%g", never a broken conversion.
    EXPECT_EQ("9.22337e+18", Compatible(9223372036854775808.0));
    EXPECT_EQ("-1e+300", Compatible(-1e300));
    // The compatible writer has a text for every double, though not a JSON one.
    EXPECT_EQ("NaN", Compatible(std::nan("")));
    EXPECT_EQ("-Inf", Compatible(-HUGE_VAL));
    // Integers keep the plain writer's text.
    EXPECT_EQ("[7,\"x\"]", Json(false, true, false, [](KeyValueSerializerBase& s) {
                  s.BeginArray("").PutInt32("", 7).PutString("", "x").EndArray();
              }));
}

TEST(JsonSerializer, DictionaryEntriesKeepTheEmptyKey) {
    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, WorkerVar::FromStdString(""), WorkerVar::FromInt(1));
    Put(dict, WorkerVar::FromStdString("a"), WorkerVar::FromInt(2));
    Put(dict, WorkerVar::FromInt(3), WorkerVar::FromStdString("three"));
    // The integer key comes before the string keys although it was added last, so the order is not
    // that of insertion. The empty key is written as a real name here.
    EXPECT_EQ("{\"v\":{\"3\":\"three\",\"\":1,\"a\":2}}",
              Json(false, false, true, [&](KeyValueSerializerBase& s) { s.PutVar("v", dict); }));
    // An empty value under the empty key writes nothing, not even the name.
    Put(dict, WorkerVar::FromStdString(""), WorkerVar());
    // Without an enclosing object and with an empty key, the dictionary itself is the whole text.
    EXPECT_EQ("{\"3\":\"three\",\"a\":2}",
              Plain([&](KeyValueSerializerBase& s) { s.PutVar("", dict); }));
}

TEST(JsonSerializer, CallsThatJsonCannotHoldAreRefused) {
    struct Case {
        const char* name;
        std::function<void(KeyValueSerializerBase&)> write;
    };
    // The third case differs from the dictionary test: in a direct call inside an object, an empty
    // key means that the name is missing, and that is refused. The last one applies to unwrapped
    // text, which can hold just one value.
    const Case cases[] = {
        {"end without begin", [](KeyValueSerializerBase& s) { s.EndObject(); }},
        {"end of the other kind", [](KeyValueSerializerBase& s) { s.BeginArray("").EndObject(); }},
        {"member without a name",
         [](KeyValueSerializerBase& s) { s.BeginObject("").PutInt32("", 1); }},
        {"second top-level value",
         [](KeyValueSerializerBase& s) { s.PutInt32("", 1).PutInt32("", 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new serializer for each case keeps one refused call from affecting the next.
        JsonSerializer json(false, false, false);
        const Common::Exception e = Raised([&] { c.write(json); });
        EXPECT_STREQ("Misplaced or unbalanced JSON value, key, begin or end.", e.GetMessage());
    }
    // A wrapped text is finished by GetText.
    JsonSerializer wrapped(true, false, true);
    // Called for its effect: it closes the enclosing object, so the next write has no place to go.
    wrapped.GetText();
    EXPECT_STREQ("The JSON text is finished; Reset starts a new one.",
                 Raised([&] { wrapped.PutBool("late", true); }).GetMessage());
    // The refused call left nothing behind in the text.
    EXPECT_EQ("{}", wrapped.GetText().ToString());
}

TEST(JsonSerializer, PrettyTextReadsAsJsonElsewhere) {
    WorkerVar array = WorkerVar::MakeArray();
    array.ArraySetAt(0, WorkerVar::FromDouble(0.5));
    // Holds a tab, which must be escaped, and a three-byte UTF-8 character.
    array.ArraySetAt(1, WorkerVar::FromStdString("tab\there \xE2\x82\xAC"));
    array.ArraySetAt(2, WorkerVar::MakeDict());
    JsonSerializer json(true, false, true);
    json.PutVar("array", array)
        .PutUInt64("big", std::numeric_limits<std::uint64_t>::max())
        .BeginObject("nested")
        .PutCString("quote", "say \"hi\"")
        .PutDouble("nan", std::nan(""))
        .EndObject();
    // Declared before the path is used, since the file lives in this folder until the end of the
    // test.
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("JsonSerializerTest.json");
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before Python opens it.
    std::ofstream(path, std::ios::binary) << json.GetText().ToString();
    std::string output;
    // The tool exits with 0 only if it could parse the file; otherwise its output is shown with
    // the failure.
    EXPECT_EQ(0, Testing::RunCommand("python3 -m json.tool " + path, output)) << output;
    // Python reads integers of any size, so the digits come back unchanged. Had the number been
    // written as a double, it would have been rounded to 2^64.
    EXPECT_NE(std::string::npos, output.find("18446744073709551615")) << output;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace qel
