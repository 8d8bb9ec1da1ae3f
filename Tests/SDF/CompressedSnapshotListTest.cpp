/*
 * Exercises the undo history of a document: a list of states, the nodes chained to each state with
 * their saved bytes, and the stores that move those bytes to a temporary file and back. The
 * fixture switches the history on for a document in memory and points temporary files at a folder
 * of its own. Tests grow the list, give nodes data, group nodes into stores and run the moving
 * tasks by hand or in the background. Throughout, the held byte count, the saved index and the
 * files on disk have to follow every discard, move and save.
 */
#include "SDF/Private/CompressedSnapshotList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/Task.h"
#include "DocTestSupport.h"
#include "Filters/DiskFilterStorage.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SnapshotTestHook.h"
#include "SDF/TempFile.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace SDF {
namespace {

namespace fs = std::filesystem;

using testing::TestPDF;

// The folder is handed to the services through the address of a free function without arguments,
// so the path has to live at namespace scope for that function to find it.
std::string g_temp_folder;

UString TestTempFolder() {
    return UString(StringRef(g_temp_folder.c_str()));
}

class CompressedSnapshotListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snapshots-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in the string itself, so it needs writable
        // storage, and the pattern holds the real path only after the call.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        g_temp_folder = pattern;
        DocumentServices services;
        services.m_get_temp_folder = &TestTempFolder;
        InstallDocumentServices(services);
        EnableUndoSnapshotsForTesting(m_pdf.Doc());
        ASSERT_TRUE(HasUndoSnapshots(m_pdf.Doc()));
    }
    // Runs before m_pdf is destroyed, so the list may still be alive while its folder goes. The
    // error code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        ClearDocumentServices();
        std::error_code ignored;
        fs::remove_all(g_temp_folder, ignored);
    }

    // Looked up at each call on purpose: tests that call EnableUndoSnapshotsForTesting again get a
    // new list, and a reference kept across that call would dangle.
    CompressedSnapshotList& List() { return *m_pdf.Impl().GetSnapshotList(); }

    // Appends items until the list has n, the last one current.
    void GrowTo(std::size_t n) {
        while (List().GetItems().size() < n) {
            List().AppendItem();
        }
        // The index is zero based, so GrowTo(3) makes index 2 current. A list that already has
        // more than n items is not shortened, but its current index still moves to n - 1.
        List().SetCurrentIndex(static_cast<std::int32_t>(n) - 1);
    }

    // Gives a node `bytes` as its data in memory.
    void GiveData(SnapshotNode& node, const std::string& bytes, std::uint64_t position = 0) {
        // IncrementalSaveData reads its bytes while it is constructed, so this local filter and
        // the caller's string may go away afterwards.
        Filters::ExtBufInputFilter input(StringRef(bytes.data(), bytes.size()));
        List().SetData(node, std::make_unique<IncrementalSaveData>(input, position, bytes.size()));
    }

    // The bytes of a node's data in memory.
    static std::string DataOf(const SnapshotNode& node) {
        std::unique_ptr<Filters::Filter> filter =
            IncrementalSaveData::CreateDataFilter(node.m_data.get());
        Filters::FilterReader reader(filter.get());
        std::string bytes(node.m_data_length, '\0');
        // Cut to the count that was really read, so a short read shows up as a shorter string and
        // not as trailing zero bytes.
        bytes.resize(reader.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        return bytes;
    }

    // A new entry made by an increment, in the document's table, modified.
    Indirect& NewOwnedEntry(SnapshotNode& node, Obj* value) {
        Indirect* entry = m_pdf.Impl().AddObj(value);
        SnapshotEntry record;
        record.m_obj = entry;
        record.m_obj_num = entry->GetObjNum();
        // The owned mark decides what a rollback does: it deletes the objects of owned entries and
        // leaves those of other entries in the document.
        record.m_owned = true;
        node.m_entries.push_back(record);
        return *entry;
    }

    TestPDF m_pdf;
};

// Records what the listeners heard.
class RecordingListener : public SnapshotListener {
public:
    void OnStateDiscarded(std::uint32_t number, std::int32_t index) override {
        // The number is cast to signed so that a discarded state is stored as a SnapshotStateId of
        // number and index, which the tests compare with literal pairs.
        m_heard.emplace_back(static_cast<std::int32_t>(number), index);
    }
    std::vector<SnapshotStateId> m_heard;
};

TEST_F(CompressedSnapshotListTest, HookGivesOneCurrentItemAndTeardownTakesTheList) {
    // A fresh list is not empty. It starts with one state at index 0 with number 1, so in a list
    // grown by appending the number is one more than the index. A saved index of -1 stands for no
    // saved state.
    EXPECT_EQ(1u, List().GetItems().size());
    EXPECT_EQ(0, List().GetCurrentIndex());
    EXPECT_EQ(-1, List().GetSavedIndex());
    EXPECT_EQ(0, List().GetItems()[0]->m_item_index);
    EXPECT_EQ(SnapshotStateId(1, 0), List().GetCurrentStateId());
}

TEST_F(CompressedSnapshotListTest, DiscardingAfterTheLastItemDiscardsNothing) {
    GrowTo(3);
    RecordingListener listener;
    List().GetListeners().push_back(&listener);
    // The saved state is the last one and is kept, so the call must leave the saved index alone as
    // well.
    List().SetSavedIndex(2);
    List().DiscardStatesAfter(2);
    EXPECT_EQ(3u, List().GetItems().size());
    EXPECT_TRUE(listener.m_heard.empty());
    EXPECT_EQ(2, List().GetSavedIndex());
}

TEST_F(CompressedSnapshotListTest, DiscardingTellsListenersLastFirstAndSettlesTheSavedIndex) {
    // (saved index before, saved index after) for DiscardStatesAfter(1) of four items.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {3, -2}, {2, -2}, {1, 1}, {0, 0}, {-1, -1}};
    for (const auto& [before, after] : cases) {
        // Every case needs a fresh list, since the discard of the previous round has already
        // shortened the old one and the state numbers must start at 1 again.
        EnableUndoSnapshotsForTesting(m_pdf.Doc());
        GrowTo(4);
        RecordingListener listener;
        List().GetListeners().push_back(&listener);
        List().SetSavedIndex(before);
        // One saved item lies in the kept range and one beyond it, so exactly one entry has to be
        // removed; a leftover pointer to item 3 would dangle.
        List().GetSavedItems() = {List().GetItems()[0].get(), List().GetItems()[3].get()};
        List().DiscardStatesAfter(1);
        // A saved index beyond the kept range becomes -2, which stays distinct from the -1 of a
        // list that was never saved. Indexes 1, 0 and -1 come through unchanged.
        EXPECT_EQ(after, List().GetSavedIndex()) << before;
        EXPECT_EQ(2u, List().GetItems().size());
        EXPECT_EQ(1u, List().GetSavedItems().size());
        EXPECT_EQ(1, List().GetCurrentIndex());
        // Items 0 to 3 carry the numbers 1 to 4. Discarding after index 1 therefore reports number
        // 4 at index 3 first, then number 3 at index 2.
        EXPECT_EQ((std::vector<SnapshotStateId>{{4, 3}, {3, 2}}), listener.m_heard);
    }
}

TEST_F(CompressedSnapshotListTest, JobStartingAtAKeptItemSurvivesWithoutTheDiscardedNodes) {
    GrowTo(4);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    // This store starts at item 0, which is kept, and loses only item 2. The next store holds
    // nothing but item 3 and has to disappear with it.
    CompressionJob& kept = List().AddStore({items[0].get(), items[1].get(), items[2].get()});
    List().AddStore({items[3].get()});
    List().DiscardStatesAfter(1);
    ASSERT_EQ(1u, List().GetJobs().size());
    // The same job object must remain in the list, because a task may share it; it is trimmed in
    // place and not replaced.
    EXPECT_EQ(&kept, List().GetJobs()[0].get());
    EXPECT_EQ(2u, kept.m_nodes.size());
    EXPECT_EQ(CompressionJob::e_idle, kept.m_state.load());
}

TEST_F(CompressedSnapshotListTest, AppendedChainNodeCarriesTheItemsNumberAndIndex) {
    GrowTo(2);
    SnapshotNode& item = *List().GetItems()[1];
    SnapshotNode* first = CompressedSnapshotList::AppendChainNode(item);
    // The second call is given the item again, not the first chain node, and must walk to the end
    // of the chain instead of replacing m_next.
    SnapshotNode* second = CompressedSnapshotList::AppendChainNode(item);
    EXPECT_EQ(first, item.m_next.get());
    EXPECT_EQ(second, first->m_next.get());
    for (const SnapshotNode* node : {first, second}) {
        EXPECT_EQ(SnapshotNode::kPending, node->m_flags);
        EXPECT_EQ(item.m_snapshot_number, node->m_snapshot_number);
        EXPECT_EQ(1, node->m_item_index);
        EXPECT_EQ(&List(), node->m_list);
        EXPECT_FALSE(node->HoldsData());
    }
}

TEST_F(CompressedSnapshotListTest, CurrentStateIdPassesOverReusableItems) {
    EnableUndoSnapshotsForTesting(m_pdf.Doc());
    // With no current item the state is number 0 at index -1.
    List().SetCurrentIndex(-1);
    EXPECT_EQ(SnapshotStateId(0, -1), List().GetCurrentStateId());
    GrowTo(3);
    List().GetItems()[2]->m_flags |= SnapshotNode::kReusable;
    // Item 2 is current but reusable, so the search steps back to item 1, whose number is 2.
    EXPECT_EQ(SnapshotStateId(2, 1), List().GetCurrentStateId());
    for (auto& item : List().GetItems()) {
        item->m_flags |= SnapshotNode::kReusable;
    }
    // Every item up to the current one passes: the state after is (0, current index), while no
    // state is kept.
    EXPECT_EQ(SnapshotStateId(0, 2), List().GetCurrentStateId());
    EXPECT_FALSE(List().FindKeptState().has_value());

    // The given state is the one before the transition, and the state after it is read from the
    // list. Number 0 at index 2 is the answer found above when every item was passed over.
    const std::unique_ptr<NullTransition> transition = List().MakeNullTransition({7, 1});
    EXPECT_EQ(SnapshotStateId(0, 2), transition->GetStateAfter());
    EXPECT_EQ(SnapshotStateId(7, 1), transition->GetStateBefore());
    EXPECT_TRUE(transition->FirstTest());
    EXPECT_TRUE(transition->SecondTest());
}

TEST_F(CompressedSnapshotListTest, RollBackClearsOnlySlotsHoldingTheDeletedObject) {
    GrowTo(2);
    SnapshotNode& item = *List().GetItems()[1];
    Indirect& made = NewOwnedEntry(item, new Dict());
    Indirect& shadowed = NewOwnedEntry(item, new Dict());
    // The numbers are read now because the rollback deletes both objects, after which the
    // references made and shadowed must not be used.
    const std::uint32_t made_num = made.GetObjNum();
    const std::uint32_t shadowed_num = shadowed.GetObjNum();
    // Added last so that its object number can set the size of the table below, with the slots of
    // the two earlier objects inside it.
    Indirect& kept = *m_pdf.Impl().AddObj(new Dict());
    SnapshotEntry unowned;
    unowned.m_obj = &kept;
    unowned.m_obj_num = kept.GetObjNum();
    item.m_entries.push_back(unowned);
    // The list's table holds the made object in one slot and another object in the other.
    std::vector<Indirect*> table(kept.GetObjNum() + 1, nullptr);
    table[made_num] = &made;
    // This slot belongs to the number of a deleted object but holds a different, living one.
    // Clearing by number alone would lose it.
    table[shadowed_num] = &kept;

    List().RollBackEntries(item, table);
    EXPECT_EQ(nullptr, table[made_num]);
    EXPECT_EQ(&kept, table[shadowed_num]);
    EXPECT_EQ(nullptr, m_pdf.Impl().GetXRef().GetEntry(made_num));
    EXPECT_EQ(nullptr, m_pdf.Impl().GetXRef().GetEntry(shadowed_num));
    EXPECT_EQ(&kept, m_pdf.Impl().GetXRef().GetEntry(kept.GetObjNum()));
    // The records stay in the item with their pointers cleared, so nothing refers to the deleted
    // objects. The entry that is not owned keeps its pointer.
    EXPECT_EQ(nullptr, item.m_entries[0].m_obj);
    EXPECT_EQ(nullptr, item.m_entries[1].m_obj);
    EXPECT_EQ(&kept, item.m_entries[2].m_obj);
}

TEST_F(CompressedSnapshotListTest, RolledBackObjectsReferringToEachOtherLeaveTheModifiedSet) {
    GrowTo(2);
    SnapshotNode& item = *List().GetItems()[1];
    Indirect& first = NewOwnedEntry(item, new Dict());
    Indirect& second = NewOwnedEntry(item, new Dict());
    // The two values refer to each other, so whichever is deleted first leaves the other with a
    // reference to an object that is already gone.
    first.Put(Name("Next"), &second);
    second.Put(Name("Prev"), &first);
    first.SetDirty(true, nullptr);
    second.SetDirty(true, nullptr);
    const std::uint32_t modified_before = m_pdf.Impl().GetXRef().GetModifiedCount();
    ASSERT_GE(modified_before, 2u);
    // Under the address sanitizer, a value released after its neighbour was deleted is a
    // finding; the discard goes through the listeners' path.
    List().DiscardStatesAfter(0);
    // Both objects were in the modified set and must leave it, each counted once. A count that
    // stayed too high would still report deleted objects as modified.
    EXPECT_EQ(modified_before - 2, m_pdf.Impl().GetXRef().GetModifiedCount());
    EXPECT_EQ(1u, List().GetItems().size());
}

TEST_F(CompressedSnapshotListTest, FreeingNodesLowersTheHeldBytesAlsoForDataOnDisk) {
    GrowTo(3);
    GiveData(*List().GetItems()[1], "0123456789");
    // Data is put on a chained node as well as on the item itself, because discarding a state has
    // to free its whole chain.
    GiveData(*CompressedSnapshotList::AppendChainNode(*List().GetItems()[2]), "abcd");
    GiveData(*List().GetItems()[2], "xy");
    EXPECT_EQ(16u, List().GetHeldBytes());
    // Item 2's data "on disk": it counts until its node goes.
    List().GetItems()[2]->m_data.reset();
    List().GetItems()[2]->m_flags |= SnapshotNode::kMovedToDisk;
    List().DiscardStatesAfter(1);
    // From 16, the 2 bytes of item 2 and the 4 of its chained node go, which leaves 10. Item 2 no
    // longer has its data object, so the amount cannot be taken from m_data.
    EXPECT_EQ(10u, List().GetHeldBytes());
    List().DiscardStatesAfter(0);
    EXPECT_EQ(0u, List().GetHeldBytes());
}

TEST_F(CompressedSnapshotListTest, ShortReadRaisesAndEmptyDataGivesAnEmptyFilter) {
    const std::string bytes = "abc";
    Filters::ExtBufInputFilter input(StringRef(bytes.data(), bytes.size()));
    // Four bytes are asked of a source that has three. The constructor raises instead of keeping a
    // shorter section.
    EXPECT_EQ("Unable to read sufficient data from filter",
              TestSupport::CaughtMessage([&] { IncrementalSaveData data(input, 0, 4); }));
    // A node without data still gets a usable filter, so DataOf and other readers need no null
    // check; the first read reports the end.
    std::unique_ptr<Filters::Filter> empty = IncrementalSaveData::CreateDataFilter(nullptr);
    Filters::FilterReader reader(empty.get());
    EXPECT_EQ(-1, reader.Get());
}

TEST_F(CompressedSnapshotListTest, BytesMovedToAStoreAndBackAreIdenticalAndTheFileGoes) {
    GrowTo(4);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    std::string large(70000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        // The multiplication alone would repeat every 256 bytes. Adding i / 256 shifts each block
        // by one, so neighbouring blocks that were swapped or read twice would not compare equal.
        large[i] = static_cast<char>(i * 7 + i / 256);
    }
    GiveData(*items[1], "first increment\n", 100);
    GiveData(*items[3], large, 300);
    CompressionJob& job = List().AddStore({items[1].get(), items[2].get(), items[3].get()});
    // 16 bytes of text and 70000 of pattern, 70016 together. Item 2 has no data and sits between
    // them to show that an empty node does not disturb the offsets.
    const std::uint64_t held = List().GetHeldBytes();

    auto compression =
        std::make_shared<CompressedSnapshotList::CompressionTask>(List().GetJobs().back());
    RunTaskLoop(*compression);
    EXPECT_EQ(CompressionJob::e_moved, job.m_state.load());
    EXPECT_EQ(held, job.m_bytes_written);
    EXPECT_EQ(held, List().GetHeldBytes());
    ASSERT_NE(nullptr, job.m_temp_file);
    // Copied out now, since the job and its temporary file are gone when the path is checked at
    // the end.
    const std::string path = job.m_temp_file->m_path.ConvertToUtf8();
    EXPECT_EQ(0u, path.find(g_temp_folder + "/"));
    EXPECT_EQ(".temp", fs::path(path).extension().string());
    // The file is exactly as long as the held bytes, so the move writes them as they are, one node
    // after the other.
    EXPECT_EQ(static_cast<std::uintmax_t>(held), fs::file_size(path));
    for (SnapshotNode* node : job.m_nodes) {
        EXPECT_EQ(nullptr, node->m_data);
        // Item 2 had no bytes to move and is marked too. A node that has a length but no bytes in
        // memory is treated differently and stays unmarked.
        EXPECT_NE(0u, node->m_flags & SnapshotNode::kMovedToDisk);
    }

    auto decompression =
        std::make_shared<CompressedSnapshotList::DecompressionTask>(List().GetJobs().back());
    RunTaskLoop(*decompression);
    EXPECT_EQ(CompressionJob::e_brought_back, job.m_state.load());
    EXPECT_EQ("first increment\n", DataOf(*items[1]));
    // The position in the saved file is not part of the temporary file's bytes and has to be
    // restored from the node.
    EXPECT_EQ(100u, items[1]->m_data->GetPosition());
    EXPECT_EQ(large, DataOf(*items[3]));
    EXPECT_EQ(nullptr, items[2]->m_data);
    EXPECT_EQ(held, List().GetHeldBytes());

    // Dissolving the store removes its file.
    List().DiscardStatesAfter(0);
    // Every node of the store lies after state 0, so the store goes with them. From here on the
    // job reference and the item pointers are invalid.
    EXPECT_TRUE(List().GetJobs().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(0u, List().GetHeldBytes());
}

TEST_F(CompressedSnapshotListTest, StoppedStoreIsNotMovedAndACancelledTaskDoesNothing) {
    GrowTo(2);
    GiveData(*List().GetItems()[1], "bytes");
    CompressionJob& job = List().AddStore({List().GetItems()[1].get()});
    auto task = std::make_shared<CompressedSnapshotList::CompressionTask>(List().GetJobs().back());
    // Cancelled before it ever runs, the task must return without touching the store, which stays
    // idle and can be moved later.
    CancelTask(*task);
    RunTaskLoop(*task);
    EXPECT_EQ(CompressionJob::e_idle, job.m_state.load());
    // Here the task itself is live but its store has been told to stop. The task must not
    // overwrite that state, and the bytes must still be readable from memory.
    job.m_state.store(CompressionJob::e_stop);
    auto stopped =
        std::make_shared<CompressedSnapshotList::CompressionTask>(List().GetJobs().back());
    RunTaskLoop(*stopped);
    EXPECT_EQ(CompressionJob::e_stop, job.m_state.load());
    EXPECT_EQ("bytes", DataOf(*List().GetItems()[1]));
    EXPECT_EQ(nullptr, job.m_temp_file);
}

// Background moves racing the document's teardown and discards: run by hand under the thread
// sanitizer as well.
TEST_F(CompressedSnapshotListTest, StoppingStoresWhileTheirTasksRunIsSafe) {
    for (int round = 0; round < 20; ++round) {
        EnableUndoSnapshotsForTesting(m_pdf.Doc());
        GrowTo(6);
        for (std::size_t i = 1; i < 6; ++i) {
            GiveData(*List().GetItems()[i], std::string(5000 + i, static_cast<char>('a' + i)));
        }
        std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
        List().AddStore({items[1].get(), items[2].get()});
        List().AddStore({items[3].get(), items[4].get(), items[5].get()});
        // The moves run in the background from here on, so the code below may meet a store before,
        // during or after its move.
        for (const std::shared_ptr<CompressionJob>& job : List().GetJobs()) {
            ASSERT_TRUE(List().StartCompression(*job));
        }
        if (round % 2 == 0) {
            // Discarding after item 2 removes the whole second store, which begins at item 3,
            // while its task may still be writing. The first store ends at item 2 and stays. Odd
            // rounds skip this and leave both stores to the teardown.
            List().DiscardStatesAfter(2);
            EXPECT_EQ(1u, List().GetJobs().size());
        }
        // The next round's hook (or the fixture's end) tears the list down.
    }
}

TEST_F(CompressedSnapshotListTest, ReleasingStoresBringsTheirBytesBackAndDissolvesThem) {
    GrowTo(5);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    for (std::size_t i = 1; i < 5; ++i) {
        GiveData(*items[i], std::string(1000 + i, static_cast<char>('0' + i)));
    }
    List().AddStore({items[1].get(), items[2].get()});
    List().AddStore({items[3].get(), items[4].get()});
    std::vector<std::string> paths;
    for (const std::shared_ptr<CompressionJob>& job : List().GetJobs()) {
        // Run directly on this thread, so each store is completely on disk before the next step.
        // The paths are kept because releasing a store destroys the object that knows its file.
        CompressedSnapshotList::CompressionTask(job).Run();
        ASSERT_EQ(CompressionJob::e_moved, job->m_state.load());
        paths.push_back(job->m_temp_file->m_path.ConvertToUtf8());
    }
    const std::uint64_t held = List().GetHeldBytes();

    // Only the newer store reaches state 4.
    List().ReleaseStoresFrom(4);
    ASSERT_EQ(1u, List().GetJobs().size());
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_EQ(std::string(1004, '4'), DataOf(*items[4]));
    // Item 3 lies before state 4, but it shares the store with item 4. A store is released as a
    // whole, so both come back.
    EXPECT_EQ(std::string(1003, '3'), DataOf(*items[3]));
    // Bytes on disk were already counted as held, so bringing them back must not add them a second
    // time.
    EXPECT_EQ(held, List().GetHeldBytes());

    // State 0 is reached by any store, so the remaining one is dissolved too.
    List().ReleaseStoresFrom(0);
    EXPECT_TRUE(List().GetJobs().empty());
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_EQ(std::string(1001, '1'), DataOf(*items[1]));
    // With no stores nothing happens.
    List().ReleaseStoresFrom(0);
}

TEST_F(CompressedSnapshotListTest, PrefetchTakesOnlyStoresNearTheState) {
    GrowTo(9);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    CompressionJob& old_store = List().AddStore({items[1].get()});
    CompressionJob& near_store = List().AddStore({items[6].get()});
    CompressionJob& stopped = List().AddStore({items[8].get()});
    // This store is the nearest to the requested state, yet its stop must be respected and not
    // replaced by a new move.
    stopped.m_state.store(CompressionJob::e_stop);
    List().PrefetchFromDisk(8);
    // Within two states of 8: item 6's store is brought back; item 1's is not reached.
    EXPECT_EQ(CompressionJob::e_stop, stopped.m_state.load());
    // The work may run in the background and can already be done at this point, so the check
    // accepts the state while bringing back as well as the later one.
    EXPECT_GE(near_store.m_state.load(),
              static_cast<std::uint32_t>(CompressionJob::e_bringing_back));
    EXPECT_EQ(CompressionJob::e_idle, old_store.m_state.load());
}

// A storage whose file reads from `bytes` and stops the store's work when it is asked to skip.
class StoppingStorage : public Filters::DiskFilterStorage {
public:
    // Only references are kept, so the string and the job have to be alive whenever a filter from
    // Retrieve is read. The file name given to the base class is never opened, since Retrieve is
    // replaced.
    StoppingStorage(const std::string& bytes, CompressionJob& job)
        : DiskFilterStorage(UString("unused")), m_bytes(bytes), m_job(job) {}

    std::unique_ptr<Filters::Filter> Retrieve() override {
        return std::make_unique<StopOnSeek>(m_bytes, m_job);
    }

private:
    class StopOnSeek : public Filters::ExtBufInputFilter {
    public:
        StopOnSeek(const std::string& bytes, CompressionJob& job)
            : ExtBufInputFilter(StringRef(bytes.data(), bytes.size())), m_job(job) {}
        void Seek(std::int64_t offset, SeekOrigin origin) override {
            // The stop is set before the real seek. The seek still completes, and the task finds
            // the request at its next check, as if another thread had made it in the middle of the
            // work.
            m_job.m_state.store(CompressionJob::e_stop);
            ExtBufInputFilter::Seek(offset, origin);
        }

    private:
        CompressionJob& m_job;
    };

    const std::string& m_bytes;
    CompressionJob& m_job;
};

TEST_F(CompressedSnapshotListTest, BringBackWithoutStorageOrNodesEndsAsItMust) {
    GrowTo(3);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    GiveData(*items[1], "in memory");

    // No storage: the mutex is taken and given back, the state is 4.
    CompressionJob& bare = List().AddStore({items[1].get()});
    CompressedSnapshotList::DecompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ(CompressionJob::e_brought_back, bare.m_state.load());
    EXPECT_EQ("in memory", DataOf(*items[1]));

    // A storage and no nodes: the storage goes, the state is 4.
    CompressionJob& empty = List().AddStore({});
    const std::string path = g_temp_folder + "/empty.temp";
    // The storage is set up by hand because a store without nodes has nothing to write. The three
    // stored bytes give it a real file to dispose of.
    empty.m_storage =
        std::make_unique<Filters::DiskFilterStorage>(UString(StringRef(path.c_str())));
    Filters::ExtBufInputFilter stored(StringRef("abc"));
    ASSERT_EQ(3u, empty.m_storage->Store(stored));
    CompressedSnapshotList::DecompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ(CompressionJob::e_brought_back, empty.m_state.load());
    EXPECT_EQ(nullptr, empty.m_storage);
}

TEST_F(CompressedSnapshotListTest, StopMidwayEndsBeforeTheNextNodeAndKeepsTheStorage) {
    GrowTo(4);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    // The file holds item 1's bytes, then item 2's (back in memory already), then item 3's.
    GiveData(*items[1], "first", 10);
    GiveData(*items[2], "second", 20);
    GiveData(*items[3], "third", 30);
    // Taken while all three sections are in memory. Resetting the data by hand below does not
    // change the count, which matches a real move to disk.
    const std::uint64_t held = List().GetHeldBytes();
    // The offsets follow the node order: item 1 has bytes 0 to 4, item 2 bytes 5 to 10 and item 3
    // bytes 11 to 15. Item 2 still has its data, so its 6 bytes are skipped with a seek.
    const std::string file = "firstsecondthird";
    items[1]->m_data.reset();
    items[1]->m_flags |= SnapshotNode::kMovedToDisk;
    items[3]->m_data.reset();
    items[3]->m_flags |= SnapshotNode::kMovedToDisk;
    CompressionJob& job = List().AddStore({items[1].get(), items[2].get(), items[3].get()});
    job.m_storage = std::make_unique<StoppingStorage>(file, job);

    // The skip over item 2 stops the work: item 3 is not read and the storage stays.
    CompressedSnapshotList::DecompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ("first", DataOf(*items[1]));
    EXPECT_EQ(10u, items[1]->m_data->GetPosition());
    // What was finished before the stop is complete: item 1 has its bytes and position again and
    // is no longer marked as being on disk.
    EXPECT_EQ(0u, items[1]->m_flags & SnapshotNode::kMovedToDisk);
    EXPECT_EQ(nullptr, items[3]->m_data);
    EXPECT_NE(0u, items[3]->m_flags & SnapshotNode::kMovedToDisk);
    // Item 3 can be read from nowhere else, so the storage has to outlive the interrupted work.
    EXPECT_NE(nullptr, job.m_storage);
    EXPECT_EQ(CompressionJob::e_stop, job.m_state.load());
    EXPECT_EQ(held, List().GetHeldBytes());
}

TEST_F(CompressedSnapshotListTest, FullBringBackSkipsBytesInMemoryAndKeepsTheCountExact) {
    GrowTo(5);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    for (std::size_t i = 1; i < 5; ++i) {
        // Sizes of 100, 200, 300 and 400 bytes with a letter each make a wrong offset visible in
        // both length and content.
        GiveData(*items[i], std::string(100 * i, static_cast<char>('a' + i)), i);
    }
    CompressionJob& job =
        List().AddStore({items[1].get(), items[2].get(), items[3].get(), items[4].get()});
    CompressedSnapshotList::CompressionTask(List().GetJobs().back()).Run();
    ASSERT_EQ(CompressionJob::e_moved, job.m_state.load());
    // Item 2 comes back on its own first; its bytes still lie in the file before item 3's.
    const std::string two(200, 'c');
    Filters::ExtBufInputFilter input(StringRef(two.data(), two.size()));
    // Assigned directly and not through SetData: the 200 bytes are still in the held count from
    // before the move, and the test wants that count left alone.
    items[2]->m_data = std::make_unique<IncrementalSaveData>(input, 2, two.size());
    items[2]->m_flags &= ~SnapshotNode::kMovedToDisk;

    CompressedSnapshotList::DecompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ(CompressionJob::e_brought_back, job.m_state.load());
    EXPECT_EQ(nullptr, job.m_storage);
    std::uint64_t sizes = 0;
    for (std::size_t i = 1; i < 5; ++i) {
        // Reading item 3 correctly depends on skipping the 200 bytes of item 2, which start at
        // offset 100. Without the skip, item 3 would begin with the letter c.
        EXPECT_EQ(std::string(100 * i, static_cast<char>('a' + i)), DataOf(*items[i])) << i;
        sizes += items[i]->m_data->GetSize();
    }
    // The sum is 1000. Counting item 2 again on its way back would give 1200.
    EXPECT_EQ(sizes, List().GetHeldBytes());
}

TEST_F(CompressedSnapshotListTest, NodeWhoseBytesAreNotInMemoryIsNotMovedToDisk) {
    GrowTo(3);
    std::vector<std::unique_ptr<SnapshotNode>>& items = List().GetItems();
    // Item 1's section is still to be taken from the saved file.
    items[1]->m_data_length = 50;
    items[1]->m_flags |= SnapshotNode::kPending;
    // The only bytes that exist in memory, and so the only ones the temporary file will hold.
    GiveData(*items[2], "moved");
    CompressionJob& job = List().AddStore({items[1].get(), items[2].get()});
    CompressedSnapshotList::CompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ(0u, items[1]->m_flags & SnapshotNode::kMovedToDisk);
    // If item 1 were marked as moved, this would try to take 50 bytes for it from a file that
    // holds only the 5 of item 2.
    CompressedSnapshotList::DecompressionTask(List().GetJobs().back()).Run();
    EXPECT_EQ(CompressionJob::e_brought_back, job.m_state.load());
    EXPECT_EQ("moved", DataOf(*items[2]));
    EXPECT_EQ(nullptr, items[1]->m_data);
    // The 50 bytes still to be fetched were never given to the list, so they do not count as held.
    EXPECT_EQ(5u, List().GetHeldBytes());
}

// A section chained to a state, as a save leaves it, with `bytes` in memory when not empty.
SnapshotNode& ChainSection(CompressedSnapshotList& list, std::size_t state, std::uint64_t start,
                           std::uint32_t size, std::uint64_t xref, const std::string& bytes) {
    SnapshotNode& section = *CompressedSnapshotList::AppendChainNode(*list.GetItems()[state]);
    if (!bytes.empty()) {
        Filters::ExtBufInputFilter input(StringRef(bytes.data(), bytes.size()));
        list.SetData(section, std::make_unique<IncrementalSaveData>(input, start, bytes.size()));
        // Having bytes ends the pending state. A section made with empty text stays pending, like
        // one whose bytes have to be taken from the saved file.
        section.m_flags &= ~SnapshotNode::kPending;
    }
    // The range and the cross-reference position are set in either case, because later sections
    // and the state's size are worked out from them even when no bytes are held.
    section.m_start_position = start;
    section.m_data_length = size;
    section.m_xref_position = xref;
    return section;
}

std::string WrittenBy(CompressedSnapshotList& list, std::uint64_t& result) {
    Filters::MemoryFilter output(64, false);
    result = list.WriteStoredSections(output);
    // Flushed before the buffer is read, so the text has everything that was written. The position
    // returned by the call goes back through the reference.
    output.Flush();
    return std::string(reinterpret_cast<const char*>(output.GetBuffer()),
                       static_cast<std::size_t>(output.GetStreamSize()));
}

TEST_F(CompressedSnapshotListTest, StoredSectionsOfTheCurrentStateAreWrittenInFrontOfAnUpdate) {
    // The base is 1000 bytes long with its cross-reference data at 900. Sections chained to states
    // continue from byte 1000.
    List().SetBase(1000, 900);
    std::uint64_t result = 0;
    // Nothing chained: nothing written, the base's position.
    EXPECT_EQ("", WrittenBy(List(), result));
    EXPECT_EQ(900u, result);
    List().SetBase(1000, 0);
    EXPECT_EQ("", WrittenBy(List(), result));
    EXPECT_EQ(0u, result);

    // A section chained to state 0 is copied and names the position.
    ChainSection(List(), 0, 1000, 7, 1001, "section");
    EXPECT_EQ("section", WrittenBy(List(), result));
    EXPECT_EQ(1001u, result);

    // After a saved section of state 1, only the later states' held sections are written.
    GrowTo(3);
    SnapshotNode& saved = ChainSection(List(), 1, 1007, 10, 1010, "");
    // State 1's section counts as saved, so the bytes of state 0 before it are in the file already
    // and must not be written again.
    List().GetSavedItems().push_back(&saved);
    ChainSection(List(), 2, 1017, 5, 1020, "later");
    EXPECT_EQ("later", WrittenBy(List(), result));
    // The position comes from the last section written. The size of the state is the end of that
    // section, 1017 + 5 = 1022.
    EXPECT_EQ(1020u, result);
    EXPECT_EQ(1022u, List().GetCurrentStateSize());
}

TEST_F(CompressedSnapshotListTest, UpdateBecomesTheCurrentStatesSection) {
    List().SetBase(1000, 900);
    GrowTo(2);
    // The section fills bytes 1000 to 1003, so an output size of 1004 below means that nothing was
    // added after it.
    SnapshotNode& earlier = ChainSection(List(), 0, 1000, 4, 950, "kept");
    const std::uint64_t held = List().GetHeldBytes();

    // Nothing written: the earlier section is saved now (its bytes leave memory), the recorded
    // size and the saved index follow, nothing else changes.
    List().RecordIncrementalSave({}, 1004, 950);
    EXPECT_EQ(1004u, List().GetRecordedOutputSize());
    // State 1 is current, but it has no section of its own. The newest section in the file belongs
    // to state 0, and the saved index names that state.
    EXPECT_EQ(0, List().GetSavedIndex());
    EXPECT_EQ(nullptr, earlier.m_data);
    // Its bytes are in the file now, so the node drops them and is pending again, to be read back
    // from there when needed.
    EXPECT_NE(0u, earlier.m_flags & SnapshotNode::kPending);
    EXPECT_EQ(held - 4, List().GetHeldBytes());
    ASSERT_EQ(1u, List().GetSavedItems().size());
    EXPECT_EQ(nullptr, List().GetItems()[1]->m_next);
    EXPECT_EQ(1000u, List().GetBaseSize());

    // With change records the update is chained to state 1 behind the earlier section.
    SnapshotEntry record;
    record.m_obj_num = 12;
    List().RecordIncrementalSave({record}, 1500, 1400);
    const SnapshotNode* const section = List().GetItems()[1]->m_next.get();
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(1004u, section->m_start_position);
    // The update runs from the end of the earlier section at 1004 to the output size of 1500,
    // which is 496 bytes.
    EXPECT_EQ(496u, section->m_data_length);
    EXPECT_EQ(1400u, section->m_xref_position);
    EXPECT_EQ(List().GetItems()[1]->m_xref_position, section->m_prev_xref_position);
    EXPECT_EQ(SnapshotNode::kPending, section->m_flags);
    ASSERT_EQ(1u, section->m_entries.size());
    EXPECT_EQ(1, List().GetSavedIndex());
    EXPECT_EQ(section, List().GetSavedItems().back());
    EXPECT_EQ(1500u, List().GetCurrentStateSize());
    // The record for object 12 needs slot 12 to exist, hence at least 13 slots. The record has no
    // object, and the base state of its number is free.
    EXPECT_LE(13u, List().GetBaseStates().size());
    EXPECT_EQ(Indirect::e_free, List().GetBaseStates()[12].m_state);

    // Saved while a later state exists: marked so.
    GrowTo(3);
    List().SetCurrentIndex(1);
    List().RecordIncrementalSave({record}, 1600, 1550);
    // The mark appears on the node from the first save of state 1, so section is still the right
    // pointer after saving that state again.
    EXPECT_NE(0u, section->m_flags & SnapshotNode::kSavedWithLaterStates);
}

TEST_F(CompressedSnapshotListTest, AStateSavedAgainBecomesTheNewestSavedSection) {
    // State 2 was saved, then state 1 while state 2 still existed; saving state 2 again appends
    // its section again, so the update starts where that section ends.
    List().SetBase(1000, 900);
    GrowTo(3);
    SnapshotNode& one = ChainSection(List(), 1, 1000, 10, 1010, "");
    SnapshotNode& two = ChainSection(List(), 2, 1010, 20, 1030, "");
    // The order is that of the saves, not of the states, with the newest at the back. State 1 was
    // saved last although state 2 comes after it.
    List().GetSavedItems() = {&two, &one};
    List().SetCurrentIndex(2);
    SnapshotEntry record;
    record.m_obj_num = 3;
    List().RecordIncrementalSave({record}, 2000, 1900);
    EXPECT_EQ(&two, List().GetSavedItems().back());
    // The old section of state 2 ends at 1010 + 20 = 1030, so the new one starts there and has
    // 2000 - 1030 = 970 bytes.
    EXPECT_EQ(1030u, two.m_start_position);
    EXPECT_EQ(970u, two.m_data_length);

    // Going back to state 1 drops every saved section of state 2, also the one in front.
    List().DiscardStatesAfter(1);
    EXPECT_EQ((std::vector<SnapshotNode*>{&one}), List().GetSavedItems());
}

TEST_F(CompressedSnapshotListTest, FullSaveMakesTheFileTheHistorysBase) {
    // A document of its own is used here, with a catalog in the trailer, because this test writes
    // a complete file.
    testing::TestPDF pdf;
    Indirect* catalog = pdf.Impl().AddObj(new Dict());
    catalog->PutName("Type", "Catalog");
    pdf.Trailer().Put(Name("Root"), catalog);
    EnableUndoSnapshotsForTesting(pdf.Doc());
    CompressedSnapshotList& list = *pdf.Impl().GetSnapshotList();
    list.AppendItem();
    list.AppendItem();
    list.SetCurrentIndex(1);
    list.SetSavedIndex(1);
    const std::string kept = "kept objects";
    Filters::ExtBufInputFilter input(StringRef(kept.data(), kept.size()));
    list.SetData(*list.GetItems()[1], std::make_unique<IncrementalSaveData>(input, 0, kept.size()));
    Indirect* made = pdf.Impl().AddObj(new Dict());
    SnapshotEntry record;
    record.m_obj = made;
    record.m_obj_num = made->GetObjNum();
    // Owned entries lose their object when a state is discarded. A full save frees the state too,
    // but must hand the object over to the document instead.
    record.m_owned = true;
    list.GetItems()[1]->m_entries.push_back(record);
    ASSERT_TRUE(made->IsChanged());

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SaveToBuffer(pdf.Doc(), bytes, size, 0, nullptr, "%PDF-1.7");
    // The history collapses to a single current state with nothing held. The saved index returns
    // to -1, as in a fresh list, although state 1 was marked as saved before.
    EXPECT_EQ(1u, list.GetItems().size());
    EXPECT_EQ(0, list.GetCurrentIndex());
    EXPECT_EQ(-1, list.GetSavedIndex());
    EXPECT_EQ(0u, list.GetHeldBytes());
    // The object of the freed state is the document's: it stays, without its changed bit.
    EXPECT_EQ(made, pdf.Impl().GetXRef().GetEntry(record.m_obj_num));
    EXPECT_FALSE(made->IsChanged());
    // The boundary moves to the end of the table, so objects that exist now, made included, lie
    // below it.
    EXPECT_EQ(pdf.Impl().GetXRef().GetSize(), list.GetOwnedFrom());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
