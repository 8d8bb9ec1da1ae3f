/*
 * Reads and edits outline item dictionaries and links new items into the tree. Accessors pass
 * through CheckedItem, which turns a null item into an exception, and leave child and sibling
 * navigation to the outline functions of SDF. The three link operations follow one path:
 * CheckLinkable first, then the "Parent", "Prev", "Next", "First" and "Last" entries, and
 * UpdateCount last. That final step carries the number of newly visible items up through the open
 * ancestors.
 */
#include "PDF/Navigation/Bookmark.h"

#include <algorithm>
#include <set>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/UString.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/OutlineLoopGuard.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Bookmark";

SDF::Obj& CheckedItem(SDF::Obj* item, std::int32_t line, const char* function) {
    if (item == nullptr) {
        throw Common::FormatException("mp_obj", line, kFile, function, "Invalid Bookmark");
    }
    return *item;
}

// Whether `candidate` is `item` or one of the items above it through "Parent".
bool IsSelfOrAncestor(const SDF::Obj& candidate, SDF::Obj* item) {
    // Items are compared by OutlineItemIdentity, not by raw pointer, both for the match and for
    // the loop test.
    const SDF::Obj* identity = SDF::OutlineItemIdentity(candidate);
    std::set<const SDF::Obj*> climbed;
    // The insert fails on an item already climbed, so a loop of "Parent" entries ends the search
    // with false.
    for (; item != nullptr && climbed.insert(SDF::OutlineItemIdentity(*item)).second;
         item = item->FindObj(SDF::Name(SDF::e_Parent))) {
        if (SDF::OutlineItemIdentity(*item) == identity) {
            return true;
        }
    }
    return false;
}

// The checks every link operation makes before it changes anything. Linking an item under
// itself or under one of its own descendants would turn the tree into a loop, so that is
// refused too.
void CheckLinkable(SDF::Obj* item, SDF::Obj* new_item, std::int32_t line, const char* function) {
    // `item` is the future parent for a child, or the future sibling for the other two operations.
    // It must be indirect because other items will refer to it.
    if (new_item == nullptr || item == nullptr || !item->IsIndirect()) {
        throw Common::FormatException("new_node && mp_obj && mp_obj->IsIndirect()", line, kFile,
                                      function, "Invalid Bookmark");
    }
    if (new_item->Find(SDF::Name(SDF::e_Parent)) != new_item->DictEnd()) {
        throw Common::FormatException("itr == new_node->DictEnd()", line + 4, kFile, function,
                                      "Bookmark is linked to the bookmark tree");
    }
    // An ancestor that has a "Parent" was already refused above. This test catches what gets past
    // that: the topmost item, which has no "Parent", or an unlinked item being linked to itself.
    if (IsSelfOrAncestor(*new_item, item)) {
        throw Common::FormatException("!IsSelfOrAncestor(new_node, mp_obj)", line + 8, kFile,
                                      function, "Invalid Bookmark");
    }
}

// What linking `new_item` adds to the visible descendants above it: itself, and its own
// descendants when it is open.
std::int32_t LinkedAmount(SDF::Obj* new_item) {
    // An open item with "Count" 3 adds 4, a closed one with -3 adds 1, and one without "Count"
    // adds 1.
    return std::max(IMPL_QEL_BookmarkGetOpenCount(new_item), 0) + 1;
}

// A new indirect item with "Title" in the document of `anchor`, which must be indirect.
SDF::Obj* NewTitledItem(SDF::Obj* anchor, const UString& title, std::int32_t line,
                        const char* function) {
    // Checked before AddObj, so a bad anchor leaves no stray object in the document.
    if (anchor == nullptr || !anchor->IsIndirect()) {
        throw Common::FormatException("mp_obj && mp_obj->IsIndirect()", line, kFile, function,
                                      "Invalid Bookmark");
    }
    SDF::Obj* item = anchor->GetDoc()->AddObj(new SDF::Dict());
    item->PutTextForKeyId(SDF::e_Title, title);
    return item;
}

}  // namespace

bool Bookmark::IsValid(const SDF::Obj* item) {
    // The null test has to come first, since the other two call through the pointer.
    return item != nullptr && !item->IsFree() && item->IsDict();
}

bool IMPL_QEL_BookmarkHasChildren(SDF::Obj* item) {
    return SDF::OutlineHasChildren(CheckedItem(item, 40, "IMPL_QEL_BookmarkHasChildren"));
}

SDF::Obj* IMPL_QEL_BookmarkGetFirstChild(SDF::Obj* item) {
    return SDF::OutlineFirstChild(CheckedItem(item, 50, "IMPL_QEL_BookmarkGetFirstChild"));
}

SDF::Obj* IMPL_QEL_BookmarkGetNext(SDF::Obj* item) {
    return SDF::OutlineNext(CheckedItem(item, 60, "IMPL_QEL_BookmarkGetNext"));
}

std::int32_t IMPL_QEL_BookmarkGetOpenCount(SDF::Obj* item) {
    SDF::Obj* count =
        CheckedItem(item, 70, "IMPL_QEL_BookmarkGetOpenCount").FindObj(SDF::Name(SDF::e_Count));
    return count != nullptr ? IntegerPart(count->GetNumber()) : 0;
}

UString Bookmark::GetTitle() const {
    UString title;
    SDF::Obj* text = CheckedItem(mp_obj, 80, "GetTitle").FindObj(SDF::Name(SDF::e_Title));
    if (text != nullptr) {
        text->GetAsPDFText(title);
    }
    return title;
}

SDF::Obj* IMPL_QEL_BookmarkGetAction(SDF::Obj* item) {
    SDF::Obj& dict = CheckedItem(item, 90, "IMPL_QEL_BookmarkGetAction");
    SDF::Obj* dest = dict.FindObj(SDF::Name(SDF::e_Dest));
    // "Dest" wins when both entries exist, so "A" is read only without it.
    return dest != nullptr ? dest : dict.FindObj(SDF::Name(SDF::e_A));
}

void IMPL_QEL_BookmarkSetAction(SDF::Obj* item, SDF::Obj* action) {
    SDF::Obj& dict = CheckedItem(item, 100, "IMPL_QEL_BookmarkSetAction");
    const bool is_action = action != nullptr && action->IsDict();
    dict.Put(SDF::Name(is_action ? SDF::e_A : SDF::e_Dest), action);
    // Removing the other entry matters most for a new "A": a leftover "Dest" would still be
    // returned by IMPL_QEL_BookmarkGetAction.
    dict.Erase(SDF::Name(is_action ? SDF::e_Dest : SDF::e_A));
}

std::int32_t IMPL_QEL_BookmarkGetFlags(SDF::Obj* item) {
    SDF::Obj* flags =
        CheckedItem(item, 110, "IMPL_QEL_BookmarkGetFlags").FindObj(SDF::Name(SDF::e_F));
    return flags != nullptr ? IntegerPart(flags->GetNumber()) : 0;
}

void IMPL_QEL_BookmarkSetFlags(SDF::Obj* item, std::int32_t flags) {
    CheckedItem(item, 120, "IMPL_QEL_BookmarkSetFlags").PutNumberForKeyId(SDF::e_F, flags);
}

void IMPL_QEL_BookmarkGetColor(SDF::Obj* item, double& red, double& green, double& blue) {
    SDF::Obj* color =
        CheckedItem(item, 130, "IMPL_QEL_BookmarkGetColor").FindObj(SDF::Name(SDF::e_C));
    if (color == nullptr) {
        red = green = blue = 0;
        return;
    }
    red = color->GetAt(0)->GetNumber();
    green = color->GetAt(1)->GetNumber();
    blue = color->GetAt(2)->GetNumber();
}

void IMPL_QEL_BookmarkSetColor(SDF::Obj* item, double red, double green, double blue) {
    SDF::Obj* color =
        CheckedItem(item, 140, "IMPL_QEL_BookmarkSetColor").PutArrayForKeyId(SDF::e_C);
    // The order of the three appends is the index order that IMPL_QEL_BookmarkGetColor reads. The
    // values are stored as given, with no range check.
    color->PushBackNumber(red);
    color->PushBackNumber(green);
    color->PushBackNumber(blue);
}

// A parent without "Last" is treated as childless, so the new item becomes both "First" and
// "Last".
void IMPL_QEL_BookmarkAddChild(SDF::Obj* parent, SDF::Obj* new_item) {
    CheckLinkable(parent, new_item, 150, "IMPL_QEL_BookmarkAddChild");
    new_item->Put(SDF::Name(SDF::e_Parent), parent);
    SDF::Obj* last = parent->FindObj(SDF::Name(SDF::e_Last));
    if (last != nullptr) {
        last->Put(SDF::Name(SDF::e_Next), new_item);
        new_item->Put(SDF::Name(SDF::e_Prev), last);
        parent->Put(SDF::Name(SDF::e_Last), new_item);
    } else {
        parent->Put(SDF::Name(SDF::e_First), new_item);
        parent->Put(SDF::Name(SDF::e_Last), new_item);
        // UpdateCount stops at an item without "Count", so the entry must exist before the first
        // child is counted. A childless parent that gains a leaf goes from 0 to 1 and is therefore
        // open.
        parent->PutNumberForKeyId(SDF::e_Count, 0);
    }
    Bookmark::UpdateCount(parent, LinkedAmount(new_item));
}

void IMPL_QEL_BookmarkAddNext(SDF::Obj* item, SDF::Obj* new_item) {
    CheckLinkable(item, new_item, 170, "IMPL_QEL_BookmarkAddNext");
    // Get raises when "Parent" is missing. It has to run before the first Put, so that a failure
    // leaves both items unchanged.
    SDF::Obj* parent = item->Get(SDF::Name(SDF::e_Parent)).Value();
    new_item->Put(SDF::Name(SDF::e_Parent), parent);
    // The old neighbour is read before "Next" is overwritten. Inserting B after A in the row A, C
    // needs C here to set B's "Next" and C's "Prev".
    SDF::Obj* next = item->FindObj(SDF::Name(SDF::e_Next));
    item->Put(SDF::Name(SDF::e_Next), new_item);
    new_item->Put(SDF::Name(SDF::e_Prev), item);
    if (next != nullptr) {
        new_item->Put(SDF::Name(SDF::e_Next), next);
        next->Put(SDF::Name(SDF::e_Prev), new_item);
    } else {
        // With no next sibling, `item` was the last child, so the parent's "Last" moves to the new
        // item.
        parent->Put(SDF::Name(SDF::e_Last), new_item);
    }
    // Counting starts at the parent, not at `item`, whose own descendants have not changed.
    Bookmark::UpdateCount(parent, LinkedAmount(new_item));
}

void IMPL_QEL_BookmarkAddPrev(SDF::Obj* item, SDF::Obj* new_item) {
    CheckLinkable(item, new_item, 190, "IMPL_QEL_BookmarkAddPrev");
    SDF::Obj* parent = item->Get(SDF::Name(SDF::e_Parent)).Value();
    new_item->Put(SDF::Name(SDF::e_Parent), parent);
    // Mirrors IMPL_QEL_BookmarkAddNext: the previous sibling is saved before "Prev" is replaced,
    // and without one the parent's "First" moves to the new item.
    SDF::Obj* previous = item->FindObj(SDF::Name(SDF::e_Prev));
    item->Put(SDF::Name(SDF::e_Prev), new_item);
    new_item->Put(SDF::Name(SDF::e_Next), item);
    if (previous != nullptr) {
        new_item->Put(SDF::Name(SDF::e_Prev), previous);
        previous->Put(SDF::Name(SDF::e_Next), new_item);
    } else {
        parent->Put(SDF::Name(SDF::e_First), new_item);
    }
    Bookmark::UpdateCount(parent, LinkedAmount(new_item));
}

SDF::Obj* IMPL_QEL_BookmarkAddChild(SDF::Obj* parent, const UString& title) {
    SDF::Obj* item = NewTitledItem(parent, title, 210, "IMPL_QEL_BookmarkAddChild");
    // The pointer argument selects the overload that links an existing item; the fresh dictionary
    // has no "Parent" yet, as that overload requires.
    IMPL_QEL_BookmarkAddChild(parent, item);
    return item;
}

Bookmark Bookmark::AddNewNext(const UString& title) const {
    SDF::Obj* item = NewTitledItem(mp_obj, title, 220, "AddNewNext");
    IMPL_QEL_BookmarkAddNext(mp_obj, item);
    return Bookmark(item);
}

// The same `amount` is applied at each level. With 3, an item at 2 becomes 5 and its parent at 5
// becomes 8; a closed item at -2 becomes -5 and ends the climb, because what lies inside it is not
// visible further up.
void Bookmark::UpdateCount(SDF::Obj* item, std::int32_t amount) {
    std::set<const SDF::Obj*> climbed;
    while (amount != 0 && item != nullptr &&
           climbed.insert(SDF::OutlineItemIdentity(*item)).second) {
        SDF::Obj* count = item->FindObj(SDF::Name(SDF::e_Count));
        if (count == nullptr) {
            return;
        }
        // The sums use 64 bits, so adding to a count near the 32-bit limit does not overflow.
        const std::int64_t old_count = IntegerPart(count->GetNumber());
        const std::int64_t new_count = old_count >= 0 ? old_count + amount : old_count - amount;
        if (new_count != 0) {
            item->PutNumberForKeyId(SDF::e_Count, static_cast<double>(new_count));
        } else {
            // Reached for example when -3 is added to an open item at 3. The climb still goes on,
            // since the ancestors lose those items too.
            item->Erase(SDF::Name(SDF::e_Count));
        }
        // The test uses the old count, because the entry may just have been erased or changed.
        if (old_count < 0) {
            return;
        }
        item = item->FindObj(SDF::Name(SDF::e_Parent));
    }
}

}  // namespace PDF
}  // namespace qel
