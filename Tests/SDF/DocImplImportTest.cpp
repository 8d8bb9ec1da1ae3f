/*
 * Checks how object graphs are copied between documents, and within one, by DocImpl's ImportObj,
 * ImportObjs and ImportObjHelper and by the cloners beneath them. A typical test builds
 * dictionaries in a source document, imports one or more roots into the target and compares the
 * result by pointer identity, values and offset fields. A cloner remembers which copy belongs to
 * which source object, so tests ask it for copies after the import. Skip sets, skip maps and
 * release marks are handed over by address and have to stay alive while the cloner uses them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::ReadAll;
using testing::TestPDF;

// A null result means either that the key is missing or that its value is null. Where the two must
// be told apart, use StoredEntry.
Obj* Entry(Obj* dict, const char* key) {
    return dict->FindObj(Name(key));
}

// The value stored under `key`, a null value too (which lookups treat as absent).
Obj* StoredEntry(Obj* dict, const char* key) {
    // Walking the entries avoids the key lookup, so a key that is present with a null value still
    // gives its value object.
    for (DictIterator pos = dict->DictBegin(); pos.HasNext(); pos.Next()) {
        if (std::string(pos.Key()->GetName()) == key) {
            return pos.Value();
        }
    }
    return nullptr;
}

// Turns the outcome of an action into text, so that a table of cases can compare it with one
// EXPECT_EQ. Only Common::Exception is caught; another exception type goes on to the test
// framework.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    // Differs from the expected messages, so an action that wrongly succeeds fails the comparison
    // with a readable text.
    return "(no exception)";
}

// GoogleTest makes a new fixture for each test, so object numbers, loaded states and imports do
// not carry over from one test to the next.
class ImportObjTest : public ::testing::Test {
protected:
    // Objects made here live in memory only: the source has no input file unless a test calls Open
    // on it.
    Indirect* NewSource() { return m_source.Impl().AddObj(new Dict()); }
    DocImpl& Target() { return m_target.Impl(); }

    // Both documents outlive the locals of a test body, so a cloner declared there is destroyed
    // before the documents it refers to.
    TestPDF m_source;
    TestPDF m_target;
};

// The shared object is reached by three paths (X, Y and B's List) and a and b point at each other.
// A copier that did not look up earlier copies would duplicate the first and never finish on the
// second.
TEST_F(ImportObjTest, SharedReferencesAndCyclesStaySharedAndCyclic) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    Indirect* shared = NewSource();
    a->Put(Name("X"), shared);
    a->Put(Name("Y"), shared);
    a->Put(Name("B"), b);
    b->Put(Name("Back"), a);
    b->PutArray("List")->PushBack(shared);
    shared->PutNumber("Value", 7);

    Indirect* a_copy = Target().ImportObj(a);
    ASSERT_NE(a_copy, nullptr);
    EXPECT_EQ(a_copy->GetDoc(), &m_target.Doc());
    Obj* x = Entry(a_copy, "X");
    ASSERT_TRUE(x->IsIndirect());
    // The value must be a new object of the target, not a reference back into the source.
    EXPECT_NE(x, shared);
    EXPECT_EQ(Entry(a_copy, "Y"), x);
    Obj* b_copy = Entry(a_copy, "B");
    EXPECT_EQ(Entry(b_copy, "Back"), a_copy);
    // The third path runs through a direct array, so references inside direct containers must find
    // the same copy as dictionary entries do.
    EXPECT_EQ(Entry(b_copy, "List")->GetAt(0), x);
    EXPECT_EQ(Entry(x, "Value")->GetNumber(), 7);
    // Nothing is left on the pending list: every copy's offset field is back to 0.
    EXPECT_EQ(x->GetOffset(), 0u);
    EXPECT_EQ(b_copy->GetOffset(), 0u);
}

// A skipped reference is removed together with its place: the array closes up and the dictionary
// loses the key, with no null left in the array.
TEST_F(ImportObjTest, SkippedObjectsDropOutOfArraysAndDictionaries) {
    Indirect* root = NewSource();
    Indirect* keep = NewSource();
    Indirect* skip = NewSource();
    Obj* array = root->PutArray("Kids");
    array->PushBack(skip);
    array->PushBack(keep);
    // A direct value behind the references shows that later elements move up rather than keep
    // their index.
    array->PushBackNumber(3);
    root->Put(Name("Parent"), skip);
    root->Put(Name("Other"), keep);

    const ObjSet skip_set{skip};
    const std::vector<Obj*> copies = Target().ImportObjs({root}, &skip_set);
    ASSERT_EQ(copies.size(), 1u);
    Obj* kids = Entry(copies[0], "Kids");
    // Three elements less the skipped one: keep moves from index 1 to 0 and the number 3 from
    // index 2 to 1.
    ASSERT_EQ(kids->Size(), 2u);
    EXPECT_EQ(kids->GetAt(0), Entry(copies[0], "Other"));
    EXPECT_EQ(kids->GetAt(1)->GetNumber(), 3);
    EXPECT_EQ(Entry(copies[0], "Parent"), nullptr);
}

// Unlike a skipped object of a foreign source, one that already belongs to the target can still be
// referred to, so the entry is kept and points at the original.
TEST_F(ImportObjTest, SkippedObjectOfTheTargetStaysAReferenceToItself) {
    // Copying within one document: the page an annotation points at is not copied again.
    Indirect* page = m_target.Impl().AddObj(new Dict());
    Indirect* annot = m_target.Impl().AddObj(new Dict());
    annot->Put(Name("P"), page);
    Obj* annots = m_target.Doc().CreateIndirectArray();
    annots->PushBack(annot);

    const ObjSet pages{page};
    // The target is source and destination at once here, since annots was created in it.
    const std::vector<Obj*> copies = Target().ImportObjs({annots}, &pages);
    ASSERT_EQ(copies.size(), 1u);
    Obj* annot_copy = copies[0]->GetAt(0);
    // Being in the target already does not by itself prevent a copy; only membership in the skip
    // set does.
    EXPECT_NE(annot_copy, annot);
    EXPECT_EQ(Entry(annot_copy, "P"), page);
}

// The parent is referred to from both the page and the annotation, but the map pairs it with the
// page alone. One import thus shows the same object being left out in one container and copied in
// another.
TEST_F(ImportObjTest, MapSkipsPerContainerAndEverywhere) {
    Indirect* page = NewSource();
    Indirect* parent = NewSource();
    Indirect* other_page = NewSource();
    Indirect* annot = NewSource();
    page->Put(Name("Parent"), parent);
    // The annotation hangs in a direct array of the page. When its own entries are copied the
    // container is the annotation, so the page's pair does not apply to them.
    page->PutArray("Annots")->PushBack(annot);
    annot->Put(Name("Parent"), parent);
    annot->Put(Name("Dest"), other_page);

    // The page is keyed by its indirect object; the array by its own identity.
    const ObjSkipMap skip_map{{page, {parent}}};
    const ObjSet skip_set{other_page};
    ImportObjClonerMap cloner(&Target());
    cloner.SetSkipMap(&skip_map);
    cloner.SetSkipSet(&skip_set);
    const std::vector<Obj*> copies = Target().ImportObjHelper({page}, cloner, &m_source.Doc());
    // Clearing the pointers leaves the record of copies untouched, so the GetImportedObj calls
    // below still answer.
    cloner.SetSkipMap(nullptr);
    cloner.SetSkipSet(nullptr);

    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Entry(copies[0], "Parent"), nullptr);
    Obj* annot_copy = Entry(copies[0], "Annots")->GetAt(0);
    // Reached from the annotation, the parent is copied; the other page is skipped everywhere.
    EXPECT_EQ(Entry(annot_copy, "Parent"), cloner.GetImportedObj(parent));
    EXPECT_NE(cloner.GetImportedObj(parent), nullptr);
    EXPECT_EQ(Entry(annot_copy, "Dest"), nullptr);
    EXPECT_EQ(cloner.GetImportedObj(other_page), nullptr);
    EXPECT_EQ(cloner.GetImportedObj(page), copies[0]);
    // A value that took no part in the import has no copy, and asking for it gives null rather
    // than an error.
    Number direct(1);
    EXPECT_EQ(cloner.GetImportedObj(&direct), nullptr);
}

// Calls IsSkipped directly, without importing, so each rule is checked apart from the copying that
// relies on it.
TEST_F(ImportObjTest, SkipTestOfEachKindAsksItsSets) {
    Indirect* page = NewSource();
    Indirect* parent = NewSource();
    Indirect* other_page = NewSource();
    Obj* annots = page->PutArray("Annots");
    const ObjSet skip_set{other_page};
    const ObjSkipMap skip_map{{page, {parent}}};
    ImportObjClonerSet set_cloner(&Target(), &skip_set);
    ImportObjClonerSet no_set_cloner(&Target());
    ImportObjClonerMap map_cloner(&Target());
    map_cloner.SetSkipMap(&skip_map);
    map_cloner.SetSkipSet(&skip_set);
    // Has the pairs but no global set, so a hit can only come from a pair.
    ImportObjClonerMap pairs_only_cloner(&Target());
    pairs_only_cloner.SetSkipMap(&skip_map);

    // A null parent stands for an object at the top level of the import, which has no container.
    struct Case {
        const ImportObjClonerBase* cloner;
        const Obj* parent;
        const Obj* obj;
        bool skipped;
    };
    const Case cases[] = {
        // A set cloner skips its set's objects from any container, the top level included.
        {&set_cloner, nullptr, other_page, true},
        {&set_cloner, annots, other_page, true},
        {&set_cloner, page, parent, false},
        {&no_set_cloner, page, other_page, false},
        // A map cloner skips a pair's object from that container only (also from the
        // container's direct value), and its global set's objects everywhere.
        {&pairs_only_cloner, page, parent, true},
        {&pairs_only_cloner, page->GetDirectObj(true), parent, true},
        {&pairs_only_cloner, annots, parent, false},
        {&pairs_only_cloner, nullptr, parent, false},
        {&pairs_only_cloner, page, other_page, false},
        {&map_cloner, annots, other_page, true},
        {&map_cloner, nullptr, other_page, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].skipped, cases[i].cloner->IsSkipped(cases[i].parent, cases[i].obj))
            << "case " << i;
    }
}

// Both streams claim to be object streams, but only the second has the First entry that such a
// stream requires. The copy of the first loses its Type, so it no longer passes for an object
// stream; the second keeps it.
TEST_F(ImportObjTest, StreamsKeepTheirBytesButNotLengthOrABrokenObjStmType) {
    // Plain text, not valid Flate data although the Filter entry says so. The copy must therefore
    // carry the bytes over undecoded, and the test reads them back raw.
    const std::string data = "raw bytes";
    Obj* stream = m_source.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    stream->PutName("Type", "ObjStm");
    stream->PutNumber("N", 1);
    stream->PutName("Filter", "FlateDecode");
    Obj* with_first = m_source.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    with_first->PutName("Type", "ObjStm");
    with_first->PutNumber("N", 1);
    with_first->PutNumber("First", 0);
    Indirect* holder = NewSource();
    holder->Put(Name("S"), stream);
    holder->Put(Name("T"), with_first);

    Indirect* copy = Target().ImportObj(holder);
    Obj* stream_copy = Entry(copy, "S");
    ASSERT_TRUE(stream_copy->IsStream());
    EXPECT_EQ(Entry(stream_copy, "Type"), nullptr);
    EXPECT_STREQ(Entry(stream_copy, "Filter")->GetName(), "FlateDecode");
    std::unique_ptr<Filters::Filter> raw = stream_copy->GetRawStream(false);
    EXPECT_EQ(ReadAll(*raw), data);
    EXPECT_STREQ(Entry(Entry(copy, "T"), "Type")->GetName(), "ObjStm");
    // A stream imported from the list directly.
    const std::vector<Obj*> copies = Target().ImportObjs({stream}, nullptr);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->IsStream());
    EXPECT_EQ(copies[0]->GetOffset(), 0u);
}

// Copies of a file's streams must stay readable once the source document is released and its path
// names other content.
TEST_F(ImportObjTest, StreamsOfAFileAreReadWhereTheyLieAfterTheirDocumentAndFileAreGone) {
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("sheafmill-import-shared-data.pdf");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the document opens it. Object 5 declares a length of 99 for 3 bytes of data.
    std::ofstream(path, std::ios::binary) << TestSupport::MakePdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
         {3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"},
         {4, "<< /Length 5 >>stream\nhello\nendstream"},
         {5, "<< /Length 99 /Filter /FlateDecode >>stream\nabc\nendstream"}},
        "/Root 1 0 R");
    RefCountedPtr<SDFLinarDoc> source = SDFLinarDoc::CreateFromPath(UString(StringRef(path)));
    const std::vector<Obj*> copies =
        Target().ImportObjs({source->GetImpl()->GetObj(4), source->GetImpl()->GetObj(5)}, nullptr);
    // Gives up this test's reference to the source, so the copies cannot count on it to keep the
    // data reachable.
    source.Reset();
    // The path names a new file now: the copies read the file they were taken from.
    std::remove(path.c_str());
    // The replacement consists of x characters only, so a copy that reopened the path would yield
    // those instead of the stream's text.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0]->IsNewStream());
    EXPECT_EQ(ReadAll(*copies[0]->GetRawStream(false)), "hello");
    EXPECT_EQ(Entry(copies[0], "Length")->GetNumber(), 5);
    // A wrong length is repaired as a copy of the bytes would have it.
    EXPECT_EQ(ReadAll(*copies[1]->GetRawStream(false)), "abc");
    EXPECT_EQ(Entry(copies[1], "Length")->GetNumber(), 3);
    EXPECT_STREQ(Entry(copies[1], "Filter")->GetName(), "FlateDecode");

    // Written out, a copy's data are its own; a copy of a copy reads them where they lie too.
    TestPDF third;
    // The source of this import is itself a copy, and the path it first came from has already been
    // replaced.
    const std::vector<Obj*> again = third.Impl().ImportObjs({copies[0]}, nullptr);
    ASSERT_EQ(again.size(), 1u);
    std::remove(path.c_str());
    EXPECT_EQ(ReadAll(*again[0]->GetRawStream(false)), "hello");
}

// One unreadable stream must not stop the import: its place is taken by an indirect null, the
// other entries are copied and a single warning is recorded.
TEST_F(ImportObjTest, StreamWhoseDataCannotBeReadBecomesANullWithAWarning) {
    Indirect& stream = m_source.Define(1, "1 0 obj << /Length 4 >>stream\nabcd\nendstream endobj");
    m_source.Open();
    // Loads the stream's dictionary while the file is still attached. Without this step the later
    // failure would concern the object's definition and not its data.
    ASSERT_TRUE(stream.GetDirectObj(true)->IsStream());
    Indirect* holder = NewSource();
    holder->Put(Name("S"), &stream);
    holder->PutNumber("Kept", 1);
    // Detaches the file: the stream object stays loaded, but its bytes can no longer be read.
    m_source.Impl().AttachInputFilter(nullptr);

    TestSupport::WarningRecorder recorder;
    Indirect* copy = Target().ImportObj(holder);
    // Entry would give null for this value, so the stored value is fetched by walking the
    // dictionary.
    Obj* stream_copy = StoredEntry(copy, "S");
    ASSERT_NE(stream_copy, nullptr);
    EXPECT_TRUE(stream_copy->IsIndirect());
    EXPECT_TRUE(stream_copy->GetDirectObj(true)->IsNull());
    EXPECT_EQ(Entry(copy, "Kept")->GetNumber(), 1);
    ASSERT_EQ(recorder.Get().size(), 1u);
    EXPECT_EQ(recorder.Get()[0].function, "Import");
    EXPECT_NE(recorder.Get()[0].message.find("Document is not attached to a file"),
              std::string::npos);
}

TEST_F(ImportObjTest, FreeObjectsBecomeIndirectNullsAndPlainValuesNewObjects) {
    // Object number 5 enlarges the table to six entries; the entry is marked free and has no value
    // loaded.
    Indirect& free = m_source.AddEntry(5, 0, Indirect::e_free);
    Indirect* holder = NewSource();
    holder->Put(Name("Gone"), &free);
    Indirect* copy = Target().ImportObj(holder);
    Obj* gone = StoredEntry(copy, "Gone");
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(gone->IsIndirect());
    EXPECT_NE(gone, &free);
    EXPECT_TRUE(gone->GetDirectObj(true)->IsNull());

    // An indirect object need not be a container: a bare number gets an indirect copy as well.
    Indirect* number = m_source.Impl().AddObj(new Number(42));
    Name name("Direct");
    const std::vector<Obj*> copies = Target().ImportObjs({number, holder}, nullptr);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0]->IsIndirect());
    EXPECT_EQ(copies[0]->GetNumber(), 42);
    // The name belongs to no document. ImportObj accepts such a value and wraps its copy in a new
    // indirect object, whereas ImportObjs rejects it, as ImportListErrors shows.
    Indirect* name_copy = Target().ImportObj(&name);
    EXPECT_STREQ(name_copy->GetName(), "Direct");
}

// With false as the second argument references are not followed. The key stays with a null value,
// unlike a skipped object, whose key disappears.
TEST_F(ImportObjTest, ShallowCopyReplacesReferencesByNull) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    a->Put(Name("B"), b);
    a->PutDict("Inner")->PutNumber("N", 2);
    Indirect* copy = m_target.Doc().ImportObj(a, false);
    ASSERT_NE(StoredEntry(copy, "B"), nullptr);
    EXPECT_TRUE(StoredEntry(copy, "B")->IsNull());
    // Direct values are part of the object itself, so a shallow copy still includes them at depth.
    EXPECT_EQ(Entry(Entry(copy, "Inner"), "N")->GetNumber(), 2);
}

TEST_F(ImportObjTest, ImportListErrors) {
    Indirect* mine = NewSource();
    Indirect* theirs = m_target.Impl().AddObj(new Dict());
    // Built on the stack and added to no document, which is what the "no document" case needs.
    Dict direct;
    const ObjSet skip_set{mine};
    Indirect* direct_holder = NewSource();
    // A direct dictionary can be listed and skipped too. It goes through ImportObjHelper because
    // that takes a ready cloner and the source document as arguments.
    Obj* skipped_direct = direct_holder->PutDict("D");
    const ObjSet direct_skip{skipped_direct};
    ImportObjClonerSet direct_cloner(&Target(), &direct_skip);

    // The actions capture locals by reference and are run in the loop below, while those locals
    // still exist.
    const struct {
        const char* name;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"null element",
         [&] {
             Target().ImportObjs({nullptr, mine}, nullptr);
         },
         "A NULL pointer encountered in the object import list"},
        {"null last element",
         [&] {
             // A valid object comes first, so the check has to cover the whole list and not just
             // its first element.
             Target().ImportObjs({mine, nullptr}, nullptr);
         },
         "A NULL pointer encountered in the object import list"},
        {"no document", [&] { Target().ImportObjs({&direct}, nullptr); },
         "An import object does not belong to a document"},
        {"two documents",
         [&] {
             // The two objects come from different documents, the target and the source, and
             // either would be acceptable alone.
             Target().ImportObjs({theirs, mine}, nullptr);
         },
         "All import objects must belong to the same source document"},
        {"skipped indirect", [&] { Target().ImportObjs({mine}, &skip_set); },
         "Obj is in both Import list and Skip list - cannot proceed."},
        {"skipped direct",
         [&] { Target().ImportObjHelper({skipped_direct}, direct_cloner, &m_source.Doc()); },
         "Obj is in both Import list and Skip list - cannot proceed."},
        {"null object", [&] { Target().ImportObj(nullptr); }, "A NULL pointer can't be imported"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.action), c.message) << c.name;
    }
    // An empty list is no error: it gives an empty result although there is no source document to
    // derive from it.
    EXPECT_TRUE(Target().ImportObjs({}, nullptr).empty());
}

// Copies waiting for their contents are linked through their offset fields. When an import throws,
// those links must be undone, or a leftover value would later be taken for a real offset or
// pending entry.
TEST_F(ImportObjTest, FailedCopyLeavesNoPendingObjects) {
    // Direct arrays nested beyond the limit, behind two references copied first.
    Indirect* holder = NewSource();
    Indirect* first = NewSource();
    Indirect* sibling = NewSource();
    holder->Put(Name("A"), first);
    holder->Put(Name("B"), sibling);
    Obj* nested = holder->PutArray("Z");
    for (int i = 0; i < 1100; ++i) {
        // Each pass puts an empty array into the previous one and moves into it, giving 1100
        // further levels below Z.
        nested = nested->PushBackArray();
    }
    ImportObjClonerSet cloner(&Target());
    EXPECT_THROW(Target().ImportObjHelper({holder}, cloner, &m_source.Doc()), Common::Exception);
    // The sibling had its copy made before the nesting error, so there is a copy whose offset
    // field can be checked.
    ASSERT_NE(cloner.GetImportedObj(sibling), nullptr);
    EXPECT_EQ(cloner.GetImportedObj(sibling)->GetOffset(), 0u);
    EXPECT_EQ(cloner.GetImportedObj(first)->GetOffset(), 0u);
    EXPECT_EQ(cloner.GetImportedObj(holder)->GetOffset(), 0u);
    // The cloner goes on with the next import.
    const std::vector<Obj*> copies =
        Target().ImportObjHelper({NewSource()}, cloner, &m_source.Doc());
    // The failure leaves the cloner usable: a fresh object is imported through the same one.
    EXPECT_EQ(copies.size(), 1u);
}

TEST_F(ImportObjTest, SourceRelease) {
    // What the copy alone read of a file's objects is given back; what was loaded before, what
    // was edited and what the caller marks stays, and every value reads as before.
    Indirect& root = m_source.Define(1, "1 0 obj << /A 2 0 R /B 3 0 R /S 4 0 R /E 5 0 R >> endobj");
    // Objects 2 and 3 refer to each other, so releasing one while the other is still to be copied
    // must not lose either link.
    m_source.Define(2, "2 0 obj << /V 5 /C 3 0 R >> endobj");
    m_source.Define(3, "3 0 obj [1 2 0 R] endobj");
    m_source.Define(4, "4 0 obj << /Length 5 >>stream\nhello\nendstream endobj");
    Indirect& edited = m_source.Define(5, "5 0 obj << /W 1 >> endobj");
    m_source.Open();
    // Loads object 1 before the list of loaded objects is taken, which is why it has to remain
    // loaded afterwards.
    ASSERT_TRUE(root.GetDirectObj(true)->IsDict());
    // Changes W from 1 to 2 in memory only. The file still says 1, so dropping this object and
    // reading it again would lose the edit.
    edited.PutNumber("W", 2);
    // Taken after objects 1 and 5 were loaded and before the import, so that what the copy itself
    // loads can be told apart.
    const std::vector<bool> kept = m_source.Impl().LoadedObjects();

    ImportObjClonerSet cloner(&Target());
    cloner.SetSourceRelease(&m_source.Impl(), &kept);
    const std::vector<Obj*> copies = Target().ImportObjHelper({&root}, cloner, &m_source.Doc());
    cloner.SetSourceRelease(nullptr, nullptr);
    ASSERT_EQ(copies.size(), 1u);
    DocImpl& source = m_source.Impl();
    EXPECT_TRUE(root.IsLoaded());
    EXPECT_TRUE(edited.IsLoaded());
    // Asking the table for an entry does not load it, so these checks see the state that the
    // import left behind.
    EXPECT_FALSE(source.GetObj(2)->IsLoaded());
    EXPECT_FALSE(source.GetObj(3)->IsLoaded());
    EXPECT_FALSE(source.GetObj(4)->IsLoaded());

    Obj* copy = copies[0];
    EXPECT_EQ(Entry(Entry(copy, "A"), "V")->GetNumber(), 5);
    EXPECT_EQ(Entry(Entry(copy, "A"), "C"), Entry(copy, "B"));
    EXPECT_EQ(Entry(copy, "B")->GetAt(1), Entry(copy, "A"));
    // The data must be readable from the copy although the source's stream object has been
    // released.
    EXPECT_EQ(ReadAll(*Entry(copy, "S")->GetRawStream(false)), "hello");
    EXPECT_EQ(Entry(Entry(copy, "E"), "W")->GetNumber(), 2);
    // Read again, the source's objects are what they were.
    EXPECT_EQ(Entry(source.GetObj(2), "V")->GetNumber(), 5);
    // Release drops the loaded value, not the table entry, so a reference parsed anew leads to the
    // same Indirect and can be compared by pointer.
    EXPECT_EQ(source.GetObj(3)->GetAt(1), source.GetObj(2));
    EXPECT_EQ(ReadAll(*source.GetObj(4)->GetRawStream(false)), "hello");
    // A second copy of the source reads them again and gets the same values.
    TestPDF second;
    const std::vector<Obj*> again = second.Impl().ImportObjs({&root}, nullptr);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(Entry(Entry(again[0], "A"), "V")->GetNumber(), 5);
    EXPECT_EQ(ReadAll(*Entry(again[0], "S")->GetRawStream(false)), "hello");
}

// An object that was never in a file cannot be read again, so releasing it would destroy its
// value.
TEST_F(ImportObjTest, SourceReleaseKeepsTheObjectsOfASourceWithoutFile) {
    Indirect* holder = NewSource();
    Indirect* child = NewSource();
    child->PutNumber("V", 7);
    holder->Put(Name("C"), child);
    // Clears the edited mark, so that the child is not kept merely for having been changed. What
    // is left to protect it is that the source has no file.
    child->SetDirty(false, nullptr);
    ImportObjClonerSet cloner(&Target());
    // Null marks mean that the caller names no objects to keep.
    cloner.SetSourceRelease(&m_source.Impl(), nullptr);
    const std::vector<Obj*> copies = Target().ImportObjHelper({holder}, cloner, &m_source.Doc());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(child->IsLoaded());
    EXPECT_EQ(Entry(Entry(copies[0], "C"), "V")->GetNumber(), 7);
}

// One level of recursion per reference would nest 100000 deep here and could exhaust the stack, so
// references have to be worked off from a list.
TEST_F(ImportObjTest, LongReferenceChainIsCopiedWithoutDeepRecursion) {
    constexpr std::uint32_t kLength = 100000;
    Indirect* head = NewSource();
    Indirect* last = head;
    for (std::uint32_t i = 1; i < kLength; ++i) {
        Indirect* next = NewSource();
        next->PutNumber("I", i);
        last->Put(Name("Next"), next);
        last = next;
    }
    Indirect* copy = Target().ImportObj(head);
    Obj* node = copy;
    std::uint32_t count = 1;
    // The last node has no Next entry, which ends the walk. A chain cut short in copying would end
    // it early and show up in the count.
    for (Obj* next = Entry(node, "Next"); next != nullptr; next = Entry(node, "Next")) {
        node = next;
        ++count;
    }
    EXPECT_EQ(count, kLength);
    EXPECT_EQ(Entry(node, "I")->GetNumber(), kLength - 1);
}

TEST_F(ImportObjTest, RemapObjPairsKeepsTheFirstEntryOfAKey) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    Indirect* c = NewSource();
    Indirect* holder = NewSource();
    holder->Put(Name("B"), b);
    ImportObjClonerSet cloner(&Target());
    // A null container marks holder as a top-level object. DrainPending then completes the copies
    // still waiting, so b is sure to have been reached before its copy is asked for.
    cloner.Import(nullptr, holder);
    cloner.DrainPending();
    Obj* b_copy = cloner.GetImportedObj(b);
    ASSERT_NE(b_copy, nullptr);

    // a and c have no copy: both map to the key none, and the earlier entry stays.
    const ObjPairMap source{{a, b}, {c, nullptr}};
    ObjPairMap target;
    RemapObjPairs(source, cloner, target);
    // Two source pairs collapse into one because their keys both map to null.
    ASSERT_EQ(target.size(), 1u);
    // Which pair comes first is left to the map's own order, so the test asks begin(). If that is
    // a's pair, the value is b's copy; if it is c's, the value is null.
    EXPECT_EQ(target.at(nullptr), source.begin()->second == b ? b_copy : nullptr);
}

}  // namespace
}  // namespace SDF
}  // namespace qel
