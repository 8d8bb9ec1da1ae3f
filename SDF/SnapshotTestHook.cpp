// The test-only hook that gives a document an undo history.
#include "SDF/SnapshotTestHook.h"

#include <memory>

#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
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
    impl->SetSnapshotList(std::move(list));
}

bool HasUndoSnapshots(const SDFDoc& doc) {
    return doc.GetImpl() != nullptr && doc.GetImpl()->GetSnapshotList() != nullptr;
}

}  // namespace SDF
}  // namespace qel
