#include "SDF/Indirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Warning.h"
#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;

std::vector<std::string> g_warnings;

void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

TEST(IndirectTest, AnswersIdentityItself) {
    RecordingEntry compressed(21, nullptr, nullptr, Indirect::e_compressed);
    EXPECT_EQ(21u, compressed.GetObjNum());
    EXPECT_EQ(0u, compressed.GetGenNum());
    EXPECT_FALSE(compressed.IsFree());
    const Indirect in_use(nullptr, nullptr, 1234, 8, 3, Indirect::e_in_use);
    EXPECT_EQ(3u, in_use.GetGenNum());
    EXPECT_EQ(1234u, in_use.GetOffset());
    EXPECT_TRUE(in_use.IsIndirect());
    EXPECT_EQ(&in_use, in_use.GetIndirectObj());
    EXPECT_EQ(&in_use, in_use.Clone());
    EXPECT_FALSE(in_use.IsLoaded());
    EXPECT_EQ(nullptr, in_use.GetDirectObj(false));
    // Without a document there is no file to load the value from.
    EXPECT_STREQ("Document is not attached to a file",
                 CaughtException([&] { in_use.GetDirectObj(true); }).GetMessage());
    EXPECT_FALSE(in_use.IsLoaded());
}

TEST(IndirectTest, AFreeEntryLoadsAsNullWithAWarning) {
    g_warnings.clear();
    Common::SetWarningObserver(RecordWarning);
    RecordingEntry free_entry(5, nullptr, nullptr, Indirect::e_free);
    EXPECT_EQ(Obj::e_null, free_entry.GetType());
    Common::SetWarningObserver(nullptr);
    EXPECT_TRUE(free_entry.IsLoaded());
    EXPECT_TRUE(free_entry.IsFree());
    EXPECT_TRUE(free_entry.IsNull());
    EXPECT_EQ((std::vector<std::string>{"Corrupt PDF. Attempt to load a free object"}), g_warnings);
}

TEST(IndirectTest, ForwardsValueOperationsToTheReferencedObject) {
    RecordingEntry dict_entry(2, new Dict());
    dict_entry.PutNumber("N", 1);
    EXPECT_TRUE(dict_entry.IsDict() && dict_entry.IsContainer());
    EXPECT_EQ(Obj::e_dict, dict_entry.GetType());
    EXPECT_EQ(1u, dict_entry.Size());
    EXPECT_EQ(1, dict_entry.FindObj(Name("N"))->GetNumber());
    EXPECT_STREQ("N", dict_entry.DictBegin().Key()->GetName());
    EXPECT_EQ(&dict_entry, dict_entry.FindObj(Name("N"))->GetIndirectObj());
    EXPECT_TRUE(dict_entry.IsDirty());

    RecordingEntry number_entry(3, new Number(4));
    EXPECT_EQ(4, number_entry.GetNumber());
    number_entry.SetNumber(5);
    ASSERT_EQ(1u, number_entry.m_marks.size());
    EXPECT_EQ(number_entry.GetRefObj(), number_entry.m_marks[0].changed);

    RecordingEntry array_entry(4, new Array());
    array_entry.PushBackNumber(7);
    EXPECT_EQ(7, array_entry.GetAt(0)->GetNumber());
    EXPECT_EQ(0u, array_entry.GetObjIndex(array_entry.GetAt(0)));
}

TEST(IndirectTest, KeepsUnsupportedTheOperationsThatAreNotForwarded) {
    RecordingEntry string_entry(2, new Str(StringRef("abc")));
    RecordingEntry number_entry(3, new Number(1));
    EXPECT_STREQ("GetRawBuffer() can't be invoked on Obj of this type.",
                 CaughtException([&] { string_entry.GetRawBuffer(); }).GetMessage());
    EXPECT_STREQ("GetAsPDFText() can't be invoked on Obj of this type.",
                 CaughtException([&] { string_entry.GetAsPDFText(); }).GetMessage());
    EXPECT_STREQ("SetNumberNoSetDirty() can't be invoked on Obj of this type.",
                 CaughtException([&] { number_entry.SetNumberNoSetDirty(2); }).GetMessage());
    EXPECT_EQ(3u, string_entry.Size());
}

TEST(IndirectTest, MarksAndDirtyFlags) {
    Indirect entry(nullptr, nullptr, 0, 1, 0, Indirect::e_in_use);
    entry.SetMark(true);
    EXPECT_TRUE(entry.IsMarked());
    entry.SetMark(false);
    EXPECT_FALSE(entry.IsMarked());
    entry.SetDirty(true, nullptr);
    entry.SetDirty(true, nullptr);
    EXPECT_TRUE(entry.IsDirty());
    entry.ClearDirty();
    EXPECT_FALSE(entry.IsDirty());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
