// Undo increments through the test hook: the changed objects written behind the document's
// bytes into memory, nothing written when nothing changed, the refusals, and that a document
// with a history still saves files that qpdf accepts.
#include "SDF/Private/UndoIncrement.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "DocTestSupport.h"
#include "Filters/FilterReader.h"
#include "Filters/MappedFile.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SnapshotTestHook.h"
#include "SDF/StdSecurityHandler.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace SDF {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "%PDF-1.7";

using TestSupport::ReadFile;

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

// A file of a catalog, a page tree with one page and three small dictionaries (objects 4 to 6),
// opened from disk with an undo history.
class UndoIncrementTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "undo-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_folder = pattern;
        m_path = m_folder / "base.pdf";
        {
            testing::TestPDF pdf;
            DocImpl& doc = pdf.Impl();
            Indirect* catalog = doc.AddObj(new Dict());
            Indirect* pages = doc.AddObj(new Dict());
            Indirect* page = doc.AddObj(new Dict());
            catalog->PutName("Type", "Catalog");
            catalog->Put(Name("Pages"), pages);
            pages->PutName("Type", "Pages");
            pages->PutArray("Kids")->PushBack(page);
            pages->PutNumber("Count", 1);
            page->PutName("Type", "Page");
            page->Put(Name("Parent"), pages);
            page->PutRect("MediaBox", 0, 0, 612, 792);
            Array* extra = page->PutArray("Extra");
            for (int i = 4; i <= 6; ++i) {
                Indirect* value = doc.AddObj(new Dict());
                value->PutNumber("Value", i);
                extra->PushBack(value);
            }
            pdf.Trailer().Put(Name("Root"), catalog);
            SaveToPath(pdf.Doc(), U(m_path.string()), SaveFlags::e_pdf14_syntax, nullptr, kHeader);
        }
        m_base = ReadFile(m_path);
        m_doc =
            RefCountedPtr<SDFDoc>(new SDFDoc(DocImpl::OpenMappedFile(U(m_path.string())), false));
        m_doc->SetFilePath(U(m_path.string()));
        EnableUndoSnapshotsForTesting(*m_doc);
    }
    void TearDown() override {
        m_doc.Reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    DocImpl& Impl() { return *m_doc->GetImpl(); }
    CompressedSnapshotList& List() { return *Impl().GetSnapshotList(); }
    Obj* Object(std::uint32_t n) { return Impl().GetObj(n); }

    // The bytes of the current state's increment.
    std::string CurrentIncrement() {
        const SnapshotNode& item =
            *List().GetItems()[static_cast<std::size_t>(List().GetCurrentIndex())];
        std::unique_ptr<Filters::Filter> filter =
            IncrementalSaveData::CreateDataFilter(item.m_data.get());
        Filters::FilterReader reader(filter.get());
        std::string bytes(item.m_data_length, '\0');
        bytes.resize(reader.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        return bytes;
    }

    std::string QpdfCheck(const fs::path& path) {
        std::string output;
        return Testing::RunCommand("qpdf --check " + path.string(), output) == 0 ? std::string()
                                                                                 : output;
    }

    fs::path m_folder;
    fs::path m_path;
    std::string m_base;
    RefCountedPtr<SDFDoc> m_doc;
};

TEST_F(UndoIncrementTest, IncrementHoldsALineFeedAndTheChangedObjectsOnly) {
    Object(5)->PutNumber("Changed", 1);
    Object(3)->PutNumber("Changed", 2);
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    EXPECT_EQ(2u, GetUndoStateCount(*m_doc));
    EXPECT_EQ(1, List().GetCurrentIndex());
    const std::string bytes = CurrentIncrement();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ('\n', bytes[0]);
    const std::size_t three = bytes.find("3 0 obj");
    const std::size_t five = bytes.find("5 0 obj");
    EXPECT_NE(std::string::npos, three);
    EXPECT_LT(three, five);
    EXPECT_EQ(std::string::npos, bytes.find("4 0 obj"));
    for (const char* absent : {"xref", "trailer", "%%EOF"}) {
        EXPECT_EQ(std::string::npos, bytes.find(absent)) << absent;
    }
    EXPECT_EQ(bytes.size(), GetUndoHeldBytes(*m_doc));

    // The records: entry 0, then 3 and 5 with their offsets inside the increment.
    const SnapshotNode& item = *List().GetItems()[1];
    EXPECT_EQ(m_base.size(), item.m_start_position);
    ASSERT_EQ(3u, item.m_entries.size());
    EXPECT_EQ(0u, item.m_entries[0].m_obj_num);
    EXPECT_EQ(3u, item.m_entries[1].m_obj_num);
    EXPECT_EQ(three, item.m_entries[1].m_written.m_offset);
    EXPECT_EQ(five, item.m_entries[2].m_written.m_offset);
    EXPECT_FALSE(item.m_entries[1].m_owned);
    EXPECT_FALSE(Object(3)->GetIndirectObj()->IsChanged());

    // Nothing changed since: no increment.
    EXPECT_FALSE(TakeUndoSnapshotForTesting(*m_doc));
    EXPECT_EQ(2u, GetUndoStateCount(*m_doc));
}

TEST_F(UndoIncrementTest, DocumentNeedingAFullSaveIsRefused) {
    Object(4)->PutNumber("Changed", 1);
    Impl().GetPrivateDict().PutBool("QEL_REDACTED", true);
    EXPECT_EQ("cannot perform incremental save",
              TestSupport::CaughtMessage([&] { SaveUndoIncrement(Impl(), List()); }));
    Impl().GetPrivateDict().Erase(Name("QEL_REDACTED"));
    auto handler = std::make_unique<StdSecurityHandler>(3);
    handler->ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
    Impl().SetSecurityHandler(std::move(handler));
    EXPECT_EQ("cannot perform incremental save",
              TestSupport::CaughtMessage([&] { SaveUndoIncrement(Impl(), List()); }));
    // A snapshot drops the failure: a transition with flag 0 to the unchanged current state.
    const std::unique_ptr<iSnapshotTransition> transition = TakeSnapshot(Impl(), List());
    const auto* failed = dynamic_cast<const SnapStateTransition*>(transition.get());
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(0, failed->GetFlag());
    EXPECT_EQ(SnapshotStateId(1, 0), failed->GetStateAfter());
    EXPECT_EQ(SnapshotStateId(1, 0), failed->GetStateBefore());
    EXPECT_TRUE(failed->FirstTest());
    EXPECT_TRUE(failed->SecondTest());
    EXPECT_EQ(1u, GetUndoStateCount(*m_doc));
}

TEST_F(UndoIncrementTest, SnapshotOfAnUnchangedDocumentIsANullTransition) {
    const std::unique_ptr<iSnapshotTransition> transition = TakeSnapshot(Impl(), List());
    ASSERT_NE(nullptr, dynamic_cast<const NullTransition*>(transition.get()));
    EXPECT_EQ(SnapshotStateId(1, 0), transition->GetStateBefore());
    EXPECT_EQ(1u, GetUndoStateCount(*m_doc));

    Object(4)->PutNumber("Changed", 1);
    const std::unique_ptr<iSnapshotTransition> written = TakeSnapshot(Impl(), List());
    const auto* snap = dynamic_cast<const SnapStateTransition*>(written.get());
    ASSERT_NE(nullptr, snap);
    EXPECT_EQ(1, snap->GetFlag());
    EXPECT_EQ(1, snap->GetStateAfter().second);
    EXPECT_EQ(SnapshotStateId(1, 0), snap->GetStateBefore());
    EXPECT_FALSE(snap->SecondTest());
}

TEST_F(UndoIncrementTest, SnapshotWithEveryStatePassedOverStartsFromNoState) {
    // Every state up to the current one may take the next increment: the snapshot starts from no
    // state, (0, -1), while its unchanged state after names the current index.
    List().GetItems()[0]->m_flags |= SnapshotNode::kReusable;
    const std::unique_ptr<iSnapshotTransition> transition = TakeSnapshot(Impl(), List());
    ASSERT_NE(nullptr, dynamic_cast<const NullTransition*>(transition.get()));
    EXPECT_EQ(SnapshotStateId(0, -1), transition->GetStateBefore());
    EXPECT_EQ(SnapshotStateId(0, 0), transition->GetStateAfter());
}

TEST_F(UndoIncrementTest, DiscardedStateDeletesTheObjectItMadeAndSavesStayValid) {
    Indirect* made = Impl().AddObj(new Dict());
    made->PutNumber("Made", 1);
    const std::uint32_t made_num = made->GetObjNum();
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    const SnapshotNode& item = *List().GetItems()[1];
    ASSERT_FALSE(item.m_entries.empty());
    EXPECT_TRUE(item.m_entries.back().m_owned);
    EXPECT_EQ(made_num, item.m_entries.back().m_obj_num);

    // The state is rolled back as an undo would leave it, then discarded.
    List().SetCurrentIndex(0);
    List().DiscardStatesAfter(0);
    EXPECT_EQ(1u, GetUndoStateCount(*m_doc));
    EXPECT_EQ(0u, GetUndoHeldBytes(*m_doc));
    EXPECT_EQ(nullptr, Impl().GetXRef().GetEntry(made_num));

    // A document with a history saves as one without: incrementally and in full.
    Object(6)->PutNumber("Changed", 6);
    const fs::path full = m_folder / "full.pdf";
    SaveToPath(*m_doc, U(full.string()), 0, nullptr, kHeader);
    EXPECT_EQ("", QpdfCheck(full));
    const fs::path incremental = m_folder / "incremental.pdf";
    Object(4)->PutNumber("Changed", 4);
    SaveToPath(*m_doc, U(incremental.string()), SaveFlags::e_incremental, nullptr, kHeader);
    EXPECT_EQ("", QpdfCheck(incremental));
}

TEST_F(UndoIncrementTest, IncrementIsJoinedBehindTheDocumentsBytes) {
    Object(4)->PutNumber("Changed", 4);
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    const std::string increment = CurrentIncrement();
    // The document reads the increment behind its file; saves still append to the file alone.
    ASSERT_EQ(std::string("MultipleFilterAdaptor"), Impl().GetInputFilter()->GetName());
    const auto& input = static_cast<Filters::MultipleFilterAdaptor&>(*Impl().GetInputFilter());
    EXPECT_EQ(2u, input.GetFilterCount());
    EXPECT_EQ(m_base.size() + increment.size(), input.GetTotalLength());
    EXPECT_EQ(m_base.size(), GetSourceSize(Impl()));
    EXPECT_EQ(m_base.size(), CreateSourceReader(Impl())->GetTotalLength());
    // Object 4 lies where the increment wrote it; it stays modified for the next save.
    Indirect& four = *Object(4)->GetIndirectObj();
    EXPECT_EQ(m_base.size() + increment.find("4 0 obj"), four.GetOffset());
    EXPECT_TRUE(four.IsDirty());
    // Once not modified, unloaded, it reads back from the increment.
    four.SetDirty(false, nullptr);
    four.Unload();
    ASSERT_FALSE(four.IsLoaded());
    EXPECT_EQ(4, static_cast<int>(Object(4)->FindObj(Name("Changed"))->GetNumber()));
}

// The same edits and saves of the same file, one document with a history and one without, give
// the same bytes; the history chains every update to its state and takes a rewritten file as its
// base.
TEST_F(UndoIncrementTest, SavesWithAHistoryEqualSavesWithoutAndAreRecorded) {
    const fs::path plain_path = m_folder / "plain.pdf";
    fs::copy_file(m_path, plain_path);
    RefCountedPtr<SDFDoc> plain(new SDFDoc(DocImpl::OpenMappedFile(U(plain_path.string())), false));
    plain->SetFilePath(U(plain_path.string()));
    const auto edit = [&](std::uint32_t n, int value) {
        Object(n)->PutNumber("Changed", value);
        plain->GetImpl()->GetObj(n)->PutNumber("Changed", value);
    };
    const auto save = [&](std::uint32_t flags) {
        SaveToPath(*m_doc, U(m_path.string()), flags, nullptr, kHeader);
        SaveToPath(*plain, U(plain_path.string()), flags, nullptr, kHeader);
        EXPECT_EQ(ReadFile(plain_path), ReadFile(m_path));
        EXPECT_EQ("", QpdfCheck(m_path));
    };

    // An update after an explicit snapshot.
    edit(4, 1);
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    save(SaveFlags::e_incremental);
    const std::uint64_t first_size = fs::file_size(m_path);
    ASSERT_EQ(2u, List().GetItems().size());
    const SnapshotNode* first = List().GetItems()[1]->m_next.get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(m_base.size(), first->m_start_position);
    EXPECT_EQ(first_size - m_base.size(), first->m_data_length);
    EXPECT_EQ(Impl().GetSaveState().m_xref.m_prev_offset, first->m_xref_position);
    EXPECT_NE(0u, first->m_flags & SnapshotNode::kPending);
    EXPECT_EQ(nullptr, first->m_data);
    EXPECT_EQ(1, List().GetSavedIndex());
    EXPECT_EQ(first_size, List().GetCurrentStateSize());
    EXPECT_FALSE(first->m_entries.empty());

    // Unsaved changes get their snapshot from the save itself, marked reusable; the update
    // follows the first one.
    edit(5, 2);
    save(SaveFlags::e_incremental);
    ASSERT_EQ(3u, List().GetItems().size());
    EXPECT_NE(0u, List().GetItems()[2]->m_flags & SnapshotNode::kReusable);
    const SnapshotNode* second = List().GetItems()[2]->m_next.get();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(first_size, second->m_start_position);
    EXPECT_EQ(first->m_xref_position, second->m_prev_xref_position);
    EXPECT_EQ(2, List().GetSavedIndex());

    // An update with nothing to write changes only the recorded size and the saved index.
    save(SaveFlags::e_incremental);
    EXPECT_EQ(3u, List().GetItems().size());
    EXPECT_EQ(2, List().GetSavedIndex());
    EXPECT_EQ(fs::file_size(m_path), List().GetRecordedOutputSize());

    // A rewrite is the new base: one current state, no entry with its changed bit.
    edit(6, 3);
    save(SaveFlags::e_pdf14_syntax);
    EXPECT_EQ(1u, List().GetItems().size());
    EXPECT_EQ(0, List().GetCurrentIndex());
    EXPECT_EQ(-1, List().GetSavedIndex());
    EXPECT_EQ(fs::file_size(m_path), List().GetBaseSize());
    EXPECT_EQ(fs::file_size(m_path), List().GetCurrentStateSize());
    EXPECT_EQ(Impl().GetXRef().GetSize(), List().GetBaseStates().size());
    for (std::uint32_t n = 0; n < Impl().GetXRef().GetSize(); ++n) {
        const Indirect* entry = Impl().GetXRef().GetEntry(n);
        EXPECT_TRUE(entry == nullptr || !entry->IsChanged()) << n;
    }
    EXPECT_EQ(0u, GetUndoHeldBytes(*m_doc));

    // And updates go on from it.
    edit(4, 5);
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    save(SaveFlags::e_incremental);
    EXPECT_EQ(1, List().GetSavedIndex());
}

// Before an update, the pending sections of later states are taken from the file that is about
// to be extended.
TEST_F(UndoIncrementTest, PendingSectionsOfLaterStatesAreTakenFromTheFile) {
    List().AppendItem();
    List().AppendItem();
    List().SetCurrentIndex(1);
    SnapshotNode& later = *CompressedSnapshotList::AppendChainNode(*List().GetItems()[2]);
    later.m_start_position = 10;
    later.m_data_length = 20;
    const std::uint64_t held = GetUndoHeldBytes(*m_doc);
    List().RecordPendingSave();
    // Nothing had changed: no snapshot, the later state stays.
    EXPECT_EQ(3u, GetUndoStateCount(*m_doc));
    ASSERT_NE(nullptr, later.m_data);
    std::unique_ptr<Filters::Filter> filter =
        IncrementalSaveData::CreateDataFilter(later.m_data.get());
    Filters::FilterReader reader(filter.get());
    std::string bytes(20, '\0');
    bytes.resize(reader.Read(bytes.data(), 20));
    EXPECT_EQ(m_base.substr(10, 20), bytes);
    EXPECT_EQ(0u, later.m_flags & SnapshotNode::kPending);
    EXPECT_EQ(held + 20, GetUndoHeldBytes(*m_doc));

    // With a change the snapshot comes first; it discards the later states and is reusable.
    Object(4)->PutNumber("Changed", 4);
    List().RecordPendingSave();
    EXPECT_EQ(3u, GetUndoStateCount(*m_doc));
    EXPECT_EQ(2, List().GetCurrentIndex());
    EXPECT_NE(0u, List().GetItems()[2]->m_flags & SnapshotNode::kReusable);
    EXPECT_EQ(nullptr, List().GetItems()[2]->m_next);
}

// An update saved into memory alone follows the file's bytes, as the history records it.
TEST_F(UndoIncrementTest, UpdateIntoMemoryFollowsTheFilesBytes) {
    Object(5)->PutNumber("Changed", 5);
    ASSERT_TRUE(TakeUndoSnapshotForTesting(*m_doc));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SaveToBuffer(*m_doc, bytes, size, SaveFlags::e_incremental | SaveFlags::e_incremental_data_only,
                 nullptr, kHeader);
    const std::string update(reinterpret_cast<const char*>(bytes), size);
    ASSERT_FALSE(update.empty());
    EXPECT_EQ(std::string::npos, update.find("%PDF"));
    const fs::path joined = m_folder / "joined.pdf";
    {
        std::ofstream out(joined, std::ios::binary);
        out << m_base << update;
    }
    EXPECT_EQ("", QpdfCheck(joined));
    const SnapshotNode* section = List().GetItems()[1]->m_next.get();
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(m_base.size(), section->m_start_position);
    EXPECT_EQ(update.size(), section->m_data_length);
    EXPECT_EQ(m_base.size() + update.size(), GetSourceSize(Impl()));
    EXPECT_EQ(5, static_cast<int>(Object(5)->FindObj(Name("Changed"))->GetNumber()));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
