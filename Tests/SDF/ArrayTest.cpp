/*
 * Exercises Array mostly as the content of a RecordingEntry, an indirect object that notes each
 * change in m_marks. Objects placed into such an array take the entry as their owner, while
 * references and the shared null are only pointed to and outlive the array. The tests clear or
 * count the marks to tell real changes from calls that alter nothing. Refused calls are run
 * through CaughtException, and the message, condition and function name of the exception are
 * compared exactly.
 */
#include "SDF/Array.h"

#include <gtest/gtest.h>

#include <memory>

#include "ObjTestSupport.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::FakeDoc;
using testing::RecordingEntry;

// An array held by indirect object 7, with the numbers 0, 1 and 2.
class ArrayTest : public ::testing::Test {
protected:
    ArrayTest() : m_entry(7, new Array()), m_array(static_cast<Array&>(*m_entry.GetRefObj())) {
        for (int i = 0; i < 3; ++i) {
            m_array.PushBackNumber(i);
        }
        // The three pushes left marks; dropping them lets a test count only its own changes.
        m_entry.m_marks.clear();
    }

    // The entry must be declared before the reference, since members are initialised in this order
    // and m_array binds to the array the entry holds.
    RecordingEntry m_entry;
    Array& m_array;
};

TEST_F(ArrayTest, PlacedObjectsTakeTheOwner) {
    Number* number = new Number(5);
    EXPECT_EQ(number, m_array.PushBack(number));
    EXPECT_EQ(&m_entry, number->GetIndirectObj());
    EXPECT_EQ(7u, number->GetObjNum());
    // Every direct object inside a placed container, keys included, takes the owner too.
    Dict* dict = new Dict();
    // The dictionary is filled while it has no owner, so placing it must reach down to objects
    // already inside it.
    Array* inner = dict->PutArray("Inner");
    Number* deep = inner->PushBackNumber(1);
    m_array.PushFront(dict);
    EXPECT_EQ(dict, m_array.GetAt(0));
    EXPECT_EQ(&m_entry, dict->GetIndirectObj());
    EXPECT_EQ(&m_entry, dict->DictBegin().Key()->GetIndirectObj());
    EXPECT_EQ(&m_entry, deep->GetIndirectObj());
    // One mark for PushBack and one for PushFront; filling the unplaced dictionary left none.
    ASSERT_EQ(2u, m_entry.m_marks.size());
    EXPECT_EQ(&m_array, m_entry.m_marks[0].changed);
}

TEST(ArrayOwnerTest, PlacingIntoAFreeStandingArrayKeepsTheOwner) {
    RecordingEntry other(8);
    Array free_standing;
    Number* number = new Number(2);
    number->SetOwner(&other);
    // This array has no owner to hand on, so the number keeps the one it had instead of losing it.
    free_standing.PushBack(number);
    EXPECT_EQ(&other, number->GetIndirectObj());
    EXPECT_EQ(nullptr, free_standing.PushBackNumber(3)->GetIndirectObj());
    EXPECT_TRUE(other.m_marks.empty());
}

// From 0 1 2, position 100 appends 3 and position 4, now equal to the size, appends 4. Then -1
// goes in front, and 0.5 at position 2 lands between 0 and 1.
TEST_F(ArrayTest, InsertPositionsAtOrPastTheEndAppend) {
    m_array.InsertNumber(100, 3);
    m_array.InsertNumber(4, 4);
    m_array.InsertNumber(0, -1);
    m_array.InsertNumber(2, 0.5);
    const double expected[] = {-1, 0, 0.5, 1, 2, 3, 4};
    ASSERT_EQ(7u, m_array.Size());
    for (std::uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(expected[i], m_array.GetAt(i)->GetNumber());
    }
    EXPECT_EQ(4u, m_entry.m_marks.size());
}

TEST_F(ArrayTest, EraseAtRemovesAndMarksOnlyInsideTheArray) {
    m_array.EraseAt(100);
    // 3 equals the size and is the first position outside. EraseAt ignores such positions
    // silently, where GetAt and Replace throw.
    m_array.EraseAt(3);
    EXPECT_EQ(3u, m_array.Size());
    EXPECT_TRUE(m_entry.m_marks.empty());
    m_array.EraseAt(1);
    ASSERT_EQ(2u, m_array.Size());
    EXPECT_EQ(2, m_array.GetAt(1)->GetNumber());
    EXPECT_EQ(1u, m_entry.m_marks.size());
}

TEST_F(ArrayTest, ReplaceChecksTheIndexAfterGivingTheOwner) {
    // A refused Replace does not take the object over, so the test keeps it in a unique_ptr until
    // release() hands it to the array.
    auto rejected = std::make_unique<Number>(9);
    const Common::Exception e = CaughtException([&] { m_array.Replace(100, rejected.get()); });
    EXPECT_STREQ("Array::Replace: Index is out of range", e.GetMessage());
    EXPECT_EQ("pos < size()", e.GetCondition());
    EXPECT_EQ("Replace", e.GetFunction());
    EXPECT_EQ("Array", e.GetFileName());
    // The owner is set before the index is checked, so the refused number already carries it.
    EXPECT_EQ(&m_entry, rejected->GetIndirectObj());
    EXPECT_EQ(3u, m_array.Size());
    EXPECT_TRUE(m_entry.m_marks.empty());

    Obj* first = m_array.GetAt(0);
    // Replacing an element by itself must neither destroy it nor count as a change.
    m_array.Replace(0, first);
    EXPECT_TRUE(m_entry.m_marks.empty());
    m_array.Replace(0, rejected.release());
    EXPECT_EQ(9, m_array.GetAt(0)->GetNumber());
    EXPECT_EQ(1u, m_entry.m_marks.size());
}

TEST_F(ArrayTest, RefusesNoneAndOutOfRangeReads) {
    const struct {
        std::function<void()> call;
        const char* message;
        const char* condition;
        const char* function;
    } cases[] = {
        {[&] { m_array.GetAt(3); }, "Array::GetAt - Index is out of range", "index<size()",
         "GetAt"},
        {[&] { m_array.Insert(0, nullptr); }, "Obj can't be NULL (0)", "obj", "Insert"},
        {[&] { m_array.PushBack(nullptr); }, "Obj can't be NULL (0)", "obj", "Insert"},
        {[&] { m_array.Replace(0, nullptr); }, "Obj can't be NULL (0)", "obj", "Replace"},
    };
    // PushBack's refusal carries the function name "Insert", unlike Replace, which reports its
    // own.
    for (const auto& c : cases) {
        const Common::Exception e = CaughtException(c.call);
        EXPECT_STREQ(c.message, e.GetMessage());
        EXPECT_EQ(c.condition, e.GetCondition());
        EXPECT_EQ(c.function, e.GetFunction());
    }
    EXPECT_EQ(3u, m_array.Size());
}

TEST(ArrayDocumentTest, ReferencesMustBelongToTheArraysDocument) {
    RecordingEntry in_a(2, new Dict(), FakeDoc(0));
    RecordingEntry in_b(3, new Dict(), FakeDoc(1));
    RecordingEntry holder_a(1, new Array(), FakeDoc(0));
    Obj* array = holder_a.GetRefObj();

    const Common::Exception e = CaughtException([&] { array->PushBack(&in_b); });
    EXPECT_STREQ("Objects cannot belong to different documents", e.GetMessage());
    EXPECT_EQ("this_doc == obj->GetDoc()", e.GetCondition());
    EXPECT_EQ("Insert", e.GetFunction());
    // The array is still empty, so index 0 is out of range as well; the message shows that the
    // document is checked first.
    EXPECT_STREQ("Objects cannot belong to different documents",
                 CaughtException([&] { array->Replace(0, &in_b); }).GetMessage());
    EXPECT_EQ(0u, array->Size());

    array->PushBack(&in_a);
    // A reference stays itself: no owner is handed to it.
    EXPECT_EQ(&in_a, in_a.GetIndirectObj());
    Array free_standing;
    // A free-standing array belongs to no document and accepts a reference from any.
    free_standing.PushBack(&in_b);
    EXPECT_EQ(&in_b, free_standing.GetAt(0));
}

TEST(ArraySharingTest, ReferencesAndTheSharedNullOutliveTheArray) {
    // Both objects live on the stack outside the inner block, so an array that deleted them would
    // break the checks after it.
    RecordingEntry target(2, new Dict());
    Null shared(true);
    {
        RecordingEntry holder(1, new Array());
        Obj* array = holder.GetRefObj();
        array->PushBack(&target);
        array->PushBack(&shared);
        array->PushBack(&shared);
        EXPECT_EQ(&holder, shared.GetIndirectObj());
        // Replacing one of the two slots clears the shared null's owner, although the other slot
        // still holds it.
        array->Replace(1, new Number(1));
        EXPECT_EQ(nullptr, shared.GetIndirectObj());
        array->EraseAt(0);
        EXPECT_TRUE(target.GetRefObj()->IsDict());
    }
    EXPECT_TRUE(shared.IsNull());
    EXPECT_TRUE(target.GetRefObj()->IsDict());
}

TEST(ArrayCloneTest, CopiesDirectElementsAndKeepsReferences) {
    RecordingEntry target(2, new Dict());
    RecordingEntry holder(1, new Array());
    Obj* array = holder.GetRefObj();
    array->PushBack(&target);
    array->PushBackDict()->PutNumber("N", 1);
    // Cleared so that the last check proves that cloning marks nothing.
    holder.m_marks.clear();

    const std::unique_ptr<Obj> copy(array->Clone());
    ASSERT_EQ(2u, copy->Size());
    // The reference is the same pointer in both arrays, while the direct dictionary is a separate
    // object, without an owner at any depth because the copy is not placed yet.
    EXPECT_EQ(&target, copy->GetAt(0));
    Obj* dict = copy->GetAt(1);
    EXPECT_NE(array->GetAt(1), dict);
    EXPECT_EQ(nullptr, dict->GetIndirectObj());
    EXPECT_EQ(nullptr, dict->DictBegin().Value()->GetIndirectObj());
    EXPECT_EQ(1, dict->FindObj(Name("N"))->GetNumber());
    EXPECT_TRUE(holder.m_marks.empty());
}

TEST(ArrayIndexTest, GetObjIndexComparesIdentity) {
    // The 4 adds no elements: the first push below lands at index 0.
    Array array(4);
    Number* first = array.PushBackNumber(1);
    Number* second = array.PushBackNumber(1);
    // Equal in value to both elements but a different object, so it must not be found. The result
    // for a miss is the largest 32-bit value, as 0 is a valid index.
    const Number absent(1);
    EXPECT_EQ(0u, array.GetObjIndex(first));
    EXPECT_EQ(1u, array.GetObjIndex(second));
    EXPECT_EQ(4294967295u, array.GetObjIndex(&absent));
    array.Clear();
    EXPECT_EQ(0u, array.Size());
    EXPECT_EQ(Obj::kNotFound, array.GetObjIndex(first));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
