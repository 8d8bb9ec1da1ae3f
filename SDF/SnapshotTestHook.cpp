// The test-only hook that gives a document an undo history.
#include "SDF/SnapshotTestHook.h"

#include <memory>

#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/UndoIncrement.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

void EnableUndoSnapshotsForTesting(SDFDoc& doc) {
    DocImpl* const impl = doc.GetImpl();
    if (impl == nullptr) {
        return;
    }
    auto list = std::make_unique<CompressedSnapshotList>(*impl);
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
    return SaveUndoIncrement(*impl, *impl->GetSnapshotList());
}

void DiscardLaterUndoStatesForTesting(SDFDoc& doc) {
    DocImpl* const impl = doc.GetImpl();
    if (impl != nullptr && impl->GetSnapshotList() != nullptr) {
        CompressedSnapshotList& list = *impl->GetSnapshotList();
        list.DiscardStatesAfter(list.GetCurrentIndex());
    }
}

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
