// The test-only hook that gives a document an undo history.
#include "SDF/SnapshotTestHook.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/Private/UndoIncrement.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

// The list is filled in completely before the document receives it. It starts with one state,
// which is made the current one. A document without an implementation object is left alone.
void EnableUndoSnapshotsForTesting(SDFDoc& doc) {
    DocImpl* const impl = doc.GetImpl();
    if (impl == nullptr) {
        return;
    }
    auto list = std::make_unique<CompressedSnapshotList>(*impl);
    // The history rests on the bytes the document reads now.
    list->SetBase(GetSourceSize(*impl), impl->GetSaveState().m_xref.m_prev_offset);
    list->AppendItem();
    list->SetCurrentIndex(0);
    list->SetOwnedFrom(impl->GetXRef().GetSize());
    impl->SetSnapshotList(std::move(list));
}

bool HasUndoSnapshots(const SDFDoc& doc) {
    return doc.GetImpl() != nullptr && doc.GetImpl()->GetSnapshotList() != nullptr;
}

bool TakeUndoSnapshotForTesting(SDFDoc& doc) {
    DocImpl* const impl = doc.GetImpl();
    if (impl == nullptr || impl->GetSnapshotList() == nullptr) {
        return false;
    }
    const std::unique_ptr<iSnapshotTransition> transition =
        TakeSnapshot(*impl, *impl->GetSnapshotList());
    // True only for a written state whose flag is 1. The cast gives null both for no transition
    // and for a transition of another type, and both count as false.
    const auto* const written = dynamic_cast<const SnapStateTransition*>(transition.get());
    return written != nullptr && written->GetFlag() == 1;
}

void DiscardUndoStatesAfterForTesting(SDFDoc& doc, std::int32_t index) {
    DocImpl* const impl = doc.GetImpl();
    if (impl == nullptr || impl->GetSnapshotList() == nullptr) {
        return;
    }
    CompressedSnapshotList& list = *impl->GetSnapshotList();
    // A negative index is treated as 0.
    list.DiscardStatesAfter(std::max(index, 0));
    // The current index must not point past the states that are kept: with index 2, a current
    // index of 5 becomes 2, while 1 stays 1.
    list.SetCurrentIndex(std::min(list.GetCurrentIndex(), std::max(index, 0)));
}

bool MoveUndoStatesToDiskForTesting(SDFDoc& doc) {
    DocImpl* const impl = doc.GetImpl();
    if (impl == nullptr || impl->GetSnapshotList() == nullptr) {
        return false;
    }
    CompressedSnapshotList& list = *impl->GetSnapshotList();
    // A node belongs to one store at most.
    std::set<const SnapshotNode*> in_stores;
    for (const std::shared_ptr<CompressionJob>& job : list.GetJobs()) {
        // Each job's node list is copied under that job's own mutex, which is released before the
        // next job is looked at.
        const std::lock_guard<std::mutex> lock(job->m_mutex);
        in_stores.insert(job->m_nodes.begin(), job->m_nodes.end());
    }
    std::vector<SnapshotNode*> nodes;
    for (const std::unique_ptr<SnapshotNode>& item : list.GetItems()) {
        // The state with index 0 is never moved. With states 0 to 3 and state 1 already in a
        // store, 2 and 3 are collected.
        if (item->m_item_index > 0 && in_stores.count(item.get()) == 0) {
            nodes.push_back(item.get());
        }
    }
    // With nothing left to move, no empty store is added, so a repeated call gives false.
    if (nodes.empty()) {
        return false;
    }
    return list.StartCompression(list.AddStore(std::move(nodes)));
}

// A count of 0 means the document has no history.
std::uint32_t GetUndoStateCount(const SDFDoc& doc) {
    return HasUndoSnapshots(doc)
               ? static_cast<std::uint32_t>(doc.GetImpl()->GetSnapshotList()->GetItems().size())
               : 0;
}

std::uint64_t GetUndoHeldBytes(const SDFDoc& doc) {
    return HasUndoSnapshots(doc) ? doc.GetImpl()->GetSnapshotList()->GetHeldBytes() : 0;
}

}  // namespace SDF
}  // namespace qel
