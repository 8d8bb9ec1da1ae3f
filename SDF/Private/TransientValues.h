// The values that a full save reads from the input only for its own walks and writing, given
// back once it is done with them, so that the save does not hold every object of the file at
// once: a stream once a walk has followed its references or it is written, an object packed into
// a new object stream once it is packed. What was loaded before the save (a caller may
// hold it), what was changed, and the file's object streams and cross-reference streams stay.
//
// The object-stream walk also records what it met and what it walked whole, so that the walk
// that marks what the trailer reaches need not read those objects again: everything a walked
// object refers to was met by that walk. What the dictionaries of streams and the trailer refer
// to stays loaded, since writing a stream and the cross-reference section read it. An object
// read again after its value was given back is read from its new object stream, which keeps its
// value but not its place in the stream: the save puts the places back before it uses them.
#pragma once

#include <cstdint>
#include <vector>

#include "SDF/Indirect.h"

namespace qel {
namespace SDF {

class DocImpl;

class TransientValues {
public:
    // Notes which entries hold a value now: those are kept.
    explicit TransientValues(DocImpl& doc);

    // Unloads the entry's value when it is an unchanged stream that the save loaded, other than
    // an object stream or a cross-reference stream; its next use reads it again (after the
    // save, from the written file).
    void ReleaseStream(Indirect& entry) const;
    // Whether an object packed into a new object stream can give its value back: the save
    // loaded it, nothing changed it, the object-stream walk walked it (the marking walk then
    // uses the walk's record instead of the value) and nothing noted it as needed.
    bool IsReleasable(const Indirect& entry) const;
    // Unloads the value of a packed object that IsReleasable allows.
    void ReleasePacked(Indirect& entry) const;
    // The entry is read again while streams or the cross-reference section are written: a
    // stream's dictionary or the trailer refers to it.
    void NoteNeeded(const Indirect& entry);
    bool IsNeeded(std::uint32_t number) const;
    // The entry, which gave its value back, was placed at `index` in the new object stream
    // `stream`.
    void NotePlaced(Indirect& entry, std::uint32_t stream, std::uint16_t index);
    // Puts back the index of a placed entry read again since (one entry, or all of them).
    void KeepPlacement(Indirect& entry) const;
    void KeepPlacements() const;

    // The object-stream walk met a reference to the entry.
    void NoteMet(const Indirect& entry);
    // The object-stream walk followed every reference of the entry's value.
    void NoteWalked(const Indirect& entry);
    // By object number, what the object-stream walk met and walked.
    bool WasMet(std::uint32_t number) const;
    bool WasWalked(std::uint32_t number) const;

private:
    struct Placement {
        Indirect* m_entry;
        std::uint32_t m_stream;
        std::uint16_t m_index;
    };

    bool IsOwnUnchanged(const Indirect& entry) const;
    static void Restore(const Placement& placement);

    std::vector<bool> m_kept;
    std::vector<bool> m_met;
    std::vector<bool> m_walked;
    std::vector<bool> m_needed;
    std::vector<Placement> m_placements;
    // By object number, 1 + the entry's index in m_placements; 0 for none.
    std::vector<std::uint32_t> m_placement_of;
};

}  // namespace SDF
}  // namespace qel
