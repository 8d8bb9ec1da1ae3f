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

// Takes a snapshot: writes an undo increment of the objects changed since the last one as the
// history's new current state. True when an increment was written; false when nothing changed,
// the increment failed (a document that needs a full save) or the document has no history.
bool TakeUndoSnapshotForTesting(SDFDoc& doc);

// Discards the states after `index` (the current state becomes at most `index`); the objects
// that the discarded states made are deleted, so nothing may refer to them. Nothing without a
// history.
void DiscardUndoStatesAfterForTesting(SDFDoc& doc, std::int32_t index);

// Forms one store of every state after the first whose data is in memory and starts its
// background move to disk; false when there is nothing to move or no thread could be had.
bool MoveUndoStatesToDiskForTesting(SDFDoc& doc);

// The history's number of states and its bytes held (0 without a history).
std::uint32_t GetUndoStateCount(const SDFDoc& doc);
std::uint64_t GetUndoHeldBytes(const SDFDoc& doc);

}  // namespace SDF
}  // namespace qel
