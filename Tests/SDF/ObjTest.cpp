#include "SDF/Obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Common/UString.h"
#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;

TEST(ObjTest, UnsupportedOperationNamesItself) {
    const Name name("N");
    const Common::Exception e = CaughtException([&] { name.GetNumber(); });
    EXPECT_STREQ("GetNumber() can't be invoked on Obj of this type.", e.GetMessage());
    EXPECT_EQ("false", e.GetCondition());
    EXPECT_EQ("IllegalFunctionException", e.GetFunction());
    EXPECT_EQ("Obj", e.GetFileName());
}

TEST(ObjTest, EachKindRefusesTheOperationsOfOtherKinds) {
    Null null;
    Bool boolean(true);
    Number number(1);
    Name name("N");
    Str string(StringRef("s"));
    Array array;
    Dict dict;
    const struct {
        Obj* obj;
        std::function<void(Obj&)> call;
        const char* operation;
    } cases[] = {
        {&null, [](Obj& o) { o.GetBool(); }, "GetBool"},
        {&number, [](Obj& o) { o.SetBool(true); }, "SetBool"},
        {&boolean, [](Obj& o) { o.SetNumber(1); }, "SetNumber"},
        {&boolean, [](Obj& o) { o.SetNumberNoSetDirty(1); }, "SetNumberNoSetDirty"},
        {&name, [](Obj& o) { o.GetBuffer(); }, "GetBuffer"},
        {&number, [](Obj& o) { o.GetAsPDFText(); }, "GetAsPDFText"},
        {&array, [](Obj& o) { o.SetString(nullptr, 0); }, "SetString"},
        {&string, [](Obj& o) { o.GetName(); }, "GetName"},
        {&dict, [](Obj& o) { o.SetName("A"); }, "SetName"},
        {&array, [](Obj& o) { o.DictBegin(); }, "DictBegin"},
        {&string, [](Obj& o) { o.FindObj(Name("A")); }, "FindObj"},
        {&array, [](Obj& o) { o.Put(Name("A"), nullptr); }, "Put"},
        {&dict, [](Obj& o) { o.GetAt(0); }, "GetAt"},
        {&dict, [](Obj& o) { o.PushBack(nullptr); }, "PushBack"},
        {&dict, [](Obj& o) { o.GetObjIndex(nullptr); }, "GetObjIndex"},
        {&dict, [](Obj& o) { o.GetRawStream(false); }, "GetRawStream"},
        {&array, [](Obj& o) { o.GetDecodedStream(); }, "GetDecodedStream"},
        {&name, [](Obj& o) { o.IsNewStream(); }, "IsNewStream"},
        {&null, [](Obj& o) { o.SetStreamData(nullptr, 0, nullptr); }, "SetStreamData"},
        {&number, [](Obj& o) { o.GetRawBuffer(); }, "GetRawBuffer"},
    };
    for (const auto& c : cases) {
        const Common::Exception e = CaughtException([&] { c.call(*c.obj); });
        EXPECT_EQ(std::string(c.operation) + "() can't be invoked on Obj of this type.",
                  e.GetMessage());
    }
}

TEST(ObjTest, KindsAnswerTheirCodesAndTests) {
    Null null;
    Bool boolean(false);
    Number number(2.5);
    Name name("N");
    Str string;
    Array array;
    Dict dict;
    EXPECT_EQ(Obj::e_null, null.GetType());
    EXPECT_EQ(Obj::e_bool, boolean.GetType());
    EXPECT_EQ(Obj::e_number, number.GetType());
    EXPECT_EQ(Obj::e_name, name.GetType());
    EXPECT_EQ(Obj::e_string, string.GetType());
    EXPECT_EQ(Obj::e_dict, dict.GetType());
    EXPECT_EQ(Obj::e_array, array.GetType());
    EXPECT_EQ(2, OriginalStringNumber(1, "1.0").GetType());
    EXPECT_TRUE(null.IsNull() && boolean.IsBool() && number.IsNumber() && name.IsName() &&
                string.IsString() && array.IsArray() && dict.IsDict());
    EXPECT_FALSE(number.IsContainer() || name.IsDict() || dict.IsArray() || array.IsStream());
    EXPECT_TRUE(array.IsContainer() && dict.IsContainer());
    for (const Obj* obj : {static_cast<const Obj*>(&null), static_cast<const Obj*>(&boolean),
                           static_cast<const Obj*>(&number), static_cast<const Obj*>(&name)}) {
        EXPECT_EQ(1u, obj->Size());
        EXPECT_TRUE(obj->IsLoaded());
        EXPECT_FALSE(obj->IsIndirect());
        EXPECT_EQ(obj, obj->GetDirectObj(true));
    }
}

TEST(ObjTest, IdentityComesFromTheOwner) {
    RecordingEntry entry(12, new Dict());
    Number* number = entry.GetDirectObj(false)->PutNumber("N", 3);
    EXPECT_EQ(12u, number->GetObjNum());
    EXPECT_EQ(0u, number->GetGenNum());
    EXPECT_EQ(0u, number->GetOffset());
    EXPECT_EQ(&entry, number->GetIndirectObj());
    number->SetMark(true);
    EXPECT_TRUE(entry.IsMarked());
    EXPECT_TRUE(number->IsMarked());
    number->SetMark(false);
    EXPECT_FALSE(number->IsMarked());

    const Number free_standing(3);
    for (const auto& call : {std::function<void()>([&] { free_standing.GetObjNum(); }),
                             std::function<void()>([&] { free_standing.GetGenNum(); }),
                             std::function<void()>([&] { free_standing.GetOffset(); })}) {
        const std::string message = CaughtException(call).GetMessage();
        EXPECT_NE(std::string::npos, message.find("() can't be invoked on Obj of this type."));
    }
    EXPECT_STREQ("GetObjNum() can't be invoked on Obj of this type.",
                 CaughtException([&] { free_standing.GetObjNum(); }).GetMessage());
}

TEST(ObjTest, FreeStandingObjectsAnswerFalseAndIgnoreMarks) {
    Bool boolean(false);
    EXPECT_FALSE(boolean.IsFree());
    EXPECT_FALSE(boolean.IsMarked());
    EXPECT_FALSE(boolean.IsDirty());
    boolean.SetMark(true);
    EXPECT_FALSE(boolean.IsMarked());
    boolean.SetDirty(true, nullptr);
    EXPECT_FALSE(boolean.IsDirty());
    EXPECT_EQ(nullptr, boolean.GetIndirectObj());
    EXPECT_EQ(nullptr, boolean.GetDoc());
    boolean.SetBool(true);
    EXPECT_TRUE(boolean.GetBool());
}

// Marks reach the holder only for real changes, naming the changed object.
TEST(ObjTest, ScalarSettersMarkOnlyWhatChanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RecordingEntry entry(1, new Array());
    Obj* array = entry.GetDirectObj(false);
    Bool* boolean = array->PushBackBool(true);
    Number* number = array->PushBackNumber(5);
    Number* not_a_number = array->PushBackNumber(nan);
    Name* name = array->PushBackName("Same", 4);
    Str* string = array->PushBackString(nullptr, 0);
    entry.m_marks.clear();

    boolean->SetBool(true);
    number->SetNumber(5);
    number->SetNumberNoSetDirty(6);
    EXPECT_EQ(6, number->GetNumber());
    EXPECT_TRUE(entry.m_marks.empty());

    boolean->SetBool(false);
    number->SetNumber(7);
    not_a_number->SetNumber(nan);
    name->SetName("Same");
    string->SetString(reinterpret_cast<const std::uint8_t*>("x"), 1);
    string->SetString(UString(StringRef("y")));
    const Obj* expected[] = {boolean, number, not_a_number, name, string, string};
    ASSERT_EQ(6u, entry.m_marks.size());
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(entry.m_marks[i].dirty);
        EXPECT_EQ(expected[i], entry.m_marks[i].changed) << i;
    }
    EXPECT_TRUE(entry.IsDirty());
    EXPECT_TRUE(number->IsDirty());
    number->ClearDirty();
    EXPECT_FALSE(entry.IsDirty());
    EXPECT_FALSE(entry.m_marks.back().dirty);
}

TEST(ObjTest, ClonesAreFreeStandingCopies) {
    const Null shared(true);
    EXPECT_TRUE(shared.IsSharedObj());
    const std::unique_ptr<Obj> null(shared.Clone());
    EXPECT_TRUE(null->IsNull());
    EXPECT_FALSE(null->IsSharedObj());

    const OriginalStringNumber original(12.5, "12.50");
    EXPECT_EQ("12.50", original.GetOriginalText().ToString());
    const std::unique_ptr<Obj> number(original.Clone());
    EXPECT_EQ(12.5, number->GetNumber());
    EXPECT_EQ(nullptr, dynamic_cast<OriginalStringNumber*>(number.get()));

    RecordingEntry entry(3, new Array());
    Str* string =
        entry.GetDirectObj(false)->PushBackString(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    const std::unique_ptr<Obj> copy(string->Clone());
    EXPECT_EQ(nullptr, copy->GetIndirectObj());
    EXPECT_EQ(3u, copy->Size());
    EXPECT_NE(string->GetBuffer(), copy->GetBuffer());
    EXPECT_EQ(0, std::memcmp("abc", copy->GetBuffer(), 3));

    const std::unique_ptr<Obj> boolean(Bool(true).Clone());
    EXPECT_TRUE(boolean->GetBool());
    const std::unique_ptr<Obj> name(Name("Type").Clone());
    EXPECT_EQ(Name("Type").GetName(), name->GetName());
    EXPECT_EQ(&entry, entry.Clone());
}

TEST(ObjTest, DeleteDirectObjSparesTheSharedNull) {
    RecordingEntry entry(1, new Array());
    Null shared(true);
    entry.GetDirectObj(false)->PushBack(&shared);
    EXPECT_EQ(&entry, shared.GetIndirectObj());
    DeleteDirectObj(&shared);
    EXPECT_EQ(nullptr, shared.GetIndirectObj());
    entry.GetDirectObj(false)->EraseAt(0);
    DeleteDirectObj(nullptr);
    DeleteDirectObj(new Number(1));
}

TEST(ObjTest, NullSafeKindTests) {
    RecordingEntry free_entry(5, nullptr, nullptr, Indirect::e_free);
    RecordingEntry array_entry(6, new Array());
    Dict dict;
    Name name("N");
    Number number(1);
    Str string;
    EXPECT_FALSE(ObjIsArray(nullptr) || ObjIsDict(nullptr) || ObjIsStream(nullptr) ||
                 ObjIsName(nullptr) || ObjIsNumber(nullptr) || ObjIsString(nullptr));
    EXPECT_FALSE(ObjIsArray(&free_entry) || ObjIsDict(&free_entry) || ObjIsName(&free_entry));
    EXPECT_FALSE(free_entry.IsLoaded());
    EXPECT_TRUE(ObjIsArray(&array_entry));
    EXPECT_TRUE(ObjIsDict(&dict) && ObjIsName(&name) && ObjIsNumber(&number) &&
                ObjIsString(&string));
    EXPECT_FALSE(ObjIsDict(&name) || ObjIsStream(&dict) || ObjIsString(&number));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
