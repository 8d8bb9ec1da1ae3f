// Table operations of the linearized save's ordering: exchanging two entries of the object table
// (which renumbers both objects; references follow, since they point at entries), placing an
// object at the next free number, keeping signature widgets in their place order, and deferring
// other objects to object-stream groups that are numbered later; and a guard that swaps an owned
// object into a slot for a while.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class Obj;

// Exchanges the entries at numbers a and b (either slot may be empty): each entry that exists and
// is not free is loaded first; each moved entry takes its new number and is marked modified.
void SwapEntries(DocImpl& doc, std::uint32_t a, std::uint32_t b);
// Takes the entry's value away (ReleaseEntryValue) for an entry that leaves the table; the
// document keeps the entry itself until it closes, since a retired value (RetireObject) may
// still refer to it.
void DropEntry(DocImpl& doc, Indirect& entry);
// Whether the entry of `obj_num` is not free; a number outside the table reads as the shared
// null entry and so counts as in use. Raises "Corrupt PDF" for an empty table.
bool IsObjInUse(std::uint32_t obj_num, DocImpl& doc);

namespace lindetail {

// Objects held back for object streams, in blocks of at most 100.
using DeferredList = std::vector<std::vector<Obj*>>;
constexpr std::size_t kDeferredBlockSize = 100;

// Section tags: one byte per object number, moved along with the objects.
using SectionTags = std::vector<std::uint8_t>;

// Moves the object numbered `obj_num` to the cursor (swapping the two entries and their tags)
// and advances the cursor.
void PlaceAtCursor(std::uint32_t& cursor, std::uint32_t obj_num, DocImpl& doc, SectionTags& tags);
// Places the object at the cursor unless it already has a number below it. The pending
// signature dictionary and a signature widget are marked as they are placed. True when the
// object took the cursor's number.
bool PlaceObject(std::uint32_t& cursor, Obj& obj, DocImpl& doc, SectionTags& tags);
// As PlaceObject, except that with a deferred list an object that is neither a stream, a
// signature widget nor the pending signature is appended to the list's last block (a new block once
// it holds 100) and marked instead: it keeps its number for now and the call gives false.
bool PlaceOrDefer(std::uint32_t& cursor, Obj& obj, DocImpl& doc, DeferredList* deferred,
                  SectionTags& tags);
// A dictionary whose /Subtype begins with "Widget" and whose /FT begins with "Sig".
bool IsSignatureWidget(Obj& obj);
// Whether `obj` is the document's pending signature dictionary, which is written with room
// reserved for the signature and so never goes into an object stream.
bool IsPendingSignature(Obj& obj, DocImpl& doc);

}  // namespace lindetail

// Holds an object that it swapped out of an owner slot and puts it back when it ends (unless
// restored before), deleting whatever it still holds.
template <class T>
class ScopedOwnerSwap {
public:
    explicit ScopedOwnerSwap(std::unique_ptr<T>& slot) : m_slot(slot) {}
    ScopedOwnerSwap(const ScopedOwnerSwap&) = delete;
    ScopedOwnerSwap& operator=(const ScopedOwnerSwap&) = delete;
    ~ScopedOwnerSwap() {
        if (!m_restored) {
            Restore();
        }
    }
    // The slot's object moves into the guard (which drops what it held), the new one into the
    // slot.
    void Replace(std::unique_ptr<T> replacement) {
        m_held = std::move(m_slot);
        m_slot = std::move(replacement);
        m_restored = false;
    }
    // The held object goes back into the slot (what the slot holds now is deleted).
    void Restore() {
        m_slot = std::move(m_held);
        m_restored = true;
    }

private:
    std::unique_ptr<T>& m_slot;
    std::unique_ptr<T> m_held;
    bool m_restored = true;
};

}  // namespace SDF
}  // namespace qel
