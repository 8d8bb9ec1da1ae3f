/*
 * Exercises the helpers that put, push, insert, look up and walk the values of dictionary and
 * array objects. Most tests build a small Dict or Array, call a helper, and check both the object
 * it returns and what the container then holds. Where ownership matters, the container sits inside
 * a RecordingEntry, so a test can ask an element for its indirect object and count the marks the
 * entry received. The later tests cover the failure messages, the search for an on-state name, and
 * ForEachValue with and without a setter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/UString.h"
#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/PredefinedNames.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;

// Turns an array into plain numbers so that one comparison checks its length, order and values.
// Each element has to be a number, and an empty array gives an empty vector.
std::vector<double> NumbersOf(const Obj& array) {
    std::vector<double> numbers;
    for (std::uint32_t i = 0; i < array.Size(); ++i) {
        numbers.push_back(array.GetAt(i)->GetNumber());
    }
    return numbers;
}

// The length comes from Size() and not from a terminator, so zero bytes inside a string survive.
// An empty string returns early, without its buffer being read.
std::string BytesOf(const Obj& string) {
    return string.Size() == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(string.GetBuffer()), string.Size());
}

TEST(ContainerFunctionsTest, PutFunctionsStoreAndGiveTheNewValue) {
    Dict dict;
    EXPECT_STREQ("Page", dict.PutName("Type", "Page")->GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_Catalog),
              dict.PutNameIdForKeyId(e_S, e_Catalog)->GetName());
    EXPECT_STREQ("Yes", dict.PutNameForKeyId(e_V, "Yes")->GetName());
    EXPECT_STREQ("Off", dict.PutNameStrForKeyId(e_AS, std::string("Off"))->GetName());
    EXPECT_STREQ("X", dict.PutNameStr(std::string("Key"), "X")->GetName());
    EXPECT_TRUE(dict.PutArray("A")->IsArray());
    EXPECT_TRUE(dict.PutArrayForKeyId(e_Kids)->IsArray());
    EXPECT_TRUE(dict.PutDict("D")->IsDict());
    EXPECT_TRUE(dict.PutDictForKeyId(e_Resources)->IsDict());
    EXPECT_FALSE(dict.PutBool("B", false)->GetBool());
    EXPECT_TRUE(dict.PutBoolForKeyId(e_Open, true)->GetBool());
    EXPECT_TRUE(dict.PutBoolTrue("T")->GetBool());
    EXPECT_EQ(2.5, dict.PutNumber("N", 2.5)->GetNumber());
    EXPECT_EQ(3, dict.PutNumberForKeyId(e_Count, 3)->GetNumber());
    EXPECT_EQ(1, dict.PutNumberOne("One")->GetNumber());
    EXPECT_EQ(0u, dict.PutEmptyString("E")->Size());
    EXPECT_EQ("text", BytesOf(*dict.PutString("Str", "text")));
    EXPECT_EQ("id", BytesOf(*dict.PutStringForKeyId(e_ID, "id")));
    const std::uint8_t bytes[] = {0, 1, 2};
    // The first byte is zero, so the expected size of 3 holds only if the length argument is used
    // and the data is not treated as a C string.
    EXPECT_EQ(3u, dict.PutBytes("Bytes", bytes, 3)->Size());
    EXPECT_EQ(2u, dict.PutBytesForKeyId(e_O, bytes, 2)->Size());
    // The UTF-8 bytes E4 B8 AD are the character U+4E2D. It is stored as big-endian UTF-16 behind
    // the byte order mark FE FF, which makes four bytes.
    EXPECT_EQ("\xFE\xFF\x4E\x2D",
              BytesOf(*dict.PutText("Text", UString(StringRef("\xE4\xB8\xAD")))));
    // Plain ASCII text is stored one byte per character, with no byte order mark in front.
    EXPECT_EQ("Title", BytesOf(*dict.PutTextForKeyId(e_Title, UString(StringRef("Title")))));
    dict.PutNull("Null");
    EXPECT_TRUE(dict.Get(Name("Null")).Value()->IsNull());

    // Every value is stored under its key.
    EXPECT_STREQ("Page", dict.FindObj(Name(e_Type))->GetName());
    // Put by predefined id and found by text, while "Type" above went the other way: both
    // spellings must lead to the same key.
    EXPECT_EQ(3, dict.FindObj(Name("Count"))->GetNumber());
    EXPECT_TRUE(dict.FindObj(Name("Open"))->GetBool());
    // The 23 puts above use 23 different keys. The null value is one of them, so a stored null
    // counts as an entry.
    EXPECT_EQ(23u, dict.Size());
}

// A direct value is cloned, so the dictionary gets its own array with the same content. An
// indirect entry is stored as the same pointer, because cloning it would lose the reference to the
// shared object.
TEST(ContainerFunctionsTest, PutCopyClonesDirectValuesAndKeepsReferences) {
    RecordingEntry target(4, new Dict());
    Dict dict;
    Array source;
    source.PushBackNumber(1);
    Obj* copy = dict.PutCopy("C", source);
    EXPECT_NE(&source, copy);
    EXPECT_EQ((std::vector<double>{1}), NumbersOf(*copy));
    EXPECT_EQ(&target, dict.PutCopyForKeyId(e_P, target));
    EXPECT_EQ(&target, dict.FindObj(Name("P")));
    // The dictionary holds a pointer to target, which is a local object, so the reference is
    // dropped while target still exists.
    dict.Clear();
}

// The dictionary belongs to an indirect entry, and that owner has to reach the numbers inside a
// new array as well as the array itself. The last element is the one checked, index 3 of a
// rectangle and index 5 of a matrix.
TEST(ContainerFunctionsTest, RectAndMatrixArraysTakeTheirOwnerNumberByNumber) {
    RecordingEntry entry(5, new Dict());
    Obj* dict = entry.GetRefObj();
    Array* rect = dict->PutRect("MediaBox", 0, 0, 612, 792);
    EXPECT_EQ((std::vector<double>{0, 0, 612, 792}), NumbersOf(*rect));
    EXPECT_EQ(rect, dict->FindObj(Name(e_MediaBox)));
    EXPECT_EQ(&entry, rect->GetAt(3)->GetIndirectObj());
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}),
              NumbersOf(*dict->PutRectForKeyId(e_CropBox, 1, 2, 3, 4)));
    // The values 1, 2, 10 and 20 differ, so a swap among the six matrix numbers would show in the
    // comparison.
    const Matrix2D matrix(1, 0, 0, 2, 10, 20);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 2, 10, 20}), NumbersOf(*dict->PutMatrix("M", matrix)));
    Array* form_matrix = dict->PutMatrixForKeyId(e_Matrix, matrix);
    EXPECT_EQ(6u, form_matrix->Size());
    EXPECT_EQ(&entry, form_matrix->GetAt(5)->GetIndirectObj());
}

TEST(ContainerFunctionsTest, PushBackFunctionsAppendAndInsertFunctionsPlace) {
    RecordingEntry entry(6, new Array());
    Obj* array = entry.GetRefObj();
    EXPECT_TRUE(array->PushBackArray()->IsArray());
    EXPECT_TRUE(array->PushBackDict()->IsDict());
    EXPECT_TRUE(array->PushBackBool(true)->GetBool());
    EXPECT_EQ(2, array->PushBackNumber(2)->GetNumber());
    // The length argument cuts the name: 2 takes "Na" from "Name".
    EXPECT_STREQ("Na", array->PushBackName("Name", 2)->GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_XYZ), array->PushBackNameForKeyId(e_XYZ)->GetName());
    const std::uint8_t bytes[] = {'a', 'b'};
    EXPECT_EQ(2u, array->PushBackString(bytes, 2)->Size());
    EXPECT_EQ("T", BytesOf(*array->PushBackText(UString(StringRef("T")))));
    EXPECT_TRUE(array->PushBackNull()->IsNull());
    EXPECT_EQ(9u, array->Size());
    EXPECT_TRUE(array->InsertArray(0)->IsArray());
    // The two inserts at indexes 0 and 1 shift the nine pushed values by two, so the null that was
    // at index 8 is found at index 10 below.
    EXPECT_EQ(7, array->InsertNumber(1, 7)->GetNumber());
    EXPECT_EQ(7, array->GetAt(1)->GetNumber());
    EXPECT_TRUE(array->GetAt(10)->IsNull());
    for (std::uint32_t i = 0; i < array->Size(); ++i) {
        EXPECT_EQ(&entry, array->GetAt(i)->GetIndirectObj()) << i;
    }
    // One mark for each added value: nine pushes and two inserts.
    EXPECT_EQ(11u, entry.m_marks.size());
}

TEST(ContainerFunctionsTest, FailedPutsKeepNothing) {
    Array array;
    Dict dict;
    // Under the sanitizer, a value left behind by a failed put shows as a leak.
    EXPECT_STREQ("Put() can't be invoked on Obj of this type.",
                 CaughtException([&] { array.PutNumber("N", 1); }).GetMessage());
    EXPECT_STREQ("Put() can't be invoked on Obj of this type.",
                 CaughtException([&] { array.PutNull("N"); }).GetMessage());
    // The dictionary is only the source of the copy here. The call fails because the receiver is
    // an array, which has no keys.
    EXPECT_STREQ("Put() can't be invoked on Obj of this type.",
                 CaughtException([&] { array.PutCopy("N", dict); }).GetMessage());
    // Appending to a dictionary reports Insert(), so a caller that matches on the message will not
    // find the name of the push function in it.
    EXPECT_STREQ("Insert() can't be invoked on Obj of this type.",
                 CaughtException([&] { dict.PushBackDict(); }).GetMessage());
    EXPECT_STREQ("Insert() can't be invoked on Obj of this type.",
                 CaughtException([&] { dict.PushBackNull(); }).GetMessage());
}

// AsArray gives the array itself for a direct array, the array behind the reference for an
// indirect entry, and null for anything else tried here, a dictionary included.
TEST(ContainerFunctionsTest, AsArrayAndHasKey) {
    RecordingEntry array_entry(2, new Array());
    Dict dict;
    Number number(1);
    EXPECT_EQ(array_entry.GetRefObj(), array_entry.AsArray());
    dict.PutArray("A");
    EXPECT_EQ(dict.FindObj(Name("A")), dict.FindObj(Name("A"))->AsArray());
    EXPECT_EQ(nullptr, number.AsArray());
    EXPECT_EQ(nullptr, dict.AsArray());
    EXPECT_TRUE(dict.HasKey("A"));
    EXPECT_FALSE(dict.HasKey("B"));
}

// The search looks in the sub-dictionary "N" and skips the key "Off". Null input, a missing "N"
// and an "N" that holds just "Off" all give null instead of an exception.
TEST(ContainerFunctionsTest, OnStateNameIsTheFirstKeyOtherThanOff) {
    EXPECT_EQ(nullptr, Obj::GetOnStateName(nullptr));
    Dict appearances;
    EXPECT_EQ(nullptr, Obj::GetOnStateName(&appearances));
    Dict* states = appearances.PutDict("N");
    states->PutDict("Off");
    EXPECT_EQ(nullptr, Obj::GetOnStateName(&appearances));
    states->PutDict("Yes");
    ASSERT_NE(nullptr, Obj::GetOnStateName(&appearances));
    EXPECT_STREQ("Yes", Obj::GetOnStateName(&appearances)->GetName());
    // "A" is added last and still wins over "Yes", so "first" means the key order of the
    // dictionary and not the order of insertion.
    states->PutDict("A");
    EXPECT_STREQ("A", Obj::GetOnStateName(&appearances)->GetName());

    // Through references to the appearance dictionaries.
    RecordingEntry states_entry(3, states->Clone());
    RecordingEntry appearances_entry(4, new Dict());
    appearances_entry.GetRefObj()->Put(Name("N"), &states_entry);
    EXPECT_STREQ("A", Obj::GetOnStateName(&appearances_entry)->GetName());
    // Takes the pointer to the local states_entry out of the dictionary before the two entries are
    // destroyed.
    appearances_entry.GetRefObj()->Erase(Name("N"));
}

// A missing key gives no visits, a single value is visited once with index 0, and an array is
// visited element by element with its own indexes.
TEST(ContainerFunctionsTest, ForEachValueVisitsOneValueOrEachElement) {
    Dict dict;
    std::vector<std::string> seen;
    const auto record = [&seen](Obj* value, std::uint32_t index) {
        seen.push_back(std::string(value->GetName()) + std::to_string(index));
    };
    Obj::ForEachValue(Obj::DictPutter(dict, Name("F")), record);
    EXPECT_TRUE(seen.empty());

    dict.PutName("F", "Single");
    Obj::ForEachValue(Obj::DictPutter(dict, Name("F")), record);
    EXPECT_EQ((std::vector<std::string>{"Single0"}), seen);

    // Putting an array under the same key replaces the name "Single", so the same lookup now takes
    // the array path.
    Array* array = dict.PutArray("F");
    array->PushBackName("A", 1);
    array->PushBackName("B", 1);
    seen.clear();
    Obj::ForEachValue(Obj::DictPutter(dict, Name("F")), record);
    EXPECT_EQ((std::vector<std::string>{"A0", "B1"}), seen);
}

// The setter writes to the place being visited: the dictionary entry for a single value, the array
// element for an array.
TEST(ContainerFunctionsTest, ForEachValueSettersRewriteTheVisitedPlace) {
    Dict dict;
    dict.PutName("F", "Single");
    const Obj::DictPutter putter(dict, Name("F"));
    Obj::ForEachValue(putter,
                      [](Obj*, std::uint32_t, const Obj::ValueSetter& set) { set(new Number(1)); });
    EXPECT_EQ(1, dict.FindObj(Name("F"))->GetNumber());

    Array* array = dict.PutArray("F");
    array->PushBackNumber(1);
    array->PushBackNumber(2);
    // The new number is computed from the old value before set runs, since set replaces that
    // value. Element 0 becomes 1 * 10 + 0 = 10 and element 1 becomes 2 * 10 + 1 = 21.
    Obj::ForEachValue(putter, [](Obj* value, std::uint32_t index, const Obj::ValueSetter& set) {
        set(new Number(value->GetNumber() * 10 + index));
    });
    EXPECT_EQ((std::vector<double>{10, 21}), NumbersOf(*dict.FindObj(Name("F"))));

    // A copy of the setter keeps its own key and dictionary.
    const Obj::ValueSetter copy = putter.m_setter;
    // Called outside the iteration, the setter addresses the dictionary entry, so the number 5
    // replaces the whole array.
    copy(new Number(5));
    EXPECT_EQ(5, dict.FindObj(Name("F"))->GetNumber());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
