/*
 * Exercises a document's cross-reference table: lookup by number, growth, the set of modified
 * entries, adding and swapping objects, and the document services built around it, such as finding
 * the root or deciding on a full save. The table of a new TestPDF already holds entry 0, so the
 * first object added gets number 1. AddEntry and Define place an entry at a chosen number, while
 * AddObj takes the number after the last. Marking an entry with SetDirty also records it in the
 * table's modified set.
 */
#include "SDF/XRefTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/ObjMarkGuard.h"
#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::TestPDF;

// Entry 2 makes the table three places long, so 1 is an empty slot, 3 the first number past the
// end and 1000000 far beyond it. GetObj answers with a shared null entry, whereas GetEntryOrNull
// shows the gap as nullptr.
TEST(XRefTableTest, LooksUpEntriesByNumber) {
    TestPDF pdf;
    Indirect& entry = pdf.AddEntry(2, 0);
    DocImpl& impl = pdf.Impl();
    EXPECT_EQ(&entry, impl.GetObj(2));
    EXPECT_EQ(&entry, pdf.Doc().GetEntryOrNull(2));
    // An empty slot and a number at or past the size read as the shared null entry.
    for (std::uint32_t missing : {1u, 3u, 1000000u}) {
        Indirect* found = impl.GetObj(missing);
        EXPECT_EQ(impl.GetSharedNullEntry(), found) << missing;
        EXPECT_EQ(Obj::e_null, found->GetType());
        EXPECT_FALSE(found->IsFree());
    }
    EXPECT_EQ(nullptr, pdf.Doc().GetEntryOrNull(3));

    // A default-constructed document raises an error even for number 0.
    SDFDoc empty;
    EXPECT_STREQ("Corrupt PDF", CaughtException([&] { empty.GetImpl()->GetObj(0); }).GetMessage());
}

// A pending entry is reachable through its slot before it counts: the size stays 1, yet slot 1
// already points at it. Resize(4) puts the same pointer in place 1, so pointers to the entry stay
// good.
TEST(XRefTableTest, SlotsReachIntoThePendingList) {
    TestPDF pdf;
    XRefTable& table = pdf.Impl().GetXRef();
    Indirect* pending = new Indirect(&pdf.Impl(), nullptr, 10, 1, 0, Indirect::e_in_use);
    table.AppendPending(pending);
    EXPECT_EQ(1u, table.GetSize());
    ASSERT_NE(nullptr, table.GetEntrySlot(1));
    EXPECT_EQ(pending, *table.GetEntrySlot(1));
    EXPECT_EQ(nullptr, table.GetEntrySlot(2));
    table.Resize(4);
    EXPECT_EQ(4u, table.GetSize());
    EXPECT_EQ(pending, table.GetEntry(1));
    EXPECT_EQ(nullptr, table.GetEntry(3));
}

// A size of kMaxSize is allowed and one more is refused. The size is read again after the refusal
// because a failed Resize must leave the table as it was.
TEST(XRefTableTest, RefusesToGrowPastThePDFLimit) {
    TestPDF pdf;
    XRefTable& table = pdf.Impl().GetXRef();
    table.Resize(XRefTable::kMaxSize);
    EXPECT_EQ(XRefTable::kMaxSize, table.GetSize());
    const Common::Exception thrown =
        CaughtException([&] { table.Resize(XRefTable::kMaxSize + 1); });
    EXPECT_EQ("Resize", thrown.GetFunction());
    EXPECT_EQ(XRefTable::kMaxSize, table.GetSize());
    // AddObj needs one number past the end, so on a full table it meets the same limit inside
    // Resize.
    EXPECT_EQ("Resize", CaughtException([&] { pdf.Impl().AddObj(nullptr); }).GetFunction());
    table.Resize(3);
    EXPECT_EQ(3u, table.GetSize());
}

// Of 100 marked entries, clearing two leaves 98 and marking one again gives 99. ClearModified
// empties the set but leaves IsChanged true, so an empty set does not mean that nothing was
// changed.
TEST(XRefTableTest, TheModifiedSetGrowsAndClears) {
    TestPDF pdf;
    XRefTable& table = pdf.Impl().GetXRef();
    std::vector<Indirect*> entries;
    for (std::uint32_t i = 1; i <= 100; ++i) {
        entries.push_back(&pdf.AddEntry(i, 0));
        entries.back()->SetDirty(true, nullptr);
    }
    EXPECT_EQ(100u, table.GetModifiedCount());
    entries[10]->ClearDirty();
    entries[20]->ClearDirty();
    EXPECT_EQ(98u, table.GetModifiedCount());
    std::uint32_t visited = 0;
    table.ForEachModified([&](Indirect* entry) {
        EXPECT_TRUE(entry->IsDirty());
        ++visited;
    });
    EXPECT_EQ(98u, visited);
    entries[10]->SetDirty(true, nullptr);
    EXPECT_EQ(99u, table.GetModifiedCount());
    EXPECT_TRUE(table.AnyModified());
    table.ClearModified();
    EXPECT_EQ(0u, table.GetModifiedCount());
    EXPECT_FALSE(table.AnyModified());
    EXPECT_TRUE(entries[10]->IsChanged());
}

// Clear deletes entries that are still marked, so the set has to shrink with them or it would go
// on counting entries that no longer exist. Unmarking entry 5 first leaves a gap in it: 39 of 40.
TEST(XRefTableTest, ClearEmptiesTheModifiedSetAsItDeletesMarkedEntries) {
    TestPDF pdf;
    XRefTable& table = pdf.Impl().GetXRef();
    for (std::uint32_t i = 1; i <= 40; ++i) {
        pdf.AddEntry(i, 0).SetDirty(true, nullptr);
    }
    table.GetEntry(5)->ClearDirty();
    ASSERT_EQ(39u, table.GetModifiedCount());
    table.Clear();
    EXPECT_EQ(0u, table.GetSize());
    EXPECT_EQ(0u, table.GetModifiedCount());
    // The deleted entries left no record behind: entries made afterwards count from zero.
    for (std::uint32_t i = 1; i <= 3; ++i) {
        pdf.AddEntry(i, 0).SetDirty(true, nullptr);
    }
    EXPECT_EQ(3u, table.GetModifiedCount());
    std::uint32_t visited = 0;
    table.ForEachModified([&](Indirect* entry) {
        EXPECT_EQ(entry, table.GetEntry(entry->GetObjNum()));
        ++visited;
    });
    EXPECT_EQ(3u, visited);
}

// The new entry takes the number at the old end of the table, and the binding reaches nested
// values: the number inside the dictionary reports the same entry.
TEST(XRefTableTest, AddObjAppendsAndBinds) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    Dict* dict = new Dict();
    Number* number = dict->PutNumber("N", 1);
    Indirect* entry = impl.AddObj(dict);
    EXPECT_EQ(1u, entry->GetObjNum());
    EXPECT_EQ(0u, entry->GetGenNum());
    EXPECT_FALSE(entry->IsFree());
    EXPECT_TRUE(entry->IsDirty());
    EXPECT_EQ(dict, entry->GetDirectObj(false));
    EXPECT_EQ(entry, number->GetIndirectObj());
    EXPECT_EQ(1u, impl.GetXRef().GetModifiedCount());

    // An object of this document is not added again.
    EXPECT_EQ(entry, impl.AddObj(entry));
    // The number lives inside the dictionary, so AddObj returns the entry that contains it and the
    // size stays 2.
    EXPECT_EQ(entry, impl.AddObj(number));
    EXPECT_EQ(2u, impl.GetXRef().GetSize());

    TestPDF other;
    Indirect* foreign = other.Impl().AddObj(new Dict());
    EXPECT_STREQ("The object belongs to a different document",
                 CaughtException([&] { impl.AddObj(foreign); }).GetMessage());
    EXPECT_EQ(2u, impl.GetXRef().GetSize());

    // A null argument reserves a number: the entry exists with no value loaded.
    Indirect* empty = impl.AddObj(nullptr);
    EXPECT_EQ(2u, empty->GetObjNum());
    EXPECT_FALSE(empty->IsLoaded());
}

// The table ends at 8, so the new object gets 9 although 5 is free. Reusing 5 would make the
// catalog's old reference lead to the new object instead of reading as null.
TEST(XRefTableTest, AddObjNeverReusesAFreeNumber) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    Indirect& head = *impl.GetXRef().GetEntry(0);
    // Entry 0 heads the free list, and its offset field holds the number of the next free object.
    head.SetOffset(5);
    // Object 5 was deleted by an update (its next generation is 1), and a dictionary still
    // refers to it.
    Indirect& free_entry = pdf.AddEntry(5, 0, Indirect::e_free, 1);
    pdf.AddEntry(8, 0);
    Dict catalog;
    catalog.Put(Name("Outlines"), &free_entry);

    Number* number = new Number(3);
    Indirect* added = impl.AddObj(number);
    EXPECT_EQ(9u, added->GetObjNum());
    EXPECT_EQ(0u, added->GetGenNum());
    EXPECT_TRUE(added->IsDirty());
    EXPECT_EQ(number, added->GetDirectObj(false));
    EXPECT_EQ(10u, impl.AddObj(nullptr)->GetObjNum());

    // The free entry and the free list stay as they were; the reference still reads as null.
    EXPECT_EQ(&free_entry, impl.GetObj(5));
    EXPECT_TRUE(free_entry.IsFree());
    EXPECT_EQ(5u, head.GetOffset());
    EXPECT_EQ(nullptr, catalog.FindObj(Name("Outlines")));
}

// The entry refers to a null that belongs to the document. Clear must delete the entry but not
// that value, which is why the value is read again afterwards.
TEST(XRefTableTest, AddObjOfTheSharedNullKeepsItAlive) {
    Null* shared = nullptr;
    {
        TestPDF pdf;
        shared = pdf.Impl().GetSharedNull();
        Indirect* entry = pdf.Impl().AddObj(shared);
        EXPECT_EQ(shared, entry->GetDirectObj(false));
        pdf.Impl().GetXRef().Clear();
        EXPECT_TRUE(shared->IsSharedObj());
        EXPECT_EQ(0u, pdf.Impl().GetXRef().GetSize());
    }
}

// Swap keeps the Indirect objects under their numbers and exchanges what they describe: offset,
// state and generation field while unloaded, the value pointer once loaded. Both entries become
// dirty.
TEST(XRefTableTest, SwapExchangesPlacesOrValues) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    Indirect& one = pdf.Define(1, "1 0 obj (one) endobj");
    Indirect& two = pdf.Define(2, "2 0 obj (two) endobj");
    Indirect& packed = pdf.AddEntry(3, 2, Indirect::e_compressed, 4);
    pdf.Open();
    const std::uint64_t one_offset = one.GetOffset();
    const std::uint64_t two_offset = two.GetOffset();
    impl.Swap(1, 2);
    EXPECT_EQ(two_offset, one.GetOffset());
    EXPECT_EQ(one_offset, two.GetOffset());
    EXPECT_TRUE(one.IsDirty() && two.IsDirty());
    // The text at the exchanged offset begins with "2 0 obj", and entry 1 still loads its value
    // from there.
    EXPECT_EQ("two", testing::BytesOf(*impl.GetObj(1)->GetRefObj()));
    EXPECT_EQ("one", testing::BytesOf(*impl.GetObj(2)->GetRefObj()));

    // Loaded values move with their owners.
    Obj* one_value = one.GetRefObj();
    Obj* two_value = two.GetRefObj();
    impl.Swap(1, 2);
    EXPECT_EQ(two_value, one.GetDirectObj(false));
    EXPECT_EQ(one_value, two.GetDirectObj(false));
    // The value's link back to its entry has to move too, or one_value would still name entry one.
    EXPECT_EQ(&two, one_value->GetIndirectObj());

    // An unloaded compressed place takes its index in the object stream along.
    Indirect& plain = pdf.AddEntry(4, 99, Indirect::e_in_use, 3);
    impl.Swap(3, 4);
    // For a compressed entry the offset is the number of the object stream, here 2, and the
    // generation field is the index within it, here 4. In return packed gets offset 99 and
    // generation 3.
    EXPECT_EQ(Indirect::e_compressed, plain.GetState());
    EXPECT_EQ(2u, plain.GetOffset());
    EXPECT_EQ(4u, plain.GetGenField());
    EXPECT_EQ(Indirect::e_in_use, packed.GetState());
    EXPECT_EQ(99u, packed.GetOffset());
    EXPECT_EQ(3u, packed.GetGenNum());

    // Earlier swaps left entry one dirty, so the marks are cleared before checking that Swap(1, 1)
    // sets none.
    impl.GetXRef().ClearModified();
    impl.Swap(1, 1);
    EXPECT_FALSE(one.IsDirty());

    pdf.AddEntry(6, 0, Indirect::e_free);
    // 5 is an empty slot, 6 a free entry and 50 past the end.
    for (std::uint32_t bad : {5u, 6u, 50u}) {
        EXPECT_STREQ("Swap operation failed.",
                     CaughtException([&] { impl.Swap(1, bad); }).GetMessage())
            << bad;
    }
}

// Slot 3 is empty and entry 2 is free, so the visitor sees 1 and then 4, in table order. Entry 2
// staying unloaded shows that it was passed over, not loaded and found null.
TEST(XRefTableTest, VisitAllObjectsLoadsEveryEntryInUse) {
    TestPDF pdf;
    pdf.Define(1, "1 0 obj 1 endobj");
    pdf.AddEntry(2, 0, Indirect::e_free);
    pdf.Define(4, "4 0 obj 4 endobj");
    pdf.Open();
    struct Numbers : ObjVisitor {
        void VisitNumber(Number& number) override { m_seen.push_back(number.GetNumber()); }
        std::vector<double> m_seen;
    } numbers;
    pdf.Impl().VisitAllObjects(numbers);
    EXPECT_EQ((std::vector<double>{1, 4}), numbers.m_seen);
    EXPECT_FALSE(pdf.Impl().GetXRef().GetEntry(2)->IsLoaded());
}

// Entry 0 is marked too, since a pass that began at entry 1 would miss it.
TEST(XRefTableTest, ClearAllMarksClearsEveryMark) {
    TestPDF pdf;
    Indirect& entry = pdf.AddEntry(3, 0);
    entry.SetMark(true);
    pdf.Impl().GetXRef().GetEntry(0)->SetMark(true);
    pdf.Impl().ClearAllMarks();
    EXPECT_FALSE(entry.IsMarked());
    EXPECT_FALSE(pdf.Impl().GetXRef().GetEntry(0)->IsMarked());
}

// GetRoot returns the entry that Root refers to, not the dictionary inside it.
TEST(XRefTableTest, GetRootGivesTheCatalog) {
    TestPDF pdf;
    EXPECT_STREQ("Doc root not found", CaughtException([&] { pdf.Doc().GetRoot(); }).GetMessage());
    Indirect* catalog = pdf.Impl().AddObj(new Dict());
    pdf.Trailer().Put(Name("Root"), catalog);
    EXPECT_EQ(catalog, pdf.Doc().GetRoot());

    SDFDoc empty;
    EXPECT_STREQ("Doc root not found", CaughtException([&] { empty.GetRoot(); }).GetMessage());
}

// A row gives true only when Filter is a name; the string (Standard) is refused. In an accepted
// dictionary a missing R reads as -1, V as 0 and Length as 40.
TEST(XRefTableTest, GetDocSecHdlrInfoReadsTheEncryptionDictionary) {
    struct Case {
        const char* encrypt;
        bool result;
        const char* filter;
        SecHdlrNumbers numbers;
    };
    // R is rounded with halves going to the even neighbour, so 3.5 gives 4 and 2.5 gives 2, while
    // V loses its fraction, so 2.9 gives 2.
    const std::vector<Case> cases = {
        {nullptr, false, "", {-1, -1, -1}},
        {"5", false, "", {-1, -1, -1}},
        {"<< /V 2 >>", false, "", {-1, 0, 40}},
        {"<< /Filter /Standard /R 3.5 /V 2.9 >>", true, "Standard", {4, 2, 40}},
        {"<< /Filter /Standard /R 2.5 /V 1 /Length 128 >>", true, "Standard", {2, 1, 128}},
        {"<< /Filter /Standard >>", true, "Standard", {-1, 0, 40}},
        {"<< /Filter (Standard) >>", false, "", {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        if (c.encrypt != nullptr) {
            testing::TextParser parser(c.encrypt);
            ASSERT_TRUE(parser.GetObj());
            // PopObj hands the value over to the trailer, so it outlives the parser, which ends
            // with this block.
            pdf.Trailer().Put(Name("Encrypt"), parser.PopObj());
        }
        Obj* encrypt = nullptr;
        std::string filter;
        SecHdlrNumbers numbers{-1, -1, -1};
        EXPECT_EQ(c.result, pdf.Impl().GetDocSecHdlrInfo(encrypt, filter, numbers))
            << (c.encrypt ? c.encrypt : "none");
        if (c.result) {
            EXPECT_EQ(c.filter, filter);
            EXPECT_EQ(c.numbers.m_r, numbers.m_r) << c.encrypt;
            EXPECT_EQ(c.numbers.m_v, numbers.m_v) << c.encrypt;
            EXPECT_EQ(c.numbers.m_length, numbers.m_length) << c.encrypt;
            EXPECT_TRUE(encrypt->IsDict());
        }
    }
}

// Nothing in the document changes between the calls, so the identifier cannot come from its
// content alone.
TEST(XRefTableTest, MakeFileIDGivesNewIdentifiers) {
    TestPDF pdf;
    std::uint8_t first[16];
    std::uint8_t second[16];
    pdf.Impl().MakeFileID(first);
    pdf.Impl().MakeFileID(second);
    EXPECT_NE(0, std::memcmp(first, second, sizeof(first)));
}

// The copy is deep, and a reference at either level becomes the shared null. Places and keys are
// kept: the array still has three elements, and R is still there with null as its value.
TEST(XRefTableTest, CopyWithoutReferencesDropsReferences) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    Indirect* referenced = impl.AddObj(new Dict());
    Array array;
    array.PushBack(referenced);
    array.PushBackNumber(2);
    Dict* inner = array.PushBackDict();
    inner->Put(Name("R"), referenced);
    inner->PutName("T", "X");
    // The caller owns the copy. Declared after pdf, it is destroyed before the document whose
    // shared null it holds.
    std::unique_ptr<Obj> copy(impl.CopyWithoutReferences(array));
    ASSERT_TRUE(copy->IsArray());
    ASSERT_EQ(3u, copy->Size());
    EXPECT_EQ(impl.GetSharedNull(), copy->GetAt(0));
    EXPECT_EQ(2, copy->GetAt(1)->GetNumber());
    EXPECT_EQ(impl.GetSharedNull(), copy->GetAt(2)->Get(Name("R")).Value());
    EXPECT_STREQ("X", copy->GetAt(2)->FindObj(Name("T"))->GetName());
    EXPECT_NE(inner, copy->GetAt(2));

    // A stream gives its dictionary only; a reference at the top gives a copy of its value.
    Obj* stream = pdf.Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("ab"), 2);
    std::unique_ptr<Obj> stream_copy(impl.CopyWithoutReferences(*stream));
    EXPECT_TRUE(stream_copy->IsDict());
    EXPECT_EQ(2, stream_copy->FindObj(Name("Length"))->GetNumber());
}

// The replacement font is shared: asking for F1 and then F2 gives one object under two names. A
// null resource dictionary or name yields nullptr, not an exception.
TEST(XRefTableTest, PrivateFontsAndTheReplacementFont) {
    TestPDF pdf;
    SDFDoc& doc = pdf.Doc();
    EXPECT_EQ(nullptr, doc.FindPrivateFont("Helvetica-Key"));
    EXPECT_TRUE(pdf.Impl().GetPrivateDict().FindObj(Name("Font"))->IsDict());
    Indirect* font = pdf.Impl().AddObj(new Dict());
    doc.PutPrivateFont("Helvetica-Key", font);
    EXPECT_EQ(font, doc.FindPrivateFont("Helvetica-Key"));

    Indirect* resources = pdf.Impl().AddObj(new Dict());
    EXPECT_EQ(nullptr, doc.CreateAndAddReplacementFontDictToResourceDict(nullptr, "F1"));
    EXPECT_EQ(nullptr, doc.CreateAndAddReplacementFontDictToResourceDict(resources, nullptr));
    Obj* replacement = doc.CreateAndAddReplacementFontDictToResourceDict(resources, "F1");
    ASSERT_NE(nullptr, replacement);
    EXPECT_TRUE(replacement->IsIndirect());
    EXPECT_STREQ("Helvetica", replacement->FindObj(Name("BaseFont"))->GetName());
    EXPECT_STREQ("WinAnsiEncoding", replacement->FindObj(Name("Encoding"))->GetName());
    EXPECT_EQ(replacement, doc.CreateAndAddReplacementFontDictToResourceDict(resources, "F2"));
    Obj* fonts = resources->FindObj(Name("Font"));
    EXPECT_EQ(replacement, fonts->FindObj(Name("F1")));
    EXPECT_EQ(replacement, fonts->FindObj(Name("F2")));
}

// Three causes force a full save here: an input handler with no current one, a current handler
// marked as modified, and the QEL_REDACTED key. IsModified follows the changed marks, and also the
// first and last cause when no mark is left.
TEST(XRefTableTest, SaveChecksFollowTheHandlersAndTheMarks) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    EXPECT_FALSE(impl.IsFullSaveRequired());
    EXPECT_FALSE(impl.IsModified());
    Indirect& entry = pdf.AddEntry(2, 0);
    entry.SetDirty(true, nullptr);
    EXPECT_TRUE(impl.IsModified());
    entry.ClearChanged();
    EXPECT_FALSE(impl.IsModified());

    // The input was encrypted and the handler was removed.
    impl.SetInputSecurityHandler(std::make_unique<testing::ShiftingSecurityHandler>());
    EXPECT_TRUE(impl.IsFullSaveRequired());
    EXPECT_TRUE(impl.IsModified());
    // The snapshot makes the input side match the current handler. There is none yet, so the input
    // handler is dropped.
    impl.SnapshotSecurityHandler();
    EXPECT_EQ(nullptr, impl.GetInputSecurityHandler());
    EXPECT_FALSE(impl.IsFullSaveRequired());

    impl.SetSecurityHandler(std::make_unique<testing::ShiftingSecurityHandler>());
    impl.GetSecurityHandler()->SetModified(true);
    EXPECT_TRUE(impl.IsFullSaveRequired());
    impl.SnapshotSecurityHandler();
    EXPECT_FALSE(impl.IsFullSaveRequired());
    ASSERT_NE(nullptr, impl.GetInputSecurityHandler());
    EXPECT_NE(impl.GetSecurityHandler(), impl.GetInputSecurityHandler());

    // With both handlers gone, the private key is the only cause left.
    impl.SetSecurityHandler(nullptr);
    impl.SetInputSecurityHandler(nullptr);
    impl.GetPrivateDict().PutBoolTrue("QEL_REDACTED");
    EXPECT_TRUE(impl.IsFullSaveRequired());
    EXPECT_TRUE(impl.IsModified());
}

// The answer for nullptr turns from true to false once Open gives the document an input.
TEST(XRefTableTest, IsInputFilterKnowsTheDocumentsInput) {
    TestPDF pdf;
    EXPECT_TRUE(pdf.Impl().IsInputFilter(nullptr));
    pdf.Open();
    Filters::Filter* input = pdf.Impl().GetInputFilter();
    EXPECT_TRUE(pdf.Impl().IsInputFilter(input));
    EXPECT_FALSE(pdf.Impl().IsInputFilter(nullptr));
    EXPECT_NE(nullptr, pdf.Impl().GetObjParser());
}

// When its scope ends, a guard puts back the marks its entry had before. The entry that was
// already dirty stays so, the other loses both marks, and the table's count returns to 1. A null
// entry is accepted.
TEST(XRefTableTest, AMarkGuardUndoesTheMarksOfARepair) {
    TestPDF pdf;
    Indirect& clean = pdf.AddEntry(2, 0);
    Indirect& edited = pdf.AddEntry(3, 0);
    edited.SetDirty(true, nullptr);
    {
        ObjMarkGuard clean_guard(&clean);
        ObjMarkGuard edited_guard(&edited);
        ObjMarkGuard no_entry(nullptr);
        clean.SetDirty(true, nullptr);
        edited.SetDirty(true, nullptr);
    }
    EXPECT_FALSE(clean.IsDirty() || clean.IsChanged());
    EXPECT_TRUE(edited.IsDirty() && edited.IsChanged());
    EXPECT_EQ(1u, pdf.Impl().GetXRef().GetModifiedCount());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
