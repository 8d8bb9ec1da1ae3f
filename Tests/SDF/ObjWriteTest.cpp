#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/ObjWriteContext.h"
#include "SDF/OriginalNumberReader.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

// What `obj` writes, with the context given.
std::string Written(Obj& obj, const ObjWriteContext* context = nullptr) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, context);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

std::string Written(std::unique_ptr<Obj> obj) {
    return Written(*obj);
}

std::unique_ptr<Obj> Bytes(const std::string& bytes) {
    return std::make_unique<Str>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::uint32_t>(bytes.size()));
}

TEST(ObjWriteTest, ScalarsAndNumbers) {
    EXPECT_EQ("null", Written(std::make_unique<Null>()));
    EXPECT_EQ("true", Written(std::make_unique<Bool>(true)));
    EXPECT_EQ("false", Written(std::make_unique<Bool>(false)));
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e-50, "0.0"},
        {-17, "-17"},
        {612, "612"},
        {12.25, "12.25"},
        {3.14159, "3.14159"},
        {1234567.5, "1234570.0"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(n.text, Written(std::make_unique<Number>(n.value))) << n.value;
    }
}

TEST(ObjWriteTest, NamesEscapeEveryByteThatIsNotRegular) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"A B#", "/A#20B#23"},
        {"Type", "/Type"},
        {"a/b", "/a#2Fb"},
        {"\xC3\xA9", "/#C3#A9"},
        {"(x)%<>[]{}", "/#28x#29#25#3C#3E#5B#5D#7B#7D"},
        {"\x01\x7F~!", "/#01#7F~!"},
        {"", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, Written(std::make_unique<Name>(c.name))) << c.name;
    }
}

TEST(ObjWriteTest, LiteralStringsEscapeDelimitersControlsAndHighBytes) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"a(b)c\\", "(a\\(b\\)c\\\\)"},
        {std::string("\x01\x31", 2), "(\\0011)"},
        {"\x1B", "(\\33)"},
        {"\xFF", "(\\377)"},
        {"", "()"},
        {std::string(1, '\0'), "(\\0)"},
        {"\x0B", "(\\13)"},
        {"\x7F", "(\\177)"},
        {"\x80", "(\\200)"},
        {"\x07x", "(\\7x)"},
        {"\x1F"
         "9",
         "(\\0379)"},
        {"\x40\x7E \x20", "(@~  )"},
        {"\x08\x09\x0A\x0C\x0D", "(\\b\\t\\n\\f\\r)"},
        // The digit rule looks at the next byte only.
        {std::string("\x02"
                     "a"
                     "\x03"
                     "7",
                     4),
         "(\\2a\\0037)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, Written(Bytes(c.bytes))) << c.text;
    }
}

TEST(ObjWriteTest, ArraysBreakLinesAfterEveryFiftyElementsFromThe51st) {
    Array array;
    EXPECT_EQ("[]", Written(array));
    for (int i = 1; i <= 120; ++i) {
        array.PushBackNumber(i);
    }
    const std::string text = Written(array);
    std::string expected = "[";
    for (int i = 1; i <= 120; ++i) {
        expected += std::to_string(i);
        if (i < 120) {
            expected += i == 51 || i == 101 ? "\n" : " ";
        }
    }
    expected += "]";
    EXPECT_EQ(expected, text);

    Array nested;
    nested.PushBackArray()->PushBackName("N", 1);
    nested.PushBackDict();
    nested.PushBackString(reinterpret_cast<const std::uint8_t*>("s"), 1);
    nested.PushBackNull();
    EXPECT_EQ("[[/N] <<>> (s) null]", Written(nested));
}

TEST(ObjWriteTest, DictionariesPutABlankOnlyBeforeNumbersBooleansNullsAndReferences) {
    Dict dict;
    EXPECT_EQ("<<>>", Written(dict));
    dict.PutNumber("N", 1.5);
    dict.PutBool("B", false);
    dict.PutNull("Z");
    dict.PutName("Type", "Pages");
    dict.PutString("S", "x");
    dict.PutArray("A")->PushBackNumber(0);
    dict.PutDict("D")->PutName("K", "V");
    EXPECT_EQ("<</A[0]/B false/D<</K/V>>/N 1.5/S(x)/Type/Pages/Z null>>", Written(dict));
}

TEST(ObjWriteTest, NumbersKeepTheirOriginalTextOnlyWhenAskedAndFound) {
    testing::TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    Indirect& entry = pdf.Define(1, "1 0 obj\n[0.50 2 -003]\nendobj\n");
    pdf.Open();
    Obj& array = *entry.GetRefObj();
    OriginalNumberReader source;
    ObjWriteContext keep;
    keep.m_keep_original_numbers = 1;
    keep.m_original_numbers = &source;
    EXPECT_EQ("[0.50 2 -003]", Written(array, &keep));

    // A changed number is written from its value.
    array.GetAt(1)->SetNumber(2.5);
    EXPECT_EQ("[0.50 2.5 -003]", Written(array, &keep));

    ObjWriteContext off;
    off.m_original_numbers = &source;
    EXPECT_EQ("[0.5 2.5 -3]", Written(array, &off));
    EXPECT_EQ("[0.5 2.5 -3]", Written(array));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
