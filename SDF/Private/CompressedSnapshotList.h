// The undo history of a document: its snapshot records (one chain of nodes per state), the
// objects each increment made, the disk stores whose background tasks move increment bytes to a
// temporary file and back, and the operations that discard later states, roll their objects back
// and tear the history down. Nothing in the program makes a history: only the test hook of
// SDF/SnapshotTestHook.h gives a document one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedPtr.h"
#include "Common/Task.h"

namespace qel {

struct TempFile;

namespace Filters {
class DiskFilterStorage;
class Filter;
}  // namespace Filters

namespace SDF {

class CompressedSnapshotList;
class DocImpl;
class Indirect;

// The bytes of one increment in a counted buffer shared with every reader made from it, and the
// position at which the increment starts in the document's stitched source.
class IncrementalSaveData {
public:
    // Reads `byte_count` bytes from `input`; fewer raise "Unable to read sufficient data from
    // filter".
    IncrementalSaveData(Filters::Filter& input, std::uint64_t position, std::size_t byte_count);

    std::uint64_t GetPosition() const { return m_position; }
    std::size_t GetSize() const { return m_buffer ? m_buffer->Size() : 0; }

    // An input filter over the bytes that shares them; an empty filter for no data.
    static std::unique_ptr<Filters::Filter> CreateDataFilter(const IncrementalSaveData* data);

private:
    RefCountedPtr<RefCountedLargeBuffer> m_buffer;
    std::uint64_t m_position;
};

// A cross-reference entry as a record keeps it.
struct SnapshotEntryState {
    std::uint64_t m_offset = 0;
    std::uint16_t m_gen = 0;
    std::uint8_t m_state = 0;
};

// One object of an increment: the owned flag says that the increment made the object, so that
// discarding the increment deletes it. The entry before the increment and as written (its offset
// counted from the start of the increment's data for an entry in use); the missing mark says
// that the object no longer existed when the increment was written.
struct SnapshotEntry {
    Indirect* m_obj = nullptr;
    std::uint32_t m_obj_num = 0;
    bool m_owned = false;
    SnapshotEntryState m_before;
    SnapshotEntryState m_written;
    bool m_missing = false;
};

// One increment. The first node of a chain is an item of the list; every node of the chain
// carries the item's snapshot number and index.
struct SnapshotNode {
    // Flag bits. A chained node starts pending: the bytes of its section are still to be taken
    // from the file a save wrote.
    static constexpr std::uint32_t kPending = 0x01;
    // The current-state lookup passes over an item with this bit.
    static constexpr std::uint32_t kReusable = 0x02;
    // A section saved while later states existed; cleared when a snapshot is taken.
    static constexpr std::uint32_t kSavedWithLaterStates = 0x08;
    // The data lies in the disk storage of a store.
    static constexpr std::uint32_t kMovedToDisk = 0x20;

    explicit SnapshotNode(CompressedSnapshotList& list) : m_list(&list) {}

    // Whether the node has data in memory or moved to disk.
    bool HoldsData() const { return m_data != nullptr || (m_flags & kMovedToDisk) != 0; }

    std::vector<SnapshotEntry> m_entries;
    std::uint32_t m_snapshot_number = 0;
    std::int32_t m_item_index = -2;
    std::uint32_t m_data_length = 0;
    std::uint64_t m_start_position = 0;
    // The "startxref" value of the section this node holds (a state's own node: that of the
    // section its state rests on), and that of the section before it.
    std::uint64_t m_xref_position = 0;
    std::uint64_t m_prev_xref_position = 0;
    std::uint32_t m_flags = 0;
    std::unique_ptr<SnapshotNode> m_next;
    std::unique_ptr<IncrementalSaveData> m_data;
    CompressedSnapshotList* m_list;
};

// Receives the (snapshot number, item index) of every state being discarded.
class SnapshotListener {
public:
    virtual ~SnapshotListener() = default;
    virtual void OnStateDiscarded(std::uint32_t snapshot_number, std::int32_t item_index) = 0;
};

// A state: its snapshot number and its item index.
using SnapshotStateId = std::pair<std::int32_t, std::int32_t>;

// One move between states.
class iSnapshotTransition {
public:
    virtual ~iSnapshotTransition() = default;
    virtual SnapshotStateId GetStateAfter() const = 0;
    virtual SnapshotStateId GetStateBefore() const = 0;
    virtual bool FirstTest() const = 0;
    virtual bool SecondTest() const = 0;
};

// A move that needed no save: both tests answer true.
class NullTransition : public iSnapshotTransition {
public:
    NullTransition(SnapshotStateId after, SnapshotStateId before)
        : m_after(after), m_before(before) {}
    SnapshotStateId GetStateAfter() const override { return m_after; }
    SnapshotStateId GetStateBefore() const override { return m_before; }
    bool FirstTest() const override { return true; }
    bool SecondTest() const override { return true; }

private:
    SnapshotStateId m_after;
    SnapshotStateId m_before;
};

// A move that wrote an undo increment (restored 1) or tried to (0): the first test is true
// unless the state after has the index -2, the second when both states have the same number.
class SnapStateTransition : public iSnapshotTransition {
public:
    SnapStateTransition(SnapshotStateId after, SnapshotStateId before, bool restored)
        : m_after(after), m_before(before), m_restored(restored ? 1 : 0) {}
    SnapshotStateId GetStateAfter() const override { return m_after; }
    SnapshotStateId GetStateBefore() const override { return m_before; }
    bool FirstTest() const override { return m_after.second != -2; }
    bool SecondTest() const override { return m_after.first == m_before.first; }
    std::uint8_t GetFlag() const { return m_restored; }

private:
    SnapshotStateId m_after;
    SnapshotStateId m_before;
    std::uint8_t m_restored;
};

// A disk store: a run of nodes whose data a background task moves to one temporary ".temp" file
// and another brings back. Its tasks hold it through shared pointers, so that a task that ends
// after the list let go of the store still touches live memory; the nodes are touched only under
// the mutex and only while the state is not 5.
struct CompressionJob {
    enum State : std::uint32_t {
        e_idle = 0,
        e_moving = 1,
        e_moved = 2,
        e_bringing_back = 3,
        e_brought_back = 4,
        e_stop = 5,
    };

    CompressionJob();
    // Closes the storage, then removes the temporary file.
    ~CompressionJob();
    CompressionJob(const CompressionJob&) = delete;
    CompressionJob& operator=(const CompressionJob&) = delete;

    // Raises the state to `state` (an atomic exchange; a larger value is put back, so the state
    // never falls); gives the value it held.
    std::uint32_t RaiseState(std::uint32_t state);

    std::mutex m_mutex;
    std::vector<SnapshotNode*> m_nodes;
    std::unique_ptr<TempFile> m_temp_file;
    std::unique_ptr<Filters::DiskFilterStorage> m_storage;
    std::atomic<std::uint32_t> m_state{e_idle};
    std::atomic<std::int32_t> m_runs_in_progress{0};
    std::uint64_t m_bytes_on_disk = 0;
    std::uint64_t m_bytes_written = 0;
    std::weak_ptr<iTask> m_compression_task;
    std::weak_ptr<iTask> m_decompression_task;
};

class CompressedSnapshotList {
public:
    class CompressionTask;
    class DecompressionTask;

    explicit CompressedSnapshotList(DocImpl& doc);
    // Stops every store's tasks, last first, before any node is freed; then frees the records,
    // last item first.
    ~CompressedSnapshotList();
    CompressedSnapshotList(const CompressedSnapshotList&) = delete;
    CompressedSnapshotList& operator=(const CompressedSnapshotList&) = delete;

    // Stops and destroys every job of the array, last first.
    static void StopCompressionJobs(std::vector<std::shared_ptr<CompressionJob>>& jobs);

    // The new last node of the item's chain: flag bit 0 alone, the item's number and index.
    static SnapshotNode* AppendChainNode(SnapshotNode& item);
    // The last node of the item's chain (the item itself when nothing is chained to it).
    static SnapshotNode& LastOfChain(SnapshotNode& item);

    // Keeps items 0 to k and discards every later one: the saved index above k becomes -2, saved
    // positions and jobs of later items go, listeners hear of each discarded item (last first)
    // and its objects are rolled back.
    void DiscardStatesAfter(std::int32_t k);

    // Deletes the objects that the item's nodes made, last node first; every owned object of a
    // node is released before any of them is deleted. A slot of `table` (and of the document's
    // own table) is cleared only when it holds the deleted object.
    void RollBackEntries(SnapshotNode& item, std::vector<Indirect*>& table);

    // The nearest state at or before the current index that the lookup does not pass over, or
    // none (no current state, or every item up to it passes). A snapshot's state before is this
    // state, (0, -1) when there is none.
    std::optional<SnapshotStateId> FindKeptState() const;
    // The state a transition names as the one after it: the nearest kept state, (0, -1) with no
    // current state, and (0, current index) when every item up to the current one passes.
    SnapshotStateId GetCurrentStateId() const;
    // A new transition from `before` to the current state, owned by the caller.
    std::unique_ptr<NullTransition> MakeNullTransition(SnapshotStateId before) const;

    // Before a save that rewrites the file: the states after the current one are discarded
    // (their objects rolled back), then every record but the first is freed without rolling
    // anything back, since its objects are the document's now, and so is every section chained
    // to the first; the first record becomes current, the saved sections go, the saved index
    // becomes -1, objects made from now on are owned by the next increment, and the document's
    // table is taken as the base state.
    void DiscardHistory();

    // Before an update is written onto `output`: copies the sections of the states from the
    // newest saved section at or before the current state on whose bytes are held (in memory or,
    // brought back first, on disk). Gives the "startxref" value of the last section the current
    // state rests on (the base's when there is none), which the update's /Prev names.
    std::uint64_t WriteStoredSections(Filters::Filter& output);
    // After an update: the output held `output_size` bytes and ended with the section at
    // `xref_position`. The sections of the states since the newest saved one become saved
    // sections (their bytes in memory go, they are in the file now). Without change records
    // only the saved index follows; with them the update becomes the section chained to the
    // current state (pending, its change records appended) and the newest saved section.
    void RecordIncrementalSave(std::vector<SnapshotEntry> records, std::uint64_t output_size,
                               std::uint64_t xref_position);
    // After a save that wrote a whole file of `output_size` bytes ending with the section at
    // `xref_position`: the file is the history's base, the first state (current again, index 0)
    // rests on it, the entries named by the change records lose their
    // changed-since-the-last-increment bit, and the document's table is the base state and
    // fills the object table.
    void RecordFullSave(const std::vector<SnapshotEntry>& records, std::uint64_t output_size,
                        std::uint64_t xref_position);
    // Before a plain incremental save: when the document has changes since the last increment
    // (or needs a full save) a snapshot is taken and its state marked reusable; then the pending
    // sections of later states get their bytes from the document's file while it still holds
    // them.
    void RecordPendingSave();

    // The size of the bytes the current state rests on: the end of the newest section chained
    // to a state at or before the current one, or the base size. Saves append to these bytes.
    std::uint64_t GetCurrentStateSize() const;
    // The base: the size and "startxref" value of the file the history rests on.
    std::uint64_t GetBaseSize() const { return m_base_size; }
    void SetBase(std::uint64_t size, std::uint64_t xref_position);
    // The output size recorded at the last save.
    std::uint64_t GetRecordedOutputSize() const { return m_output_size; }
    // One row per object number: the entries as the base file has them.
    const std::vector<SnapshotEntryState>& GetBaseStates() const { return m_base_states; }

    // Brings back and dissolves the stores, newest first, whose last node's item index is at
    // least `index`: their nodes get their data back in memory on this thread (after a prefetch
    // of the stores near `index`), then each store is stopped and freed with its file.
    void ReleaseStoresFrom(std::int32_t index);
    // Starts background bring-back of the stores near `index`, newest first: within 2 states
    // while the bytes on disk counted so far are at most 0x3FFFFF, then within 1, and no further
    // once they pass 0x1FFFFFF. A store already bringing back, brought back or stopped is passed
    // over.
    void PrefetchFromDisk(std::int32_t index);

    // The next snapshot number, taken without a new item.
    std::uint32_t TakeSnapshotNumber() { return ++m_snapshot_counter; }

    // Appends a new item (its first node) with the next snapshot number; gives it.
    SnapshotNode& AppendItem();

    // A new store over the nodes (oldest first), appended after the others.
    CompressionJob& AddStore(std::vector<SnapshotNode*> nodes);
    // Starts the store's moving task on a thread of its own; false when no thread could be had.
    bool StartCompression(CompressionJob& job);

    // Releases a node's data, in memory or moved to disk, and lowers the bytes held.
    void ReleaseData(SnapshotNode& node);
    // Gives a node data held in memory and raises the bytes held.
    void SetData(SnapshotNode& node, std::unique_ptr<IncrementalSaveData> data);

    DocImpl& GetDocument() const { return *m_doc; }
    std::vector<std::unique_ptr<SnapshotNode>>& GetItems() { return m_items; }
    std::vector<std::shared_ptr<CompressionJob>>& GetJobs() { return m_jobs; }
    std::vector<SnapshotNode*>& GetSavedItems() { return m_saved_items; }
    std::vector<SnapshotListener*>& GetListeners() { return m_listeners; }
    std::vector<Indirect*>& GetObjectTable() { return m_object_table; }
    std::uint64_t GetHeldBytes() const { return m_held_bytes.load(); }
    std::int32_t GetCurrentIndex() const { return m_current_index; }
    void SetCurrentIndex(std::int32_t index) { m_current_index = index; }
    // Object numbers from this one on were made after the last increment: an increment owns
    // them.
    std::uint32_t GetOwnedFrom() const { return m_owned_from; }
    void SetOwnedFrom(std::uint32_t obj_num) { m_owned_from = obj_num; }
    std::int32_t GetSavedIndex() const { return m_saved_index; }
    void SetSavedIndex(std::int32_t index) { m_saved_index = index; }

private:
    // Starts `task` on a thread of its own; false when none could be had.
    static bool StartTask(const std::shared_ptr<iTask>& task);
    // Stops one job: the stop state, one pass through its mutex, its tasks cancelled, then a spin
    // (without the mutex) until no run is in progress.
    static void StopJob(CompressionJob& job);
    // Frees the chain from `node` on, lowering the bytes held by every node that holds data.
    void DestroyChain(std::unique_ptr<SnapshotNode> node);
    // The newest saved section whose state is at or before `index`, or none.
    SnapshotNode* NewestSavedAtOrBefore(std::int32_t index) const;
    // Takes the document's table as the base state (entries missing from it are free rows) and
    // empties the object table; an empty base state for a document never bound to a file.
    void CaptureBaseState();

    DocImpl* m_doc;
    std::vector<std::unique_ptr<SnapshotNode>> m_items;
    std::vector<std::shared_ptr<CompressionJob>> m_jobs;
    std::atomic<std::uint32_t> m_snapshot_counter{0};
    std::vector<SnapshotNode*> m_saved_items;
    std::vector<Indirect*> m_object_table;
    std::atomic<std::uint64_t> m_held_bytes{0};
    std::int32_t m_current_index = -1;
    std::int32_t m_saved_index = -1;
    std::uint64_t m_base_size = 0;
    std::uint64_t m_base_xref_position = 0;
    std::uint64_t m_output_size = 0;
    std::vector<SnapshotEntryState> m_base_states;
    std::uint32_t m_owned_from = 0;
    std::vector<SnapshotListener*> m_listeners;
};

// Moves the data of a store's nodes into the store's ".temp" file in the per-user temporary
// folder. One run does the work once while the run-enabled flag is set; a cancel clears it.
class CompressedSnapshotList::CompressionTask : public iTask {
public:
    explicit CompressionTask(std::shared_ptr<CompressionJob> job);

    bool Run() override;
    void OnCancel() override { m_run_enabled.store(0); }

protected:
    virtual void Work();

    std::atomic<std::uint8_t> m_run_enabled{1};
    std::shared_ptr<CompressionJob> m_job;
};

// Brings a store's data back into memory: every node marked as moved reads its bytes from the
// store's file, in node order, and the file goes once every node is back. Without a storage
// nothing happens (the state stays 3); a stop (5) seen before a node ends the work and keeps the
// storage; a short read raises "Unable to read sufficient data from filter" and keeps the nodes
// already back.
class CompressedSnapshotList::DecompressionTask : public CompressionTask {
public:
    using CompressionTask::CompressionTask;

protected:
    void Work() override;
};

}  // namespace SDF
}  // namespace qel
