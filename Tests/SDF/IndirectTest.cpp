/*
 * Exercises the life of an indirect entry: how it identifies itself, loads its value on demand,
 * forwards operations to it, records changes and drops it again. Some tests build entries without
 * a document; others define objects as PDF text in a TestPDF and call Open() before reading them.
 * The first access that needs the value parses it, while GetDirectObj(false) looks without
 * loading, so the tests use it to observe the state. Changes land in the modified set of the
 * document's XRefTable, and that state decides whether Unload() may drop a value. The last tests
 * cover the dummy page, the shared null and the locks.
 */
#include "SDF/Indirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Common/RecursiveSharedMutex.h"
#include "Common/Warning.h"
#include "DocTestSupport.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/DocLockGuard.h"
#include "SDF/FileStream.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/Str.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;
using testing::TestPDF;
using TestSupport::WarningRecorder;

// Global because the warning observer is a plain function that cannot carry state. A test has to
// clear it before installing the observer, or messages of an earlier run would count.
std::vector<std::string> g_warnings;

// Keeps the message text alone; the other four arguments are ignored, so the tests do not depend
// on where a warning was raised.
void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

TEST(IndirectTest, AnswersIdentityItself) {
    RecordingEntry compressed(21, nullptr, nullptr, Indirect::e_compressed);
    EXPECT_EQ(21u, compressed.GetObjNum());
    // An object inside an object stream has generation 0 by the PDF standard.
    EXPECT_EQ(0u, compressed.GetGenNum());
    EXPECT_FALSE(compressed.IsFree());
    const Indirect in_use(nullptr, nullptr, 1234, 8, 3, Indirect::e_in_use);
    EXPECT_EQ(3u, in_use.GetGenNum());
    EXPECT_EQ(1234u, in_use.GetOffset());
    EXPECT_TRUE(in_use.IsIndirect());
    EXPECT_EQ(&in_use, in_use.GetIndirectObj());
    // A clone of an entry is the entry itself, not a copy of its value: cloning keeps the
    // reference to the same object.
    EXPECT_EQ(&in_use, in_use.Clone());
    EXPECT_FALSE(in_use.IsLoaded());
    // With false the call reports what is already loaded and starts no load, so null here means
    // "not loaded yet" and is no error.
    EXPECT_EQ(nullptr, in_use.GetDirectObj(false));
    // Without a document there is no file to load the value from.
    EXPECT_STREQ("Document is not attached to a file",
                 CaughtException([&] { in_use.GetDirectObj(true); }).GetMessage());
    // The load that raised must not leave the entry marked as loaded, or later reads would find a
    // loaded entry with no value.
    EXPECT_FALSE(in_use.IsLoaded());
}

// The entry has no document to take a shared null from, yet the load still has to yield a null
// object instead of raising.
TEST(IndirectTest, AFreeEntryLoadsAsNullWithAWarning) {
    g_warnings.clear();
    Common::SetWarningObserver(RecordWarning);
    RecordingEntry free_entry(5, nullptr, nullptr, Indirect::e_free);
    EXPECT_EQ(Obj::e_null, free_entry.GetType());
    // Removed before the checks, so that nothing raised later in the process is added to
    // g_warnings.
    Common::SetWarningObserver(nullptr);
    EXPECT_TRUE(free_entry.IsLoaded());
    // Loading gives the entry a value but does not bring it into use: it is loaded and free at the
    // same time.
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
    // The number sits in the dictionary and the dictionary in the entry; asking the number for its
    // indirect object climbs that chain to the entry.
    EXPECT_EQ(&dict_entry, dict_entry.FindObj(Name("N"))->GetIndirectObj());
    EXPECT_TRUE(dict_entry.IsDirty());

    RecordingEntry number_entry(3, new Number(4));
    EXPECT_EQ(4, number_entry.GetNumber());
    number_entry.SetNumber(5);
    // One SetNumber() must give exactly one mark. The mark reaches the entry but names the held
    // number as the changed object, not the entry itself.
    ASSERT_EQ(1u, number_entry.m_marks.size());
    EXPECT_EQ(number_entry.GetRefObj(), number_entry.m_marks[0].changed);

    RecordingEntry array_entry(4, new Array());
    array_entry.PushBackNumber(7);
    EXPECT_EQ(7, array_entry.GetAt(0)->GetNumber());
    // The index is found for the element that GetAt(0) returned, so the forwarded array calls
    // agree with each other on position 0.
    EXPECT_EQ(0u, array_entry.GetObjIndex(array_entry.GetAt(0)));
}

// Forwarding is not complete: these calls raise on the entry itself, even where the held value is
// a string or a number. Code that works through an Obj reference cannot assume that an entry
// answers everything its value would.
TEST(IndirectTest, KeepsUnsupportedTheOperationsThatAreNotForwarded) {
    RecordingEntry string_entry(2, new Str(StringRef("abc")));
    RecordingEntry number_entry(3, new Number(1));
    EXPECT_STREQ("GetRawBuffer() can't be invoked on Obj of this type.",
                 CaughtException([&] { string_entry.GetRawBuffer(); }).GetMessage());
    EXPECT_STREQ("GetAsPDFText() can't be invoked on Obj of this type.",
                 CaughtException([&] { string_entry.GetAsPDFText(); }).GetMessage());
    EXPECT_STREQ("SetNumberNoSetDirty() can't be invoked on Obj of this type.",
                 CaughtException([&] { number_entry.SetNumberNoSetDirty(2); }).GetMessage());
    // Size() is forwarded, in contrast to the calls above, and counts the 3 characters of "abc".
    EXPECT_EQ(3u, string_entry.Size());
}

TEST(IndirectTest, MarksAndDirtyFlags) {
    Indirect entry(nullptr, nullptr, 0, 1, 0, Indirect::e_in_use);
    entry.SetMark(true);
    EXPECT_TRUE(entry.IsMarked());
    entry.SetMark(false);
    EXPECT_FALSE(entry.IsMarked());
    // Set twice and cleared once: dirtiness is a flag and not a counter. With no document behind
    // the entry there is no modified set to update, and the call must still work.
    entry.SetDirty(true, nullptr);
    entry.SetDirty(true, nullptr);
    EXPECT_TRUE(entry.IsDirty());
    entry.ClearDirty();
    EXPECT_FALSE(entry.IsDirty());
}

TEST(IndirectTest, LoadsItsValueOnTheFirstAccessOnly) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(5, "5 0 obj 42 endobj");
    pdf.Open();
    EXPECT_EQ(nullptr, entry.GetDirectObj(false));
    EXPECT_FALSE(entry.IsLoaded());
    // GetNumber() needs the value, so this call parses object 5; the two checks before it show
    // that neither Open() nor the look with false did.
    EXPECT_EQ(42, entry.GetNumber());
    const Obj* loaded = entry.GetDirectObj(false);
    ASSERT_NE(nullptr, loaded);
    // The same address as before: a second access returns the loaded value and does not parse a
    // new one.
    EXPECT_EQ(loaded, entry.GetRefObj());
    EXPECT_EQ(&entry, loaded->GetIndirectObj());
    EXPECT_EQ(&pdf.Doc(), entry.GetDoc());
    // Loading binds the value to the entry without marking it. If reading made entries dirty, they
    // would count as edited and Unload() would keep them.
    EXPECT_FALSE(entry.IsDirty());

    Indirect& other = pdf.Define(6, "6 0 obj (x) endobj");
    // Object 6 was defined after the first Open(), so the document is opened again before it is
    // read.
    pdf.Open();
    EXPECT_TRUE(other.GetDirectObj(true)->IsString());
}

// In a document the load of a free entry yields the one null object that the document shares, so
// its address can be compared; an entry without a document has no such object.
TEST(IndirectTest, AFreeEntryOfADocumentReadsAsItsSharedNull) {
    TestPDF pdf;
    Indirect& entry = pdf.AddEntry(3, 0, Indirect::e_free);
    WarningRecorder warnings;
    EXPECT_EQ(Obj::e_null, entry.GetType());
    EXPECT_EQ(pdf.Impl().GetSharedNull(), entry.GetDirectObj(false));
    EXPECT_TRUE(entry.IsLoaded());
    EXPECT_TRUE(entry.IsFree());
    EXPECT_EQ(std::vector<std::string>{"Corrupt PDF. Attempt to load a free object"},
              warnings.Messages());
}

// The text [1 R] gives a reference a single number where an object and a generation number are
// needed, so the parser raises in the middle of the load.
TEST(IndirectTest, AFailedLoadLeavesTheEntryUnloaded) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(4, "4 0 obj [1 R] endobj");
    pdf.Open();
    EXPECT_STREQ("Reference expects two arguments",
                 CaughtException([&] { entry.GetType(); }).GetMessage());
    EXPECT_FALSE(entry.IsLoaded());
    // The next access tries again.
    EXPECT_STREQ("Reference expects two arguments",
                 CaughtException([&] { entry.GetRefObj(); }).GetMessage());
}

TEST(IndirectTest, DirtyMarksGoIntoTheModifiedSetOnce) {
    TestPDF pdf;
    Indirect& entry = pdf.AddEntry(2, 0);
    XRefTable& table = pdf.Impl().GetXRef();
    EXPECT_EQ(0u, table.GetModifiedCount());
    entry.SetDirty(true, nullptr);
    entry.SetDirty(true, nullptr);
    // The second mark finds the entry in the set already, so the count stays at 1.
    EXPECT_EQ(1u, table.GetModifiedCount());
    EXPECT_TRUE(entry.IsDirty() && entry.IsChanged());
    // Clearing the dirty flag takes the entry out of the modified set, but IsChanged() stays true:
    // it remembers that there was a change at some time.
    entry.SetDirty(false, nullptr);
    EXPECT_FALSE(entry.IsDirty());
    EXPECT_TRUE(entry.IsChanged());
    EXPECT_EQ(0u, table.GetModifiedCount());
    // An entry that left the set can enter it again, so having been changed before must not block
    // the new mark.
    entry.SetDirty(true, nullptr);
    EXPECT_EQ(1u, table.GetModifiedCount());

    // The marking constructor puts an entry into the set at once.
    Indirect marked(&pdf.Impl(), nullptr, 0, 9, 0, Indirect::e_in_use, true);
    EXPECT_TRUE(marked.IsDirty() && marked.IsChanged());
    // Two entries are in the set now: number 2, marked again above, and number 9, marked by its
    // constructor.
    EXPECT_EQ(2u, table.GetModifiedCount());
}

// The modified set refers to entries by pointer, so an entry has to take itself out when it is
// destroyed; otherwise a later walk over the set would meet a dangling pointer.
TEST(IndirectTest, ADestroyedEntryLeavesTheModifiedSet) {
    TestPDF pdf;
    XRefTable& table = pdf.Impl().GetXRef();
    {
        // Declared after the document, so it is destroyed first, while the table it must leave
        // still exists.
        Indirect entry(&pdf.Impl(), nullptr, 0, 7, 0, Indirect::e_in_use, true);
        EXPECT_EQ(1u, table.GetModifiedCount());
    }
    EXPECT_EQ(0u, table.GetModifiedCount());
    std::vector<Indirect*> visited;
    // The walk is checked as well as the count: a stale pointer would show up here even if the
    // number were right.
    table.ForEachModified([&](Indirect* entry) { visited.push_back(entry); });
    EXPECT_TRUE(visited.empty());
}

TEST(IndirectTest, UnloadParsesAgainButKeepsEdits) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(5, "5 0 obj << /A 1 >> endobj");
    pdf.Open();
    const Obj* first = entry.GetRefObj();
    entry.Unload();
    EXPECT_FALSE(entry.IsLoaded());
    // The entry is unloaded at this point, so the lookup parses the text of object 5 again and
    // finds the original 1.
    EXPECT_EQ(1, entry.FindObj(Name("A"))->GetNumber());
    // Only the address is looked at. The value behind it was dropped by Unload() and must not be
    // read.
    EXPECT_NE(nullptr, first);

    // An edited value is never dropped: the edit would be lost.
    entry.PutNumber("A", 2);
    entry.Unload();
    // The second Unload() had no effect because of the edit. Had the value been dropped, the text
    // would be parsed again and /A would read 1 instead of 2.
    EXPECT_TRUE(entry.IsLoaded());
    EXPECT_EQ(2, entry.FindObj(Name("A"))->GetNumber());
}

TEST(IndirectTest, UnloadLeavesTheSharedNullAndTheTrailerAlone) {
    TestPDF pdf;
    Null* shared = pdf.Impl().GetSharedNull();
    Indirect* entry = pdf.Impl().AddObj(shared);
    EXPECT_EQ(shared, entry->GetDirectObj(false));
    // Unload() keeps an edited value, so the mark is cleared first; with it the entry would stay
    // loaded and the test would not reach the shared null.
    entry->ClearDirty();
    entry->Unload();
    EXPECT_FALSE(entry->IsLoaded());
    // The entry let go of the shared null without destroying it. Other holders in the document use
    // the same object, so no entry may own it.
    EXPECT_TRUE(shared->IsSharedObj());
    // Being shared, the null is bound to no entry and has no single indirect object to report.
    EXPECT_EQ(nullptr, shared->GetIndirectObj());

    Indirect* shared_entry = pdf.Impl().GetSharedNullEntry();
    EXPECT_TRUE(shared_entry->IsSharedObj());
    // The document's own entry for the shared null ignores Unload() and keeps its value.
    shared_entry->Unload();
    EXPECT_EQ(shared, shared_entry->GetDirectObj(false));

    // Entry 0 is free and holds the trailer, which cannot be parsed again.
    Indirect* trailer = pdf.Impl().GetXRef().GetEntry(0);
    trailer->Unload();
    EXPECT_TRUE(trailer->IsDict());
}

// /Self and /Parent lead back to object 1, so the graph has cycles; the set of visited objects is
// what ends the walk.
TEST(IndirectTest, UnloadObjGraphUnloadsWhatIsReachable) {
    TestPDF pdf;
    Indirect& root = pdf.Define(1, "1 0 obj << /Kids [2 0 R 3 0 R] /Self 1 0 R >> endobj");
    Indirect& kid = pdf.Define(2, "2 0 obj << /Parent 1 0 R >> endobj");
    Indirect& number = pdf.Define(3, "3 0 obj 7 endobj");
    Indirect& free_entry = pdf.AddEntry(4, 0, Indirect::e_free);
    pdf.Open();
    // Each entry is loaded first, since one that was never loaded would pass the checks for an
    // unloaded state without the walk doing anything.
    root.GetRefObj();
    kid.GetRefObj();
    number.GetRefObj();
    free_entry.GetRefObj();
    root.PutCopy("Free", free_entry);
    // PutCopy() edited the root, and an edited entry is not unloaded. Without this line the root
    // would stay loaded.
    root.ClearDirty();

    std::set<Obj*> visited;
    UnloadObjGraph(&root, visited);
    EXPECT_FALSE(root.IsLoaded());
    EXPECT_FALSE(kid.IsLoaded());
    // A simple value reached through an indirect object stays; a free entry is not entered.
    EXPECT_TRUE(number.IsLoaded());
    EXPECT_TRUE(free_entry.IsLoaded());
}

TEST(IndirectTest, UnloadUnchangedObjectsKeepsEditsAndTheMarkedEntries) {
    TestPDF pdf;
    Indirect& kept = pdf.Define(1, "1 0 obj << /Kept true >> endobj");
    Indirect& read_later = pdf.Define(2, "2 0 obj << /Later true >> endobj");
    Indirect& edited = pdf.Define(3, "3 0 obj << /Edited true >> endobj");
    pdf.Open();
    kept.GetRefObj();
    // A snapshot of the loaded state, indexed by object number, taken while object 1 is the only
    // one that has been read.
    const std::vector<bool> loaded = pdf.Impl().LoadedObjects();
    ASSERT_EQ(4u, loaded.size());
    // Four slots for the numbers 0 to 3. The true at index 1 is object 1; the slot for entry 0 is
    // false.
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), loaded);
    read_later.GetRefObj();
    edited.PutNumber("Value", 5);

    // Object 1 stays because the snapshot marks it, object 2 goes because it was loaded
    // afterwards, and object 3 stays because it was edited, although the snapshot has false for
    // it.
    pdf.Impl().UnloadUnchangedObjects(&loaded);
    EXPECT_TRUE(kept.IsLoaded());
    EXPECT_FALSE(read_later.IsLoaded());
    ASSERT_TRUE(edited.IsLoaded());
    EXPECT_EQ(5, edited.FindObj(Name("Value"))->GetNumber());
    // Read again on the next use.
    EXPECT_TRUE(read_later.FindObj(Name("Later"))->GetBool());

    // Without a snapshot no entry is spared for having been loaded earlier, so object 1 goes too;
    // the edit alone still protects object 3.
    pdf.Impl().UnloadUnchangedObjects();
    EXPECT_FALSE(kept.IsLoaded());
    EXPECT_FALSE(read_later.IsLoaded());
    EXPECT_TRUE(edited.IsLoaded());
}

TEST(IndirectTest, UnloadObjGraphIsBoundedInDepth) {
    TestPDF pdf;
    Indirect* entry = pdf.Impl().AddObj(new Array());
    Obj* inner = entry;
    // PushBackArray() returns the new inner array, so each turn goes one level deeper. With the
    // entry's own array this makes gl_max_levels + 1 nested arrays, enough for the walk to raise.
    for (int i = 0; i < gl_max_levels; ++i) {
        inner = inner->PushBackArray();
    }
    std::set<Obj*> visited;
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { UnloadObjGraph(entry, visited); }).GetMessage());
}

TEST(IndirectTest, UnloadIndirectLengthReadsTheLengthAgain) {
    TestPDF pdf;
    Indirect& stream = pdf.Define(1, "1 0 obj << /Length 2 0 R >>stream\nabc\nendstream endobj");
    Indirect& length = pdf.Define(2, "2 0 obj 3 endobj");
    pdf.Open();
    ASSERT_TRUE(stream.IsStream());
    EXPECT_EQ(3u, stream.GetRawStreamLength());
    // The length of the stream stands in object 2, so working with the stream loaded that object
    // as a side effect.
    EXPECT_TRUE(length.IsLoaded());
    // The entry is not itself a Stream; the cast is valid for the direct object it holds, whose
    // type was asserted above. The call drops the length's value and leaves the stream loaded.
    static_cast<Stream*>(stream.GetRefObj())->UnloadIndirectLength();
    EXPECT_FALSE(length.IsLoaded());
    EXPECT_TRUE(stream.IsLoaded());
}

TEST(IndirectTest, TakeValueBindsOrOnlyStores) {
    TestPDF pdf;
    Indirect& entry = pdf.AddEntry(3, 0);
    std::unique_ptr<Obj> holder = std::make_unique<Dict>();
    // The raw address is kept because TakeValue() empties the holder as it takes ownership.
    Obj* dict = holder.get();
    entry.TakeValue(holder, true);
    EXPECT_EQ(nullptr, holder);
    EXPECT_EQ(dict, entry.GetDirectObj(false));
    // With true the value is bound to the entry and names it as its indirect object.
    EXPECT_EQ(&entry, dict->GetIndirectObj());
}

// The dummy page takes the number just past the table: adding entry 4 gives the numbers 0 to 4, so
// the page becomes 5. It counts as modified for as long as it lives and leaves the set when it is
// destroyed.
TEST(IndirectTest, ADummyPageStandsAfterTheTable) {
    TestPDF pdf;
    pdf.AddEntry(4, 0);
    XRefTable& table = pdf.Impl().GetXRef();
    {
        DummyPage page(pdf.Impl());
        EXPECT_EQ(5u, page.GetObjNum());
        EXPECT_TRUE(page.IsFree() && page.IsDirty() && page.IsChanged() && page.IsDummyPage());
        EXPECT_EQ(1u, table.GetModifiedCount());
        // The page is dirty from the start and refuses any further mark, and by this refusal a
        // change to it is detected.
        EXPECT_STREQ("SetDirty() can't be invoked on Obj of this type.",
                     CaughtException([&] { page.SetDirty(true, nullptr); }).GetMessage());
    }
    EXPECT_EQ(0u, table.GetModifiedCount());
}

// The values the dummy page's dictionary, its resources and their ProcSet array hold, by
// address (none of them is read, so a freed one does no harm here).
std::vector<const Obj*> HeldValues(Obj& page) {
    std::vector<const Obj*> held;
    Obj* const resources = page.FindObj(Name("Resources"));
    Obj* const proc_set = resources->FindObj(Name("ProcSet"));
    // Both dictionaries are walked in the same way; the elements of the array follow below. The
    // order is fixed, so two lists can be compared as a whole.
    for (Obj* dict : {&page, resources}) {
        for (DictIterator it = dict->DictBegin(); it != dict->DictEnd(); it.Next()) {
            held.push_back(it.Value());
        }
    }
    for (std::uint32_t i = 0; i < proc_set->Size(); ++i) {
        held.push_back(proc_set->GetAt(i));
    }
    return held;
}

TEST(IndirectTest, AChangeADummyPageRefusesLeavesItAsItWas) {
    // A change the dummy page refuses is not made: made, it would leave in the page a value
    // that the caller's holder frees as the change raises.
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda without captures converts to. The second
        // argument serves the case that stores a reference; the others ignore it.
        void (*change)(Obj& page, Obj& stream);
    };
    const Case cases[] = {
        {"a new array", [](Obj& page, Obj&) { page.PutArray("Contents"); }},
        {"a reference", [](Obj& page, Obj& stream) { page.Put(Name("Contents"), &stream); }},
        {"a new dictionary in a direct child",
         [](Obj& page, Obj&) { page.FindObj(Name("Resources"))->PutDict("ExtGState"); }},
        {"a name appended to an array",
         [](Obj& page, Obj&) {
             page.FindObj(Name("Resources"))->FindObj(Name("ProcSet"))->PushBackName("X", 1);
         }},
        {"an array element replaced",
         [](Obj& page, Obj&) {
             auto name = std::make_unique<Name>("X");
             page.FindObj(Name("Resources"))->FindObj(Name("ProcSet"))->Replace(0, name.get());
             // Reached only if Replace() did not raise. When it raises, the unique_ptr frees the
             // name, which is why the array must not have stored it by then.
             name.release();
         }},
        {"an entry replaced",
         [](Obj& page, Obj&) {
             auto name = std::make_unique<Name>("X");
             page.Replace(page.Find(Name("Type")), name.get());
             // The same ownership rule as for the array element: the name is given up only after
             // the change went through.
             name.release();
         }},
        {"an entry erased", [](Obj& page, Obj&) { page.Erase(Name("MediaBox")); }},
        {"an element erased",
         [](Obj& page, Obj&) {
             page.FindObj(Name("Resources"))->FindObj(Name("ProcSet"))->EraseAt(0);
         }},
        {"an entry renamed", [](Obj& page, Obj&) { page.Rename("MediaBox", "CropBox"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that a change wrongly made by one case cannot disturb
        // the next.
        TestPDF pdf;
        Obj& page = pdf.Impl().GetDummyPage();
        Indirect* const stream = pdf.Impl().AddObj(new Dict());
        const std::vector<const Obj*> before = HeldValues(page);
        EXPECT_STREQ("SetDirty() can't be invoked on Obj of this type.",
                     CaughtException([&] { c.change(page, *stream); }).GetMessage());
        // Asserted, because lists that differ may mean that the page holds a freed value, and the
        // lookup below would then read it.
        ASSERT_EQ(before, HeldValues(page));
        // The lists hold values and no keys, so a rename might not show in them; looking the entry
        // up by its old key does show it.
        EXPECT_TRUE(page.FindObj(Name("MediaBox"))->IsArray());
    }
}

TEST(IndirectTest, ContainersOfADocumentHoldItsSharedNull) {
    TestPDF pdf;
    Indirect* entry = pdf.Impl().AddObj(new Dict());
    entry->PutNull("N");
    // The array is nested in the dictionary, so it has to find the document through its parents to
    // get the shared null.
    Array* array = entry->PutArray("A");
    array->PushBackNull();
    Null* shared = pdf.Impl().GetSharedNull();
    EXPECT_EQ(shared, entry->Get(Name("N")).Value());
    EXPECT_EQ(shared, array->GetAt(0));
    // A dictionary outside any document has no shared null to take, so it stores a different
    // object.
    Dict loose;
    loose.PutNull("N");
    EXPECT_NE(shared, loose.Get(Name("N")).Value());
}

TEST(IndirectTest, TheLoadingLockHoldsTheMutexOnceASecondThreadRan) {
    // Runs and ends a second thread first, to meet the condition under which the lock really takes
    // the mutex.
    std::thread([] {}).join();
    std::recursive_mutex mutex;
    // Asks from another thread because the mutex is recursive: try_lock() on the thread that holds
    // it would succeed and prove nothing.
    const auto taken_elsewhere = [&mutex] {
        bool taken = false;
        std::thread([&] {
            taken = mutex.try_lock();
            if (taken) {
                mutex.unlock();
            }
        }).join();
        return taken;
    };
    {
        const LoadingLock outer(mutex);
        // Taken a second time by the same thread, which a recursive mutex allows, and this time
        // through a pointer instead of a reference.
        const LoadingLock inner(&mutex);
        EXPECT_FALSE(taken_elsewhere());
    }
    EXPECT_TRUE(taken_elsewhere());
    // A null pointer is accepted, so a caller without a mutex needs no separate path.
    const LoadingLock none(nullptr);
}

TEST(IndirectTest, LockDocumentWithRetriesTakesTheExclusiveLock) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    struct CountingFollowUp : iDocLockFollowUp {
        void FollowUp() override { ++m_runs; }
        int m_runs = 0;
    } follow_up;
    {
        DocLockGuard guard = LockDocumentWithRetries(pdf.Doc(), nullptr);
        EXPECT_TRUE(guard.m_locked && guard.m_exclusive);
        EXPECT_EQ(1, impl.GetExclusiveLockDepth());
        // The follow-up is set while the lock is held and has run once by the time the guard is
        // gone.
        guard.m_follow_up = &follow_up;
        guard.m_run_follow_up = true;
    }
    EXPECT_EQ(0, impl.GetExclusiveLockDepth());
    EXPECT_EQ(1, follow_up.m_runs);

    // Held by another thread: the retries go on until the work is cancelled.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // A shared lock held on another thread is enough to keep this thread from getting the
    // exclusive one.
    std::thread holder([&] {
        DocLockGuard guard;
        DocImpl::LockGuardShared(guard, &impl);
        held = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    // Waits until the other thread has its lock; otherwise this thread could lock first and the
    // attempt below would not be refused.
    while (!held) {
        std::this_thread::yield();
    }
    int checks = 0;
    // The callback answers true at its third call: two attempts go on, the third check cancels.
    // The guard then comes back unlocked, and the lock depth stays 0.
    DocLockGuard refused = LockDocumentWithRetries(pdf.Doc(), [&] { return ++checks == 3; });
    EXPECT_FALSE(refused.m_locked);
    EXPECT_EQ(3, checks);
    EXPECT_EQ(0, impl.GetExclusiveLockDepth());
    // Must come before join(), since the holder spins until it sees this flag.
    release = true;
    holder.join();
}

}  // namespace
}  // namespace SDF
}  // namespace qel
