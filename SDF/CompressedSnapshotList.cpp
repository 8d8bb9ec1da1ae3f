// The undo history's records, their teardown, discarding and rolling back of later states, and
// the disk stores with their background tasks.
#include "SDF/Private/CompressedSnapshotList.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "Common/Exception.h"
#include "Filters/DiskFilterStorage.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/UndoIncrement.h"
#include "SDF/TempFile.h"

namespace qel {
namespace SDF {

namespace {

// A read of one call of the filter reader moves at most this many bytes.
constexpr std::uint32_t kReadChunk = 0x10000;

// A reader over the file the document reads: the first member of a stitched input, or the input.
std::unique_ptr<Filters::Filter> FirstMemberReader(Filters::Filter& input) {
    if (std::strcmp(input.GetName(), "MultipleFilterAdaptor") == 0) {
        return static_cast<Filters::MultipleFilterAdaptor&>(input)
            .GetFirstFilter()
            ->CreateInputIterator();
    }
    return input.CreateInputIterator();
}

}  // namespace

IncrementalSaveData::IncrementalSaveData(Filters::Filter& input, std::uint64_t position,
                                         std::size_t byte_count)
    : m_position(position) {
    RefCountedPtr<RefCountedLargeBuffer> buffer = RefCountedLargeBuffer::Create(byte_count);
    Filters::FilterReader reader(&input);
    std::size_t actually_read = 0;
    while (actually_read < byte_count) {
        const std::uint32_t want = static_cast<std::uint32_t>(
            std::min<std::size_t>(byte_count - actually_read, kReadChunk));
        const std::uint32_t got = reader.Read(buffer->Data() + actually_read, want);
        actually_read += got;
        if (got < want) {
            break;
        }
    }
    reader.Flush();
    if (actually_read != byte_count) {
        throw Common::FormatException("actually_read == num_bytes_to_read", 37,
                                      "SDF/IncrementalSaveData", "IncrementalSaveData",
                                      "Unable to read sufficient data from filter");
    }
    m_buffer = std::move(buffer);
}

std::unique_ptr<Filters::Filter> IncrementalSaveData::CreateDataFilter(
    const IncrementalSaveData* data) {
    if (data == nullptr || !data->m_buffer) {
        return std::make_unique<Filters::ExtBufInputFilter>(nullptr, 0);
    }
    return std::make_unique<Filters::ExtSharedBufInputFilter>(data->m_buffer);
}

CompressionJob::CompressionJob() = default;

CompressionJob::~CompressionJob() {
    // The storage's file closes before the record removes it.
    m_storage.reset();
    m_temp_file.reset();
}

std::uint32_t CompressionJob::RaiseState(std::uint32_t state) {
    std::uint32_t held = m_state.load();
    while (held < state && !m_state.compare_exchange_weak(held, state)) {
    }
    return held;
}

CompressedSnapshotList::CompressedSnapshotList(DocImpl& doc) : m_doc(&doc) {}

CompressedSnapshotList::~CompressedSnapshotList() {
    for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it) {
        StopJob(**it);
    }
    m_listeners.clear();
    m_object_table.clear();
    m_saved_items.clear();
    m_jobs.clear();
    while (!m_items.empty()) {
        DestroyChain(std::move(m_items.back()));
        m_items.pop_back();
    }
}

void CompressedSnapshotList::StopJob(CompressionJob& job) {
    job.m_state.store(CompressionJob::e_stop);
    // A run inside its locked section finishes that section first.
    { const std::lock_guard<std::mutex> pass(job.m_mutex); }
    for (std::weak_ptr<iTask>* reference : {&job.m_compression_task, &job.m_decompression_task}) {
        if (const std::shared_ptr<iTask> task = reference->lock()) {
            CancelTask(*task);
        }
    }
    // Runs that are past their start only touch the job (which they share) and leave without
    // taking the mutex again; no lock is held while waiting for them.
    do {
        job.m_state.store(CompressionJob::e_stop);
        std::this_thread::yield();
    } while (job.m_runs_in_progress.load() != 0);
    job.m_compression_task.reset();
    job.m_decompression_task.reset();
    // The store dissolves now, not when its last task lets go of it: the storage closes and
    // the temporary file goes.
    const std::lock_guard<std::mutex> lock(job.m_mutex);
    job.m_nodes.clear();
    job.m_storage.reset();
    job.m_temp_file.reset();
}

void CompressedSnapshotList::StopCompressionJobs(
    std::vector<std::shared_ptr<CompressionJob>>& jobs) {
    while (!jobs.empty()) {
        const std::shared_ptr<CompressionJob> job = std::move(jobs.back());
        jobs.pop_back();
        StopJob(*job);
    }
}

SnapshotNode& CompressedSnapshotList::LastOfChain(SnapshotNode& item) {
    SnapshotNode* last = &item;
    while (last->m_next != nullptr) {
        last = last->m_next.get();
    }
    return *last;
}

SnapshotNode* CompressedSnapshotList::AppendChainNode(SnapshotNode& item) {
    SnapshotNode* last = &item;
    while (last->m_next != nullptr) {
        last = last->m_next.get();
    }
    last->m_next = std::make_unique<SnapshotNode>(*item.m_list);
    SnapshotNode* node = last->m_next.get();
    node->m_flags = SnapshotNode::kPending;
    node->m_snapshot_number = item.m_snapshot_number;
    node->m_item_index = item.m_item_index;
    return node;
}

void CompressedSnapshotList::DiscardStatesAfter(std::int32_t k) {
    if (m_saved_index > k) {
        m_saved_index = -2;
    }
    // Every saved section of a later state goes, wherever it stands: a state saved again after
    // an earlier one stands behind it.
    m_saved_items.erase(
        std::remove_if(m_saved_items.begin(), m_saved_items.end(),
                       [k](const SnapshotNode* node) { return node->m_item_index > k; }),
        m_saved_items.end());
    while (!m_jobs.empty() &&
           (m_jobs.back()->m_nodes.empty() || m_jobs.back()->m_nodes.front()->m_item_index > k)) {
        const std::shared_ptr<CompressionJob> job = std::move(m_jobs.back());
        m_jobs.pop_back();
        StopJob(*job);
    }
    // The newest job that stays may also cover nodes of the discarded items: they leave it
    // before they are freed, so that its tasks never reach them.
    if (!m_jobs.empty()) {
        CompressionJob& last = *m_jobs.back();
        const std::lock_guard<std::mutex> lock(last.m_mutex);
        last.m_nodes.erase(
            std::remove_if(last.m_nodes.begin(), last.m_nodes.end(),
                           [k](const SnapshotNode* node) { return node->m_item_index > k; }),
            last.m_nodes.end());
    }
    const std::size_t keep = k < 0 ? 0 : static_cast<std::size_t>(k) + 1;
    while (m_items.size() > keep) {
        SnapshotNode& item = *m_items.back();
        for (SnapshotListener* listener : m_listeners) {
            listener->OnStateDiscarded(item.m_snapshot_number, item.m_item_index);
        }
        RollBackEntries(item, m_object_table);
        DestroyChain(std::move(m_items.back()));
        m_items.pop_back();
    }
    if (m_current_index >= static_cast<std::int32_t>(m_items.size())) {
        m_current_index = static_cast<std::int32_t>(m_items.size()) - 1;
    }
}

void CompressedSnapshotList::RollBackEntries(SnapshotNode& item, std::vector<Indirect*>& table) {
    std::vector<SnapshotNode*> chain;
    for (SnapshotNode* node = &item; node != nullptr; node = node->m_next.get()) {
        chain.push_back(node);
    }
    XRefTable& xref = m_doc->GetXRef();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SnapshotNode& node = **it;
        for (SnapshotEntry& entry : node.m_entries) {
            if (entry.m_owned && entry.m_obj != nullptr) {
                m_doc->ReleaseEntryForDeletion(*entry.m_obj);
            }
        }
        for (SnapshotEntry& entry : node.m_entries) {
            if (!entry.m_owned || entry.m_obj == nullptr) {
                continue;
            }
            Indirect* const obj = entry.m_obj;
            if (entry.m_obj_num < table.size() && table[entry.m_obj_num] == obj) {
                table[entry.m_obj_num] = nullptr;
            }
            // The document's own table must not keep a pointer to the deleted entry either.
            Indirect** const slot = xref.GetEntrySlot(entry.m_obj_num);
            if (slot != nullptr && *slot == obj) {
                *slot = nullptr;
            }
            delete obj;
            entry.m_obj = nullptr;
        }
    }
}

void CompressedSnapshotList::DestroyChain(std::unique_ptr<SnapshotNode> node) {
    while (node != nullptr) {
        ReleaseData(*node);
        node = std::move(node->m_next);
    }
}

void CompressedSnapshotList::ReleaseData(SnapshotNode& node) {
    if (node.HoldsData() && node.m_data_length != 0) {
        m_held_bytes.fetch_sub(node.m_data_length);
    }
    node.m_data.reset();
    node.m_flags &= ~SnapshotNode::kMovedToDisk;
    node.m_data_length = 0;
}

void CompressedSnapshotList::SetData(SnapshotNode& node,
                                     std::unique_ptr<IncrementalSaveData> data) {
    ReleaseData(node);
    node.m_data_length = static_cast<std::uint32_t>(data->GetSize());
    node.m_start_position = data->GetPosition();
    node.m_data = std::move(data);
    m_held_bytes.fetch_add(node.m_data_length);
}

std::optional<SnapshotStateId> CompressedSnapshotList::FindKeptState() const {
    const std::int32_t c = m_current_index;
    for (std::int32_t i = std::min<std::int32_t>(c, static_cast<std::int32_t>(m_items.size()) - 1);
         i >= 0; --i) {
        const SnapshotNode& item = *m_items[static_cast<std::size_t>(i)];
        if ((item.m_flags & SnapshotNode::kReusable) == 0) {
            return SnapshotStateId(static_cast<std::int32_t>(item.m_snapshot_number),
                                   item.m_item_index);
        }
    }
    return std::nullopt;
}

SnapshotStateId CompressedSnapshotList::GetCurrentStateId() const {
    return FindKeptState().value_or(SnapshotStateId(0, m_current_index));
}

std::unique_ptr<NullTransition> CompressedSnapshotList::MakeNullTransition(
    SnapshotStateId before) const {
    return std::make_unique<NullTransition>(GetCurrentStateId(), before);
}

SnapshotNode& CompressedSnapshotList::AppendItem() {
    auto item = std::make_unique<SnapshotNode>(*this);
    item->m_snapshot_number = ++m_snapshot_counter;
    item->m_item_index = static_cast<std::int32_t>(m_items.size());
    // A new state rests on the sections its predecessor rests on.
    if (m_items.empty()) {
        item->m_xref_position = m_base_xref_position;
    } else {
        const SnapshotNode& last = LastOfChain(*m_items.back());
        item->m_xref_position = last.m_xref_position;
        item->m_prev_xref_position = last.m_prev_xref_position;
    }
    m_items.push_back(std::move(item));
    return *m_items.back();
}

CompressionJob& CompressedSnapshotList::AddStore(std::vector<SnapshotNode*> nodes) {
    auto job = std::make_shared<CompressionJob>();
    job->m_nodes = std::move(nodes);
    m_jobs.push_back(std::move(job));
    return *m_jobs.back();
}

bool CompressedSnapshotList::StartCompression(CompressionJob& job) {
    std::shared_ptr<CompressionJob> shared;
    for (const std::shared_ptr<CompressionJob>& held : m_jobs) {
        if (held.get() == &job) {
            shared = held;
        }
    }
    if (shared == nullptr) {
        return false;
    }
    auto task = std::make_shared<CompressionTask>(shared);
    job.m_compression_task = task;
    return StartTask(task);
}

bool CompressedSnapshotList::StartTask(const std::shared_ptr<iTask>& task) {
    try {
        StartTaskThread(task, "Undo Snapshots");
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CompressedSnapshotList::DiscardHistory() {
    DiscardStatesAfter(m_current_index);
    StopCompressionJobs(m_jobs);
    while (m_items.size() > 1) {
        DestroyChain(std::move(m_items.back()));
        m_items.pop_back();
    }
    if (m_items.empty()) {
        AppendItem();
    } else if (m_items[0]->m_next != nullptr) {
        DestroyChain(std::move(m_items[0]->m_next));
    }
    m_current_index = 0;
    m_saved_items.clear();
    m_saved_index = -1;
    m_owned_from = m_doc->GetXRef().GetSize();
    CaptureBaseState();
}

void CompressedSnapshotList::CaptureBaseState() {
    m_base_states.clear();
    m_object_table.clear();
    if (m_doc->GetSaveState().m_never_bound) {
        return;
    }
    XRefTable& table = m_doc->GetXRef();
    // Entries missing from the table are free rows.
    m_base_states.resize(table.GetSize(), {0, 0, static_cast<std::uint8_t>(Indirect::e_free)});
    for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
        if (const Indirect* const entry = table.GetEntry(n)) {
            m_base_states[n] = {entry->GetOffset(), entry->GetGenField(),
                                static_cast<std::uint8_t>(entry->GetState())};
        }
    }
}

void CompressedSnapshotList::SetBase(std::uint64_t size, std::uint64_t xref_position) {
    m_base_size = size;
    m_output_size = size;
    m_base_xref_position = xref_position;
    if (!m_items.empty()) {
        m_items[0]->m_xref_position = xref_position;
    }
}

SnapshotNode* CompressedSnapshotList::NewestSavedAtOrBefore(std::int32_t index) const {
    for (auto it = m_saved_items.rbegin(); it != m_saved_items.rend(); ++it) {
        if ((*it)->m_item_index <= index) {
            return *it;
        }
    }
    return nullptr;
}

std::uint64_t CompressedSnapshotList::GetCurrentStateSize() const {
    const std::int32_t last =
        std::min<std::int32_t>(m_current_index, static_cast<std::int32_t>(m_items.size()) - 1);
    for (std::int32_t i = last; i >= 0; --i) {
        SnapshotNode& item = *m_items[static_cast<std::size_t>(i)];
        if (item.m_next != nullptr) {
            const SnapshotNode& section = LastOfChain(item);
            return section.m_start_position + section.m_data_length;
        }
    }
    return m_base_size;
}

std::uint64_t CompressedSnapshotList::WriteStoredSections(Filters::Filter& output) {
    std::int32_t start = 0;
    std::uint64_t result = m_base_xref_position;
    const SnapshotNode* const saved = NewestSavedAtOrBefore(m_current_index);
    if (saved != nullptr && saved->m_item_index != -1) {
        const std::int32_t b = saved->m_item_index;
        result = LastOfChain(*m_items[static_cast<std::size_t>(b)]).m_xref_position;
        start = b + 1;
    }
    for (std::int32_t k = start;
         k <= m_current_index && k < static_cast<std::int32_t>(m_items.size()); ++k) {
        SnapshotNode* const section = m_items[static_cast<std::size_t>(k)]->m_next.get();
        if (section == nullptr) {
            continue;
        }
        if (section->HoldsData() && section->m_data_length != 0) {
            ReleaseStoresFrom(section->m_item_index);
            const std::unique_ptr<Filters::Filter> bytes =
                IncrementalSaveData::CreateDataFilter(section->m_data.get());
            Filters::CopyFilterData(*bytes, output, 0);
        }
        result = section->m_xref_position;
    }
    return result;
}

void CompressedSnapshotList::RecordIncrementalSave(std::vector<SnapshotEntry> records,
                                                   std::uint64_t output_size,
                                                   std::uint64_t xref_position) {
    m_output_size = output_size;
    const std::int32_t c = m_current_index;
    if (c < 0 || c >= static_cast<std::int32_t>(m_items.size())) {
        return;
    }
    SnapshotNode& current = *m_items[static_cast<std::size_t>(c)];
    const bool had_section = current.m_next != nullptr;

    // The sections written in front of this update are in the file now.
    const SnapshotNode* const saved = NewestSavedAtOrBefore(c);
    for (std::int32_t k = saved != nullptr ? saved->m_item_index + 1 : 0; k <= c; ++k) {
        SnapshotNode* const section = m_items[static_cast<std::size_t>(k)]->m_next.get();
        if (section == nullptr) {
            continue;
        }
        if (section->m_data != nullptr) {
            m_held_bytes.fetch_sub(section->m_data_length);
            section->m_data.reset();
        }
        section->m_flags |= SnapshotNode::kPending;
        // Appended again when saved before: the saved sections are the order of the saves, and
        // the newest of them decides where the next one starts.
        m_saved_items.push_back(section);
    }

    if (records.empty()) {
        if (had_section) {
            m_saved_index = c;
        } else if (output_size != m_base_size) {
            const SnapshotNode* const newest = NewestSavedAtOrBefore(c);
            m_saved_index = newest != nullptr ? newest->m_item_index : -1;
        } else {
            m_saved_index = -1;
        }
        return;
    }

    const SnapshotNode* const newest = NewestSavedAtOrBefore(c);
    std::uint64_t start = m_base_size;
    if (newest != nullptr) {
        const SnapshotNode& last =
            LastOfChain(*m_items[static_cast<std::size_t>(newest->m_item_index)]);
        start = last.m_start_position + last.m_data_length;
    }
    const std::uint64_t prev_xref = LastOfChain(current).m_xref_position;
    SnapshotNode* const section =
        current.m_next != nullptr ? current.m_next.get() : AppendChainNode(current);
    std::uint32_t largest = 0;
    for (SnapshotEntry& record : records) {
        largest = std::max(largest, record.m_obj_num);
        section->m_entries.push_back(record);
    }
    section->m_start_position = start;
    // A section too large for its size field is kept without bytes to take from the file.
    const std::uint64_t size = output_size > start ? output_size - start : 0;
    section->m_data_length = size <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(size) : 0;
    section->m_xref_position = xref_position;
    section->m_prev_xref_position = prev_xref;
    section->m_flags |= SnapshotNode::kPending;
    if (c + 1 != static_cast<std::int32_t>(m_items.size())) {
        section->m_flags |= SnapshotNode::kSavedWithLaterStates;
    }
    m_saved_items.push_back(section);
    m_saved_index = section->m_item_index;
    if (m_base_states.size() <= largest) {
        m_base_states.resize(static_cast<std::size_t>(largest) + 1,
                             {0, 0, static_cast<std::uint8_t>(Indirect::e_free)});
    }
}

void CompressedSnapshotList::RecordFullSave(const std::vector<SnapshotEntry>& records,
                                            std::uint64_t output_size,
                                            std::uint64_t xref_position) {
    if (m_items.size() > 1 || m_current_index != 0 ||
        (!m_items.empty() && m_items[0]->m_next != nullptr)) {
        DiscardHistory();
    }
    m_base_size = output_size;
    m_output_size = output_size;
    m_base_xref_position = xref_position;
    SnapshotNode& base = *m_items[0];
    ReleaseData(base);
    base.m_start_position = output_size;
    base.m_xref_position = xref_position;
    base.m_prev_xref_position = 0;
    m_current_index = 0;
    for (const SnapshotEntry& record : records) {
        if (record.m_obj != nullptr) {
            record.m_obj->ClearChanged();
        }
    }
    m_owned_from = m_doc->GetXRef().GetSize();
    CaptureBaseState();
    // The object table holds the entries of the new base.
    XRefTable& table = m_doc->GetXRef();
    m_object_table.resize(table.GetSize(), nullptr);
    for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
        m_object_table[n] = table.GetEntry(n);
    }
}

void CompressedSnapshotList::RecordPendingSave() {
    if (m_current_index < 0 || m_items.empty()) {
        return;
    }
    if (m_doc->IsFullSaveRequired() || AnyChangedSinceIncrement(*m_doc)) {
        const std::unique_ptr<iSnapshotTransition> transition = TakeSnapshot(*m_doc, *this);
        // Only a state made for this save may take the next increment; a snapshot that wrote
        // nothing leaves the current state as it was.
        const auto* const written = dynamic_cast<const SnapStateTransition*>(transition.get());
        if (written != nullptr && written->GetFlag() == 1) {
            m_items[static_cast<std::size_t>(m_current_index)]->m_flags |= SnapshotNode::kReusable;
        }
    }
    Filters::Filter* const input = m_doc->GetInputFilter();
    if (input == nullptr) {
        return;
    }
    // Sections of later states lie in the file that this save is about to extend past the
    // current state: their bytes are taken into memory first.
    std::unique_ptr<Filters::Filter> reader = FirstMemberReader(*input);
    for (auto it = m_items.rbegin(); it != m_items.rend() && (*it)->m_item_index > m_current_index;
         ++it) {
        for (SnapshotNode* node = (*it)->m_next.get(); node != nullptr; node = node->m_next.get()) {
            if ((node->m_flags & SnapshotNode::kPending) == 0 || node->m_data_length == 0 ||
                node->HoldsData()) {
                continue;
            }
            reader->Seek(static_cast<std::int64_t>(node->m_start_position),
                         Filters::Filter::e_begin);
            auto data = std::make_unique<IncrementalSaveData>(*reader, node->m_start_position,
                                                              node->m_data_length);
            node->m_flags &= ~SnapshotNode::kPending;
            node->m_data = std::move(data);
            m_held_bytes.fetch_add(node->m_data_length);
        }
    }
}

void CompressedSnapshotList::ReleaseStoresFrom(std::int32_t index) {
    if (m_jobs.empty()) {
        return;
    }
    PrefetchFromDisk(index);
    while (!m_jobs.empty()) {
        const std::shared_ptr<CompressionJob> job = m_jobs.back();
        {
            const std::lock_guard<std::mutex> lock(job->m_mutex);
            if (!job->m_nodes.empty() && job->m_nodes.back()->m_item_index < index) {
                break;
            }
        }
        // The bring-back work on this thread; a prefetch task that is at it finishes first.
        DecompressionTask(job).Run();
        m_jobs.pop_back();
        StopJob(*job);
    }
}

void CompressedSnapshotList::PrefetchFromDisk(std::int32_t index) {
    std::uint64_t total = 0;
    for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it) {
        CompressionJob& job = **it;
        const std::int64_t margin = total <= 0x3FFFFF ? 2 : 1;
        std::int64_t last_index = -1;
        {
            const std::lock_guard<std::mutex> lock(job.m_mutex);
            if (!job.m_nodes.empty()) {
                last_index = job.m_nodes.back()->m_item_index;
            }
            total += job.m_bytes_on_disk;
        }
        if (last_index + margin < index) {
            break;
        }
        if (job.RaiseState(CompressionJob::e_bringing_back) <= CompressionJob::e_moved) {
            if (const std::shared_ptr<iTask> previous = job.m_decompression_task.lock()) {
                CancelTask(*previous);
            }
            auto task = std::make_shared<DecompressionTask>(*it);
            job.m_decompression_task = task;
            StartTask(task);
        }
        if (total > 0x1FFFFFF) {
            break;
        }
    }
}

CompressedSnapshotList::CompressionTask::CompressionTask(std::shared_ptr<CompressionJob> job)
    : m_job(std::move(job)) {}

bool CompressedSnapshotList::CompressionTask::Run() {
    // The count goes up before the flag is looked at: a job's stopper clears the flag before it
    // waits for the count, so a run it does not wait for does no work.
    m_job->m_runs_in_progress.fetch_add(1);
    struct Lower {
        CompressionJob& job;
        ~Lower() { job.m_runs_in_progress.fetch_sub(1); }
    } lower{*m_job};
    if (m_run_enabled.exchange(0) == 0) {
        return false;
    }
    struct Restore {
        std::atomic<std::uint8_t>& flag;
        bool cancelled;
        ~Restore() {
            if (!cancelled) {
                flag.store(1);
            }
        }
    } restore{m_run_enabled, false};
    Work();
    restore.cancelled = IsCancelled();
    return false;
}

void CompressedSnapshotList::CompressionTask::Work() {
    CompressionJob& job = *m_job;
    const std::uint32_t before = job.RaiseState(CompressionJob::e_moving);
    const std::lock_guard<std::mutex> lock(job.m_mutex);
    if (before >= CompressionJob::e_moved) {
        return;
    }
    if (job.m_temp_file == nullptr) {
        job.m_temp_file = std::make_unique<TempFile>();
    }
    auto storage =
        std::make_unique<Filters::DiskFilterStorage>(GetTempFilePath(*job.m_temp_file, ".temp"));
    std::size_t visited = 0;
    for (SnapshotNode* node : job.m_nodes) {
        const std::uint32_t state = job.m_state.load();
        if (state == CompressionJob::e_bringing_back || state == CompressionJob::e_stop) {
            break;
        }
        if (node->m_data == nullptr && node->m_data_length != 0) {
            // Its bytes are not in memory (still to be taken from a saved file): none go into the
            // file, and the node is not marked, so that the bring-back reads nothing for it.
            ++visited;
            continue;
        }
        if (node->m_data != nullptr && node->m_data_length != 0) {
            const std::unique_ptr<Filters::Filter> source =
                IncrementalSaveData::CreateDataFilter(node->m_data.get());
            const std::uint64_t written = storage->Store(*source);
            if (written != node->m_data_length) {
                // A store that cannot take the bytes leaves them, and the nodes after, in memory.
                break;
            }
            node->m_data.reset();
            job.m_bytes_written += written;
            job.m_bytes_on_disk += written;
        }
        node->m_flags |= SnapshotNode::kMovedToDisk;
        ++visited;
    }
    if (visited != 0) {
        job.m_storage = std::move(storage);
    }
    if (visited == job.m_nodes.size()) {
        job.RaiseState(CompressionJob::e_moved);
    }
}

void CompressedSnapshotList::DecompressionTask::Work() {
    CompressionJob& job = *m_job;
    job.RaiseState(CompressionJob::e_bringing_back);
    const std::lock_guard<std::mutex> lock(job.m_mutex);
    if (job.m_storage == nullptr) {
        // Nothing was moved to disk: everything of the store is in memory already.
        job.RaiseState(CompressionJob::e_brought_back);
        return;
    }
    // A storage that was made but given nothing reads as empty.
    std::unique_ptr<Filters::Filter> input = job.m_storage->Retrieve();
    if (input == nullptr) {
        input = IncrementalSaveData::CreateDataFilter(nullptr);
    }
    if (!job.m_nodes.empty()) {
        if (job.m_state.load() == CompressionJob::e_stop) {
            return;
        }
        for (SnapshotNode* node : job.m_nodes) {
            if (job.m_state.load() == CompressionJob::e_stop) {
                // The storage stays: the nodes not reached still have their bytes only there.
                return;
            }
            if ((node->m_flags & SnapshotNode::kMovedToDisk) != 0 && node->m_data_length == 0) {
                // Nothing of it lies in the file.
                node->m_flags &= ~SnapshotNode::kMovedToDisk;
            } else if ((node->m_flags & SnapshotNode::kMovedToDisk) != 0) {
                auto data = std::make_unique<IncrementalSaveData>(*input, node->m_start_position,
                                                                  node->m_data_length);
                node->m_flags &= ~SnapshotNode::kMovedToDisk;
                // The bytes held count a node's length while its data is in memory or on disk:
                // what it held there is what comes back, so the count stays.
                node->m_data = std::move(data);
            } else {
                // Bytes of a node already back in memory still lie in the file before the next
                // node's; a node without data in memory has none there.
                input->Seek(node->m_data != nullptr ? node->m_data_length : 0,
                            Filters::Filter::e_cur);
            }
        }
    }
    input.reset();
    job.m_storage.reset();
    job.RaiseState(CompressionJob::e_brought_back);
}

}  // namespace SDF
}  // namespace qel
