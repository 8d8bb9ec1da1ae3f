/*
 * Checks how a dictionary orders, finds, replaces, renames and drops its entries, and what it
 * reports to the indirect object that holds it. Most tests share a fixture in which a recording
 * entry holds the dictionary: a change adds a mark there, so an empty list proves that a call
 * changed nothing. Tests clear the marks after setting up and before the call they examine.
 * References to other entries are stored as pointers, and those entries are expected to survive
 * whatever happens to the dictionary.
 */
#include "SDF/Dict.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/PredefinedNames.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::FakeDoc;
using testing::RecordingEntry;

std::vector<std::string> KeysOf(const Obj& dict) {
    std::vector<std::string> keys;
    // Keys are collected in the order of iteration and not sorted here, so comparisons with this
    // list check the order as well as the contents.
    for (DictIterator pos = dict.DictBegin(); pos != dict.DictEnd(); pos.Next()) {
        keys.push_back(pos.Key()->GetName());
    }
    return keys;
}

// A dictionary held by indirect object 9.
class DictTest : public ::testing::Test {
protected:
    DictTest() : m_entry(9, new Dict()), m_dict(static_cast<Dict&>(*m_entry.GetRefObj())) {}

    // Has to stay declared before m_dict: members are initialized in the order of declaration, and
    // m_dict refers to the object that this entry holds.
    RecordingEntry m_entry;
    Dict& m_dict;
};

TEST_F(DictTest, KeysIterateInByteOrder) {
    m_dict.PutNumber("b", 1);
    m_dict.PutNumber("B", 2);
    m_dict.PutNumber("a", 3);
    // Keys compare by byte value, so capitals come first: "B" is 0x42, "a" 0x61 and "b" 0x62.
    EXPECT_EQ((std::vector<std::string>{"B", "a", "b"}), KeysOf(m_dict));
    EXPECT_EQ(3u, m_dict.Size());
    DictIterator pos = m_dict.DictBegin();
    EXPECT_EQ(2, pos.Value()->GetNumber());
    pos.Next();
    pos.Next();
    pos.Next();
    EXPECT_FALSE(pos.HasNext());
    // Moving on from the end is allowed and stays at the end.
    pos.Next();
    EXPECT_TRUE(pos == m_dict.DictEnd());
}

TEST_F(DictTest, PositionsStayValidWhileOtherEntriesComeAndGo) {
    m_dict.PutNumber("b", 1);
    m_dict.PutNumber("d", 2);
    // This position and the end are taken while the dictionary holds b and d. The changes below
    // leave Length, Type, d, e, so d moves from second to third place and the end from two to
    // four, yet both must still be right.
    DictIterator d = m_dict.Find(Name("d"));
    const DictIterator end = m_dict.DictEnd();
    // Entries before and after the position come, one before it goes.
    m_dict.PutNumber("Type", 3);
    m_dict.PutNumber("e", 4);
    m_dict.Erase(Name("b"));
    m_dict.PutNumber("Length", 5);
    EXPECT_STREQ("d", d.Key()->GetName());
    EXPECT_EQ(2, d.Value()->GetNumber());
    d.Next();
    EXPECT_STREQ("e", d.Key()->GetName());
    d.Next();
    EXPECT_TRUE(d == end);
    EXPECT_FALSE(end.HasNext());
    // Renaming, replacing and erasing through positions taken before other changes.
    DictIterator type = m_dict.Find(Name(e_Type));
    DictIterator e = m_dict.Find(Name("e"));
    // The new key falls between the two positions just taken, Type before it and e after it.
    m_dict.PutNumber("c", 6);
    // The entry moves from before d to behind e, as f sorts last. The returned position follows it
    // there; the old one is not used again.
    const DictIterator renamed = m_dict.Rename(type, "f");
    EXPECT_STREQ("f", renamed.Key()->GetName());
    EXPECT_EQ(3, renamed.Value()->GetNumber());
    m_dict.Replace(e, new Number(7));
    EXPECT_EQ(7, m_dict.FindObj(Name("e"))->GetNumber());
    DictIterator c = m_dict.Find(Name("c"));
    // "A" goes in at the front after c was taken. A position that merely counted places would now
    // erase the wrong entry.
    m_dict.PutNumber("A", 8);
    m_dict.Erase(c);
    EXPECT_EQ((std::vector<std::string>{"A", "Length", "d", "e", "f"}), KeysOf(m_dict));
    // Iterating while putting: a key after the position is met, one before it is not.
    std::vector<std::string> met;
    // "B" sorts before d, which the loop has already passed, so it is not met; "ee" sorts between
    // e and f, still ahead, and is.
    for (DictIterator pos = m_dict.DictBegin(); pos.HasNext(); pos.Next()) {
        met.push_back(pos.Key()->GetName());
        if (met.back() == "d") {
            m_dict.PutNumber("B", 9);
            m_dict.PutNumber("ee", 10);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"A", "Length", "d", "e", "ee", "f"}), met);
}

TEST_F(DictTest, PutCopiesTheKeyAndGivesOwners) {
    const Name key("Custom");
    Number* value = new Number(1);
    const DictIterator pos = m_dict.Put(key, value);
    // The caller's Name is a local that goes away, so the dictionary keeps a key of its own. The
    // value, in contrast, is stored as the very object passed in and belongs to the dictionary
    // from then on.
    EXPECT_NE(&key, pos.Key());
    EXPECT_TRUE(NameEquals(key, *pos.Key()));
    EXPECT_EQ(value, pos.Value());
    // Key and value both learn which indirect object holds them, so a later change inside the
    // value can be traced to entry 9.
    EXPECT_EQ(&m_entry, pos.Key()->GetIndirectObj());
    EXPECT_EQ(&m_entry, value->GetIndirectObj());
    // A key given by identifier is stored as the interned entry.
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type),
              m_dict.Put(Name(e_Type), new Number(2)).Key()->GetName());
    ASSERT_EQ(2u, m_entry.m_marks.size());
    EXPECT_EQ(value, m_entry.m_marks[0].changed);
}

TEST_F(DictTest, PutUnderAnExistingKeyReplacesTheEntry) {
    RecordingEntry target(3, new Dict());
    Number* first = m_dict.PutNumber("K", 1);
    m_entry.m_marks.clear();
    // Putting back the value that is already there must do nothing. Treated as a normal
    // replacement, it would delete the value first and then store a dangling pointer.
    m_dict.Put(Name("K"), first);
    EXPECT_TRUE(m_entry.m_marks.empty());

    Number* second = new Number(2);
    m_dict.Put(Name("K"), second);
    EXPECT_EQ(1u, m_dict.Size());
    EXPECT_EQ(second, m_dict.FindObj(Name("K")));
    // A replacement counts as one change, reported with the new value.
    ASSERT_EQ(1u, m_entry.m_marks.size());
    EXPECT_EQ(second, m_entry.m_marks[0].changed);
    // Replacing a reference leaves its target alone.
    m_dict.Put(Name("R"), &target);
    m_dict.Put(Name("R"), new Number(3));
    EXPECT_TRUE(target.GetRefObj()->IsDict());
}

TEST_F(DictTest, NullValuesAreAbsentForFindButPresentForGet) {
    m_dict.PutNull("K");
    m_dict.PutNumber("L", 1);
    EXPECT_TRUE(m_dict.Find(Name("K")) == m_dict.DictEnd());
    EXPECT_EQ(nullptr, m_dict.FindObj(Name("K")));
    EXPECT_FALSE(m_dict.HasKey("K"));
    EXPECT_TRUE(m_dict.HasKey("L"));
    const DictIterator entry = m_dict.Get(Name("K"));
    EXPECT_TRUE(entry.Value()->IsNull());
    // Rename finds the old key through Find, so the null entry keeps its key.
    EXPECT_TRUE(m_dict.Rename("K", "M") == m_dict.DictEnd());
    m_entry.m_marks.clear();
    // Erasing by key does reach an entry with a null value, although Find does not show it, and it
    // leaves one mark. The second call finds no entry and leaves none.
    m_dict.Erase(Name("K"));
    EXPECT_EQ((std::vector<std::string>{"L"}), KeysOf(m_dict));
    EXPECT_EQ(1u, m_entry.m_marks.size());
    m_dict.Erase(Name("K"));
    EXPECT_EQ(1u, m_entry.m_marks.size());
}

TEST_F(DictTest, ReferencesToFreeOrNullObjectsAreAbsent) {
    // These entries are locals and die at the end of the test body, while the dictionary belongs
    // to the fixture and lives longer. That is why it is cleared before the test ends.
    RecordingEntry free_entry(5, nullptr, nullptr, Indirect::e_free);
    RecordingEntry null_entry(6, new Null());
    m_dict.Put(Name("F"), &free_entry);
    m_dict.Put(Name("N"), &null_entry);
    EXPECT_EQ(nullptr, m_dict.FindObj(Name("F")));
    // A free entry is recognized without loading it.
    EXPECT_FALSE(free_entry.IsLoaded());
    EXPECT_EQ(nullptr, m_dict.FindObj(Name("N")));
    // Get hands out the stored reference itself and does not look at what it leads to.
    EXPECT_EQ(&free_entry, m_dict.Get(Name("F")).Value());
    // The references go before the entries they stand for.
    m_dict.Clear();
}

TEST_F(DictTest, GetNamesTheMissingKey) {
    const Common::Exception e = CaughtException([&] { m_dict.Get(Name("Missing")); });
    // The key is added to the fixed text of the message, so the error tells which entry was
    // missing.
    EXPECT_STREQ("The dictionary does not contain required key: Missing", e.GetMessage());
    EXPECT_EQ("false", e.GetCondition());
    EXPECT_EQ("Get", e.GetFunction());
    EXPECT_EQ("Dict", e.GetFileName());
}

TEST_F(DictTest, RefusesNoneForeignReferencesAndTheEndPosition) {
    // Two entries of different documents: holder owns the dictionary under test, and foreign is
    // what it must refuse.
    RecordingEntry holder(1, new Dict(), FakeDoc(0));
    RecordingEntry foreign(2, new Dict(), FakeDoc(1));
    Obj* dict = holder.GetRefObj();
    dict->PutNumber("A", 1);
    // Stays owned by the test, because the call that receives it is refused before the dictionary
    // takes the value over. Had it been taken, it would be deleted twice.
    const auto spare = std::make_unique<Number>(1);
    const struct {
        std::function<void()> call;
        const char* message;
        const char* condition;
        const char* function;
    } cases[] = {
        {[&] { dict->Put(Name("A"), nullptr); }, "The value can't be NULL (0)", "obj", "Put"},
        {[&] { dict->Put(Name("B"), &foreign); }, "Objects cannot belong to different documents",
         "this_doc == obj->GetDoc()", "Put"},
        {[&] { dict->Replace(dict->DictBegin(), nullptr); }, "The value can't be NULL (0)", "obj",
         "Replace"},
        {[&] { dict->Replace(dict->DictBegin(), &foreign); },
         "Objects can't belong to different documents", "this_doc == obj->GetDoc()", "Replace"},
        {[&] { dict->Erase(dict->DictEnd()); },
         "Invalid iterator to erase. Please call HasNext to verify the iterator.", "pos != end()",
         "Erase"},
        {[&] { dict->Replace(dict->DictEnd(), spare.get()); },
         "Invalid iterator to replace. Please call HasNext to verify the iterator.", "pos != end()",
         "Replace"},
        {[&] { dict->Rename(dict->DictEnd(), "C"); },
         "Invalid iterator to rename. Please call HasNext to verify the iterator.", "pos != end()",
         "Rename"},
    };
    for (const auto& c : cases) {
        const Common::Exception e = CaughtException(c.call);
        EXPECT_STREQ(c.message, e.GetMessage());
        EXPECT_EQ(c.condition, e.GetCondition());
        EXPECT_EQ(c.function, e.GetFunction());
    }
    // None of the refused calls has changed the dictionary: "A" is still there after a Put with no
    // value, and "B" and "C" were not added.
    EXPECT_EQ((std::vector<std::string>{"A"}), KeysOf(*dict));
    // A free-standing dictionary makes no document check.
    Dict free_standing;
    // It has no indirect object above it and so no document to compare with.
    free_standing.Put(Name("R"), &foreign);
    EXPECT_EQ(&foreign, free_standing.FindObj(Name("R")));
}

TEST_F(DictTest, ReplaceStoresTheNewValue) {
    RecordingEntry target(3, new Dict());
    m_dict.PutNumber("A", 1);
    m_dict.Replace(m_dict.DictBegin(), &target);
    EXPECT_EQ(&target, m_dict.FindObj(Name("A")));
    Number* number = new Number(2);
    m_dict.Replace(m_dict.DictBegin(), number);
    EXPECT_EQ(number, m_dict.FindObj(Name("A")));
    EXPECT_EQ(&m_entry, number->GetIndirectObj());
    // Replacing the reference drops just the pointer; the object behind it remains.
    EXPECT_TRUE(target.GetRefObj()->IsDict());
    EXPECT_EQ(number, m_entry.m_marks.back().changed);
}

TEST_F(DictTest, RenameMovesTheValueUnderANewKey) {
    Number* a = m_dict.PutNumber("A", 1);
    m_dict.PutNumber("B", 2);
    m_entry.m_marks.clear();
    // Rename refuses a new key that is taken, the same key again and an old key that doesn't
    // exist. Each time it returns the end position and leaves entries and marks alone, so a caller
    // has to compare the result with the end.
    EXPECT_TRUE(m_dict.Rename("A", "B") == m_dict.DictEnd());
    EXPECT_TRUE(m_dict.Rename("A", "A") == m_dict.DictEnd());
    EXPECT_TRUE(m_dict.Rename("Z", "Y") == m_dict.DictEnd());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), KeysOf(m_dict));
    EXPECT_TRUE(m_entry.m_marks.empty());

    const DictIterator renamed = m_dict.Rename(m_dict.DictBegin(), "C");
    EXPECT_STREQ("C", renamed.Key()->GetName());
    EXPECT_EQ(a, renamed.Value());
    EXPECT_EQ(&m_entry, renamed.Key()->GetIndirectObj());
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), KeysOf(m_dict));
    // The old key goes and a new one comes, but this is reported as a single change. The value
    // object is the same as before, not a copy.
    EXPECT_EQ(1u, m_entry.m_marks.size());

    // A new key before the old one: the entry renamed goes, the one it passes stays.
    Number* b = static_cast<Number*>(m_dict.Get(Name("B")).Value());
    const DictIterator moved = m_dict.Rename("C", "A");
    EXPECT_STREQ("A", moved.Key()->GetName());
    EXPECT_EQ(a, moved.Value());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), KeysOf(m_dict));
    EXPECT_EQ(b, m_dict.Get(Name("B")).Value());
}

TEST_F(DictTest, EraseByPositionAlwaysMarks) {
    m_dict.PutNumber("A", 1);
    m_dict.PutNull("B");
    m_entry.m_marks.clear();
    // The position comes from Get, as Find would answer the end for a null value. Two marks in the
    // end show that erasing the null entry is reported like any other.
    m_dict.Erase(m_dict.Get(Name("B")));
    m_dict.Erase(m_dict.DictBegin());
    EXPECT_EQ(0u, m_dict.Size());
    EXPECT_EQ(2u, m_entry.m_marks.size());
}

TEST(DictSharingTest, DroppingTheSharedNullLeavesItAlive) {
    // The object is a local, so deleting it through a dictionary would be an error at run time.
    // The calls below drop it in four ways: Erase, Put over it, Replace and Clear.
    Null shared(true);
    RecordingEntry holder(1, new Dict());
    Obj* dict = holder.GetRefObj();
    dict->Put(Name("A"), &shared);
    dict->Put(Name("B"), &shared);
    dict->Erase(Name("A"));
    // One shared null can stand in many dictionaries at once, so it must not take on any of them
    // as its owner.
    EXPECT_EQ(nullptr, shared.GetIndirectObj());
    dict->Put(Name("B"), new Number(1));
    dict->Put(Name("C"), &shared);
    dict->Replace(dict->Get(Name("C")), new Number(2));
    EXPECT_EQ(nullptr, shared.GetIndirectObj());
    dict->Put(Name("D"), &shared);
    static_cast<Dict*>(dict)->Clear();
    EXPECT_EQ(0u, dict->Size());
    EXPECT_TRUE(shared.IsSharedObj());
}

TEST(DictCloneTest, CopiesValuesAndKeysAndKeepsReferences) {
    RecordingEntry target(2, new Dict());
    RecordingEntry holder(1, new Dict());
    Obj* dict = holder.GetRefObj();
    dict->Put(Name("Ref"), &target);
    dict->PutArray("Arr")->PushBackNumber(4);
    dict->PutName("Type", "Page");
    holder.m_marks.clear();

    // The caller owns the clone.
    const std::unique_ptr<Obj> copy(dict->Clone());
    EXPECT_EQ((std::vector<std::string>{"Arr", "Ref", "Type"}), KeysOf(*copy));
    EXPECT_EQ(&target, copy->FindObj(Name("Ref")));
    Obj* array = copy->FindObj(Name("Arr"));
    EXPECT_NE(dict->FindObj(Name("Arr")), array);
    // The array is copied along with the dictionary, and the copy is free-standing: neither its
    // values nor its keys point to the holder of the original. The reference, by comparison, still
    // leads to the same target.
    EXPECT_EQ(nullptr, array->GetIndirectObj());
    EXPECT_EQ(nullptr, copy->DictBegin().Key()->GetIndirectObj());
    EXPECT_EQ(4, array->GetAt(0)->GetNumber());
    EXPECT_STREQ("Page", copy->FindObj(Name("Type"))->GetName());
    // Cloning reads the original and must not mark it as changed.
    EXPECT_TRUE(holder.m_marks.empty());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
