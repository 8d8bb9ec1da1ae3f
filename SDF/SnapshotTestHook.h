// The test-only way to give a document an undo history: the program never enables undo
// snapshots, so only tests and the fuzz targets call this.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

class SDFDoc;

// Gives the document a new, empty undo history with one item for its present state (index 0,
// current), replacing any history it had. Nothing for a document without implementation.
void EnableUndoSnapshotsForTesting(SDFDoc& doc);

// Whether the document has an undo history.
bool HasUndoSnapshots(const SDFDoc& doc);

}  // namespace SDF
}  // namespace qel
