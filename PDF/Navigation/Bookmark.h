// Outline (bookmark) items: the handle `Bookmark` over an item dictionary, its navigation, its
// entries (title, action or destination, flags, colour), and linking items into the tree with
// the "Count" bookkeeping of the open and closed items above them. Navigation honours the
// outline loop guard of the document (SDF/OutlineLoopGuard.h), so a walk of a damaged outline
// ends. Every operation on a null item raises "Invalid Bookmark".
#pragma once

#include <cstdint>

namespace qel {

class UString;

namespace SDF {
class Obj;
}

namespace PDF {

// The operations on an item dictionary. They are free functions, called on the item's object
// (`IMPL_QEL_BookmarkSetColor(item.GetSDFObj(), 1, 0, 0)`); the handle below offers the walk
// (children, next, action, title) as methods too, and nothing else.
bool IMPL_QEL_BookmarkHasChildren(SDF::Obj* item);
SDF::Obj* IMPL_QEL_BookmarkGetFirstChild(SDF::Obj* item);
SDF::Obj* IMPL_QEL_BookmarkGetNext(SDF::Obj* item);
// "Count" truncated toward zero: positive or zero for an open item (its visible descendants),
// negative for a closed one; 0 when absent.
std::int32_t IMPL_QEL_BookmarkGetOpenCount(SDF::Obj* item);
// "Dest" when present, else "A", else none; IMPL_QEL_ActionGetType tells the two apart.
SDF::Obj* IMPL_QEL_BookmarkGetAction(SDF::Obj* item);
// A dictionary becomes "A" (and "Dest" goes), anything else becomes "Dest" (and "A" goes).
void IMPL_QEL_BookmarkSetAction(SDF::Obj* item, SDF::Obj* action);
std::int32_t IMPL_QEL_BookmarkGetFlags(SDF::Obj* item);
void IMPL_QEL_BookmarkSetFlags(SDF::Obj* item, std::int32_t flags);
// "C" as red, green and blue; all 0 without "C".
void IMPL_QEL_BookmarkGetColor(SDF::Obj* item, double& red, double& green, double& blue);
void IMPL_QEL_BookmarkSetColor(SDF::Obj* item, double red, double green, double blue);
// Link an existing item that has no "Parent" yet: as the last child of `parent`, directly after
// or directly before `item`. The parent must be indirect ("Invalid Bookmark"); an item that is
// linked already raises "Bookmark is linked to the bookmark tree"; linking next to an item
// without "Parent" raises the missing-key exception. Nothing changes when they raise.
void IMPL_QEL_BookmarkAddChild(SDF::Obj* parent, SDF::Obj* new_item);
void IMPL_QEL_BookmarkAddNext(SDF::Obj* item, SDF::Obj* new_item);
void IMPL_QEL_BookmarkAddPrev(SDF::Obj* item, SDF::Obj* new_item);
// A new indirect item with "Title" in the parent's document, linked as its last child.
SDF::Obj* IMPL_QEL_BookmarkAddChild(SDF::Obj* parent, const UString& title);

class Bookmark {
public:
    // The empty handle.
    Bookmark() = default;
    explicit Bookmark(SDF::Obj* item) : mp_obj(item) {}

    // Same item object.
    bool operator==(const Bookmark& other) const { return mp_obj == other.mp_obj; }
    bool operator!=(const Bookmark& other) const { return mp_obj != other.mp_obj; }

    SDF::Obj* GetSDFObj() const { return mp_obj; }

    // Whether the item is a dictionary that is not a free object; never raises.
    static bool IsValid(const SDF::Obj* item);
    bool IsValid() const { return IsValid(mp_obj); }

    bool HasChildren() const { return IMPL_QEL_BookmarkHasChildren(mp_obj); }
    // The empty handle when there is none.
    Bookmark GetFirstChild() const { return Bookmark(IMPL_QEL_BookmarkGetFirstChild(mp_obj)); }
    Bookmark GetNext() const { return Bookmark(IMPL_QEL_BookmarkGetNext(mp_obj)); }
    SDF::Obj* GetAction() const { return IMPL_QEL_BookmarkGetAction(mp_obj); }
    // "Title" as text; empty when absent.
    UString GetTitle() const;
    // A new indirect item with "Title", linked directly after this one.
    Bookmark AddNewNext(const UString& title) const;

    // Adds `amount` to the "Count" of `item` (a closed item's negative count grows in
    // magnitude) and of its open ancestors, up to the first item without "Count" or the first
    // closed one. A count that becomes 0 is removed. A "Parent" loop ends the climb.
    static void UpdateCount(SDF::Obj* item, std::int32_t amount);

private:
    SDF::Obj* mp_obj = nullptr;
};

}  // namespace PDF
}  // namespace qel
