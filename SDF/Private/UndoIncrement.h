// Undo increments: the objects changed since the previous increment, written behind the
// document's bytes into memory and kept as a new state of the document's undo history.
#pragma once

#include <memory>
#include <vector>

namespace qel {

namespace Filters {
class Filter;
}

namespace SDF {

class CompressedSnapshotList;
class DocImpl;
class iSnapshotTransition;
struct SnapshotEntry;

// Whether an entry of the document's table carries the changed-since-the-last-increment bit.
bool AnyChangedSinceIncrement(DocImpl& doc);

// Writes one increment into `output` (a stitched reader over the document's bytes whose sink
// receives what is written): a line feed, then every object whose entry carries the
// changed-since-the-last-increment bit, in number order, as the full save writes objects; no
// cross-reference section, no trailer and no "%%EOF". Gives one record per object written, with
// its entry before the write; entry 0 (the free-list head) gets a record and becomes free. An
// object that fails to load is reported as a warning ("Error loading the object. " and the
// reason) and the walk goes on.
std::vector<SnapshotEntry> InternalUndoIncrementSave(DocImpl& doc, Filters::Filter& output);

// Writes one undo increment and appends it to `list` as a new state after the current one
// (later states are discarded first): false, writing nothing, when no entry changed since the
// last increment. Raises "cannot perform incremental save" when the document needs a full save
// (a changed security handler or a redaction). The increment's bytes are joined to the
// document's input behind everything it read before, and the entries written point into them
// (their changed bits cleared); the entries stay modified, so the next save writes them.
bool SaveUndoIncrement(DocImpl& doc, CompressedSnapshotList& list);

// Takes a snapshot before a save of a document with unsaved changes: the states after the
// current one are discarded; with nothing changed (and no full save needed) a new snapshot
// number is taken and a null transition from the state before to the current one is given;
// otherwise an undo increment is written and a transition with flag 1 is given, or flag 0 when
// it failed (its exception is dropped) or wrote nothing.
std::unique_ptr<iSnapshotTransition> TakeSnapshot(DocImpl& doc, CompressedSnapshotList& list);

}  // namespace SDF
}  // namespace qel
