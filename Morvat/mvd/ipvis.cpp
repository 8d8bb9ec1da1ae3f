/*
 * Creates the objects of a page and keeps them linked as a tree in document order. Siblings are
 * chained through next and previous, but the previous of a group's first child is the group
 * itself, and much of the code recognises a first child by that. Insertion, removal and moving
 * therefore mend four things together: the neighbours' links, the group's or page's first child,
 * the parent links and the page's tail. The rest answers questions about an object by its stored
 * kind, such as whether it is filled, editable or in need of rewriting, and edits to paint raise
 * the edit counters of the galleys around it.
 */
#include "Morvat/mvd/ipvis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

// The stored kind decides the cast, so a null object or one of another kind gives null and callers
// can test kind and presence at once. The const is cast away, which leaves it to the caller not to
// write through a const object.
IPVisGroup* AsGroup(const IPVis* o) {
    return o && o->kind == IPVIS_GROUP ? reinterpret_cast<IPVisGroup*>(const_cast<IPVis*>(o))
                                       : nullptr;
}

IPVisText* AsText(const IPVis* o) {
    return o && o->kind == IPVIS_TEXT ? reinterpret_cast<IPVisText*>(const_cast<IPVis*>(o))
                                      : nullptr;
}

IPVisPath* AsPath(const IPVis* o) {
    return o && o->kind == IPVIS_PATH ? reinterpret_cast<IPVisPath*>(const_cast<IPVis*>(o))
                                      : nullptr;
}

IPVisImage* AsImage(const IPVis* o) {
    return o && (o->kind == IPVIS_IMAGE || o->kind == IPVIS_INLINE_IMAGE)
               ? reinterpret_cast<IPVisImage*>(const_cast<IPVis*>(o))
               : nullptr;
}

// Counts a change of a link in the engine's state.
void LinkChanged() {
    ipGlobalNextInsertCount();
}

// Sets one direction only; the previous link of next must be mended by the caller.
void SetNextLink(IPVis* o, IPVis* next) {
    o->next = next;
    LinkChanged();
}

void SetParentLink(IPVis* o, IPVis* parent) {
    o->parent = parent;
    LinkChanged();
}

// The record size of a stored kind.
std::size_t RecordSize(std::uint8_t kind) {
    switch (kind) {
        case IPVIS_TEXT:
            return sizeof(IPVisText);
        case IPVIS_PATH:
            return sizeof(IPVisPath);
        case IPVIS_IMAGE:
        case IPVIS_INLINE_IMAGE:
            return sizeof(IPVisImage);
        case IPVIS_GROUP:
            return sizeof(IPVisGroup);
        case IPVIS_BDC:
        case IPVIS_BMC:
        case IPVIS_MP:
        case IPVIS_DP:
            return sizeof(IPVisMarked);
        default:
            return sizeof(IPVisMarker);
    }
}

// The low four bits hold the text rendering mode; the high four carry something else and must
// survive a change of mode.
std::uint8_t TextMode(const IPVisText* text) {
    return text->render & 0x0F;
}

// The last sibling of o's chain.
IPVis* LastSibling(IPVis* o) {
    while (o && o->next) {
        o = o->next;
    }
    return o;
}

IPVis* TopLevelAncestor(IPVis* o) {
    while (o && o->parent) {
        o = o->parent;
    }
    return o;
}

// The search starts at the parent, so a form group does not count as lying in itself.
bool InFormGroup(const IPVis* o) {
    for (const IPVis* p = o ? o->parent : nullptr; p; p = p->parent) {
        const IPVisGroup* group = AsGroup(p);
        if (group && group->groupKind == IPGROUP_FORM) {
            return true;
        }
    }
    return false;
}

// Raises the edit counter of every galley around o.
// The changes of o itself, without looking at enclosing or enclosed form groups.
bool OwnChange(const IPVis* o) {
    // Differing source and current streams count as a change for every kind. Text has no further
    // test here and falls through to false.
    if (o->sourceStream != o->currentStream) {
        return true;
    }
    if (const IPVisGroup* group = AsGroup(o)) {
        return group->groupKind == IPGROUP_GALLEY && group->galleyEdits != 0;
    }
    if (const IPVisPath* path = AsPath(o)) {
        return path->pathChanged != 0;
    }
    if (const IPVisImage* image = AsImage(o)) {
        return image->imageChanged != 0;
    }
    return false;
}

// Whether a descendant of the group changed.
bool HoldsChange(const IPVisGroup* group) {
    // When the group has no next sibling, end is null and cannot stop the walk, which would run on
    // into whatever follows an ancestor. The parent check below is what ends it then.
    const IPVis* end = group->vis.next;
    for (const IPVis* o = group->firstChild; o && o != end; o = ipVisNextInOrder(o)) {
        // Document order leaves the group only through its ancestors' next siblings.
        bool inside = false;
        for (const IPVis* p = o->parent; p; p = p->parent) {
            if (p == &group->vis) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            break;
        }
        if (OwnChange(o)) {
            return true;
        }
    }
    return false;
}

// Angles within 0.01 degree of a multiple of 90 become 0, others pass unchanged. For 89.995 the
// rest is 89.995, which is 0.005 short of 90, so the result is 0; 45 stays 45.
float SnapRightAngle(float degrees) {
    const float rest = std::fmod(std::fabs(degrees), 90.0f);
    return rest < 0.01f || 90.0f - rest < 0.01f ? 0.0f : degrees;
}

}  // namespace

// Form starts, text galleys and form fields are not stored under their own kinds: they become
// group records told apart by groupKind, with form fields as plain groups. The record comes from
// the chain, so it is not freed singly; null means that the chain gave no memory.
IPVis* ipVisNew(MvtChain* chain, std::uint8_t kind, SDF::Obj* oc) {
    std::uint8_t stored = kind;
    std::uint8_t group_kind = IPGROUP_PLAIN;
    if (kind == IPVIS_FORM_START || kind == IPVIS_TEXT_GALLEY || kind == IPVIS_FORM_FIELD) {
        stored = IPVIS_GROUP;
        group_kind = kind == IPVIS_FORM_START    ? IPGROUP_FORM
                     : kind == IPVIS_TEXT_GALLEY ? IPGROUP_GALLEY
                                                 : IPGROUP_PLAIN;
    }
    const std::size_t size = RecordSize(stored);
    void* block = mvtChainAlloc(chain, size, "ipvis", 219);
    if (!block) {
        return nullptr;
    }
    std::memset(block, 0, size);
    auto* o = static_cast<IPVis*>(block);
    o->kind = stored;
    // Zero would not do as the starting value of these two fields, so they are set after the
    // record is cleared. The matrices below likewise must start as the identity, since an all-zero
    // matrix would collapse the object.
    o->gstateTop = -1;
    o->opacity = 1.0f;
    o->ocMembership = oc;
    if (IPVisGroup* group = AsGroup(o)) {
        group->groupKind = group_kind;
        ipMatrixIdentity(&group->matrix);
    } else if (IPVisText* text = AsText(o)) {
        ipMatrixIdentity(&text->matrix);
    } else if (IPVisPath* path = AsPath(o)) {
        ipMatrixIdentity(&path->matrix);
    } else if (IPVisImage* image = AsImage(o)) {
        ipMatrixIdentity(&image->matrix);
    }
    return o;
}

std::uint8_t ipVisGetKind(const IPVis* o) {
    return o ? o->kind : 0;
}

const char* ipVisKindName(const IPVis* o) {
    // The index is the stored kind, so a galley or form made by ipVisNew is named as a group;
    // kinds beyond the table give Unknown.
    static const char* const kNames[] = {"Unknown",
                                         "Text",
                                         "Path",
                                         "Image",
                                         "Unknown",
                                         "Unknown",
                                         "InlineImage",
                                         "FormStart",
                                         "FormEnd",
                                         "BDC",
                                         "BMC",
                                         "MP",
                                         "DP",
                                         "EMC",
                                         "Group",
                                         "TextGalley",
                                         "Interactive Form",
                                         "GSave",
                                         "GRestore"};
    if (!o) {
        return "(null)";
    }
    return o->kind < sizeof(kNames) / sizeof(kNames[0]) ? kNames[o->kind] : "Unknown";
}

// A null object or one of another kind leaves a trace message and gives null. Use ipVisIsGalley
// where a mismatch is expected.
IPVisGroup* ipVisGetGalley(IPVis* o) {
    if (ipVisIsGalley(o)) {
        return reinterpret_cast<IPVisGroup*>(o);
    }
    mvtTrace("ipvis", 266, "ipVisGetGalley", "Error: Cannot convert vis:%s to vis:Galley\n",
             ipVisKindName(o));
    return nullptr;
}

IPVis* ipVisGetNext(const IPVis* o) {
    return o ? o->next : nullptr;
}

IPVis* ipVisGetPrevious(const IPVis* o) {
    return o ? o->previous : nullptr;
}

IPVis* ipVisGetParent(const IPVis* o) {
    return o ? o->parent : nullptr;
}

// Follows the last child of each level down and gives o itself when it has no children.
IPVis* ipVisLastDescendant(IPVis* o) {
    IPVisGroup* group = AsGroup(o);
    while (group && group->firstChild) {
        o = LastSibling(group->firstChild);
        group = AsGroup(o);
    }
    return o;
}

// Pre-order walk: first child, else next sibling, else the next sibling of the nearest ancestor
// that has one. It does not stop at the end of a group, so callers that want one subtree need
// their own bound. In a group G with children A and B followed by C, the order is G, A, B, C.
IPVis* ipVisNextInOrder(const IPVis* o) {
    if (!o) {
        return nullptr;
    }
    if (const IPVisGroup* group = AsGroup(o); group && group->firstChild) {
        return group->firstChild;
    }
    for (const IPVis* p = o; p; p = p->parent) {
        if (p->next) {
            return p->next;
        }
    }
    return nullptr;
}

IPVis* ipVisPreviousInOrder(const IPVis* o) {
    if (!o || !o->previous) {
        return nullptr;
    }
    IPVis* p = o->previous;
    const IPVisGroup* group = AsGroup(p);
    // A first child's previous link is its group, which comes just before it in document order.
    // Otherwise an earlier sibling group ends with its last descendant: with G holding A and B
    // before C, the object before C is B, and the one before A is G.
    if (!group || group->firstChild == o) {
        return p;
    }
    return ipVisLastDescendant(p);
}

// Gives other the parent of o but does not set its previous link, so ipVisSetPrevious has to
// complete the pair.
void ipVisSetNext(IPVis* o, IPVis* other) {
    if (!o) {
        return;
    }
    SetNextLink(o, other);
    if (other) {
        SetParentLink(other, o->parent);
    }
}

// Derives the parent from other: if other is a group whose first child is o, other is the parent,
// else the two share one. A group's firstChild must therefore be set before this call. A null
// other makes o top-level.
void ipVisSetPrevious(IPVis* o, IPVis* other) {
    if (!o) {
        return;
    }
    o->previous = other;
    LinkChanged();
    IPVis* parent = nullptr;
    if (other) {
        const IPVisGroup* group = AsGroup(other);
        parent = group && group->firstChild == o ? other : other->parent;
    }
    // A new parent applies to the siblings after o as well, since the whole chain moves with it.
    if (parent != o->parent) {
        for (IPVis* s = o; s; s = s->next) {
            SetParentLink(s, parent);
        }
    }
}

void ipVisInsertBetween(IPVis* before, IPVis* o, IPVis* after) {
    if (!o) {
        return;
    }
    if (before) {
        ipVisSetNext(before, o);
    }
    // This settles the parent of o before the next step hands that parent on to after.
    ipVisSetPrevious(o, before);
    ipVisSetNext(o, after);
    if (after) {
        ipVisSetPrevious(after, o);
    }
}

// Inserts o together with the siblings already chained after it, so a single object must be
// detached first. Without an anchor the chain goes to the front of the page; without o the
// anchor's next link is cleared.
void ipVisInsertAfter(IPPage* page, IPVis* anchor, IPVis* o) {
    if (!anchor) {
        if (!o) {
            return;
        }
        // In front of the page's first object.
        IPVis* last = LastSibling(o);
        IPVis* first = page ? page->root.firstChild : nullptr;
        ipVisSetPrevious(o, nullptr);
        if (page) {
            page->root.firstChild = o;
            // The old first object is skipped when it is o itself, since linking it would close
            // the chain into a ring.
            if (first && first != o) {
                ipVisSetNext(last, first);
                ipVisSetPrevious(first, last);
            }
            if (!page->tail) {
                page->tail = last;
            }
        }
        return;
    }
    if (!o) {
        SetNextLink(anchor, nullptr);
        return;
    }
    // The end of the new chain is found before it is joined to the old successor; afterwards the
    // walk would run on into the old siblings.
    IPVis* last = LastSibling(o);
    IPVis* after = anchor->next;
    ipVisSetPrevious(o, anchor);
    SetNextLink(anchor, o);
    // The new chain becomes siblings of the anchor, even where the anchor is a group; its children
    // are added through ipGroupInsertFirstChild instead.
    for (IPVis* s = o; s; s = s->next) {
        SetParentLink(s, anchor->parent);
    }
    if (after && after != o) {
        ipVisSetPrevious(after, last);
        SetNextLink(last, after);
        SetParentLink(after, last->parent);
    }
    if (page && page->tail == anchor) {
        page->tail = LastSibling(o);
    }
}

// An anchor takes precedence, and successor counts only without one. Then o goes in front of
// successor: as the new first child if successor was the first child of a group, else after the
// object that precedes it in document order. With neither given, o goes to the front of the page.
void ipVisInsert(IPPage* page, IPVis* anchor, IPVis* o, IPVis* successor) {
    if (!o) {
        return;
    }
    if (anchor || !successor) {
        ipVisInsertAfter(page, anchor, o);
        return;
    }
    IPVis* previous = successor->previous;
    IPVisGroup* galley = AsGroup(previous);
    if (o->kind == IPVIS_TEXT && galley && galley->groupKind == IPGROUP_GALLEY &&
        galley->firstChild == successor) {
        ipGroupInsertFirstChild(galley, o);
        return;
    }
    IPVis* before = ipVisPreviousInOrder(successor);
    if (before && AsGroup(before) &&
        reinterpret_cast<IPVisGroup*>(before)->firstChild == successor) {
        ipGroupInsertFirstChild(reinterpret_cast<IPVisGroup*>(before), o);
        return;
    }
    ipVisInsertAfter(page, before, o);
}

// Takes o out of the tree and lets its neighbours close over the gap. Only text and galleys get
// their own links cleared; other kinds keep next and previous, so callers that insert the object
// again call ipVisDetach first.
void ipVisUnlink(IPPage* page, IPVis* o, std::int32_t recordPosition) {
    if (!o) {
        return;
    }
    // The position of removed text is noted while o is still in the tree, because InFormGroup
    // climbs its parents. Text inside a form is noted only when recordPosition asks for it.
    if (o->kind == IPVIS_TEXT && (!InFormGroup(o) || recordPosition)) {
        ipPageNoteRemovedPosition(page, o->sourceStream);
    }
    // Clip paths are handed over entirely to ipPathRemoveClip, and none of the steps below runs
    // for them.
    if (ipVisIsClipPath(o)) {
        ipPathRemoveClip(page, reinterpret_cast<IPVisPath*>(o));
        return;
    }
    IPVisGroup* self = AsGroup(o);
    if (self && ipPageHasGalleys(page)) {
        // The galleys that go with the group leave the chain of lines, which the lines of their
        // neighbours then close over.
        const IPVis* end = ipVisNextInOrder(ipVisLastDescendant(&self->vis));
        for (IPVis* d = self->firstChild; d && d != end; d = ipVisNextInOrder(d)) {
            if (IPVisGroup* galley = AsGroup(d); galley && galley->groupKind == IPGROUP_GALLEY) {
                ipTLUnlinkGalley(galley);
            }
        }
    }
    IPVis* previous = o->previous;
    IPVis* next = o->next;
    IPVisGroup* parent_group = AsGroup(previous);
    if (parent_group && parent_group->firstChild == o) {
        parent_group->firstChild = next;
        if (next) {
            // The destination comes first: the group takes the stream positions of its new first
            // child.
            ipVisCopyStreams(previous, next);
        }
    } else if (previous) {
        SetNextLink(previous, next);
        if (next) {
            SetParentLink(next, previous->parent);
        }
    } else if (page && page->root.firstChild == o) {
        page->root.firstChild = next;
    }
    if (next) {
        // One assignment serves the different cases, as previous is the sibling before, the group
        // when o was its first child, or null at the front of the page.
        next->previous = previous;
        LinkChanged();
    }
    if (page && page->tail == o) {
        // If o was the only child of a group, the tail becomes the group itself.
        page->tail = previous;
    }
    if (o->kind == IPVIS_TEXT || ipVisIsGalley(o)) {
        ipVisDetach(o);
    } else if (IPVisPath* path = AsPath(o); path && path->clipRecord) {
        // The clip record is a heap block apart from the chain memory of the path, so it must be
        // freed here; clearing the pointer keeps it from being freed twice.
        std::free(path->clipRecord);
        path->clipRecord = nullptr;
    }
}

// Moves the siblings from first to last behind anchor. The caller must make sure that last is
// reached from first through next links and that anchor lies outside the run, or the loops below
// do not end properly. A null anchor means the front of the page for a single object, while a
// longer run then stays where it is.
void ipVisMoveRange(IPPage* page, IPVis* anchor, IPVis* first, IPVis* last) {
    if (!first || !last) {
        return;
    }
    if (first == last) {
        ipVisUnlink(page, first, 0);
        // Unlinking leaves the links of most kinds in place, and ipVisInsertAfter would then drag
        // the old siblings along.
        ipVisDetach(first);
        ipVisInsertAfter(page, anchor, first);
        if (IPVisGroup* galley = AsGroup(first); galley && galley->groupKind == IPGROUP_GALLEY) {
            galley->unlinked = 0;
        }
        return;
    }
    if (!anchor) {
        return;
    }
    // Takes the run out of its chain.
    IPVis* before = first->previous;
    IPVis* after = last->next;
    IPVisGroup* holder = AsGroup(before);
    if (holder && holder->firstChild == first) {
        holder->firstChild = after;
    } else if (before) {
        SetNextLink(before, after);
    } else if (page && page->root.firstChild == first) {
        page->root.firstChild = after;
    }
    if (after) {
        after->previous = before;
        LinkChanged();
    }
    if (page && page->tail == last) {
        page->tail = before;
    }
    // Read only after the run is cut out, because the anchor may stand directly before it. Moving
    // B and C behind A in the chain A, B, C, D first leaves A, D, so the old next is D and not B.
    IPVis* old_next = anchor->next;
    SetNextLink(last, old_next);
    if (old_next) {
        old_next->previous = last;
        LinkChanged();
    }
    SetNextLink(anchor, first);
    ipVisSetPrevious(first, anchor);
    for (IPVis* s = first;; s = s->next) {
        SetParentLink(s, anchor->parent);
        // Stops at last, since the objects behind it already belong to the anchor's level.
        if (s == last) {
            break;
        }
    }
    if (page && page->tail == anchor) {
        page->tail = last;
    }
    const IPVis* end = last->next;
    // Document order also reaches galleys nested in the moved groups, not just those in the run
    // itself.
    for (IPVis* d = first; d && d != end; d = ipVisNextInOrder(d)) {
        if (IPVisGroup* galley = AsGroup(d); galley && galley->groupKind == IPGROUP_GALLEY) {
            galley->unlinked = 0;
        }
    }
}

// Puts the n objects of the array, in array order, where o was. Replacing o by itself alone is a
// no-op.
void ipPageReplaceObject(IPPage* page, IPVis* o, IPVis** objects, std::int32_t n) {
    if (!o || n <= 0 || !objects || (n == 1 && objects[0] == o)) {
        return;
    }
    // The place is remembered before unlinking, which clears or changes the links that describe
    // it.
    IPVis* previous = o->previous;
    IPVisGroup* holder = AsGroup(previous);
    const bool first_child = holder && holder->firstChild == o;
    const bool was_first = page && page->root.firstChild == o;
    const bool was_tail = page && page->tail == o;
    ipVisUnlink(page, o, 0);
    ipVisDetach(o);
    for (std::int32_t i = 0; i < n; ++i) {
        IPVis* item = objects[i];
        // Old links of the objects are overwritten so that the array forms one closed chain, as
        // ipVisInsertAfter takes whatever hangs behind the first object.
        item->previous = i > 0 ? objects[i - 1] : nullptr;
        item->next = i + 1 < n ? objects[i + 1] : nullptr;
        LinkChanged();
    }
    if (first_child) {
        // Unlinking has already moved firstChild on to the sibling after o, so this is the object
        // that must follow the new ones, or null if o was the only child.
        IPVis* old_first = holder->firstChild;
        ipGroupSetFirstChild(holder, objects[0]);
        for (IPVis* s = objects[0]; s; s = s->next) {
            SetParentLink(s, &holder->vis);
        }
        if (old_first) {
            SetNextLink(objects[n - 1], old_first);
            ipVisSetPrevious(old_first, objects[n - 1]);
        }
    } else if (previous) {
        ipVisInsertAfter(page, previous, objects[0]);
    } else if (was_first || page) {
        ipVisInsertAfter(page, nullptr, objects[0]);
    }
    if (was_tail && page) {
        // Unlinking set the tail back to the object before o, so it is put on the last replacement
        // explicitly.
        page->tail = objects[n - 1];
    }
}

void ipPageAppendObject(IPPage* page, IPVis* o) {
    if (!page || !o) {
        return;
    }
    IPVis* anchor = page->tail;
    // While the page is loading, the tail may lie in a group and new objects join it at that
    // level. Once loaded, the anchor is raised to the top level so that an appended object does
    // not end up inside a group.
    if (page->loaded) {
        anchor = TopLevelAncestor(anchor);
    }
    if (!anchor) {
        ipVisInsertAfter(page, nullptr, o);
        page->tail = LastSibling(o);
        return;
    }
    ipVisInsertAfter(page, anchor, o);
    page->tail = LastSibling(o);
}

// Loads the content on first use, provided the page has a library document. The status is 0 when
// no load was needed or possible; after a failed load the first object is still returned as it
// stands, so callers should look at the status.
IPVis* ipPageGetFirstObject(IPPage* page, std::int32_t* status) {
    std::int32_t result = 0;
    if (page && !page->loaded && page->document && page->document->libraryDoc) {
        result = ipPageLoadContent(page);
    }
    if (status) {
        *status = result;
    }
    return page ? page->root.firstChild : nullptr;
}

IPVis* ipPageGetTail(const IPPage* page) {
    return page ? page->tail : nullptr;
}

void ipPageSetTailFrom(IPPage* page, IPVis* o) {
    if (page && o) {
        // Climbs to the top level first, so the tail set here is not inside a group.
        page->tail = LastSibling(TopLevelAncestor(o));
    }
}

// Sets the value on o and on its descendants, and counts an edit in each galley met on the way, o
// included.
void ipVisSetRewrite(IPVis* o, std::uint8_t value) {
    if (!o) {
        return;
    }
    const IPVis* end = o->next;
    bool leaving = false;
    for (IPVis* d = o; d && !leaving; d = ipVisNextInOrder(d)) {
        d->rewrite = value;
        if (IPVisGroup* galley = AsGroup(d); galley && galley->groupKind == IPGROUP_GALLEY) {
            ++galley->galleyEdits;
        }
        // An object that is not a group has no descendants, so the walk must not go on to its
        // successor.
        if (d == o && !AsGroup(o)) {
            break;
        }
        // Stops once document order leaves o.
        IPVis* next = ipVisNextInOrder(d);
        if (!next || next == end) {
            break;
        }
        bool inside = false;
        for (IPVis* p = next->parent; p; p = p->parent) {
            if (p == o) {
                inside = true;
                break;
            }
        }
        leaving = !inside;
    }
}

std::int32_t ipVisGetRewrite(const IPVis* o) {
    if (!o) {
        return 0;
    }
    if (const IPVisText* text = AsText(o)) {
        // For text, bit 0 of the flags also asks for a rewrite and the answer is reduced to 0 or
        // 1; other kinds give the stored value.
        return text->vis.rewrite || (text->flags & 1) ? 1 : 0;
    }
    return o->rewrite;
}

// A change within a form affects the objects in it together: if one descendant of an enclosing
// form changed, an unchanged neighbour also answers 1. A form group itself answers 1 for a change
// among its descendants.
std::int32_t ipVisNeedsRewrite(const IPVis* o) {
    if (!o) {
        return 0;
    }
    if (o->sourceStream != o->currentStream) {
        return 1;
    }
    for (const IPVis* p = o->parent; p; p = p->parent) {
        const IPVisGroup* group = AsGroup(p);
        if (group && group->groupKind == IPGROUP_FORM && HoldsChange(group)) {
            return 1;
        }
    }
    // Text has no change flag in OwnChange beyond the streams compared above, so nothing is left
    // to test.
    if (o->kind == IPVIS_TEXT) {
        return 0;
    }
    if (OwnChange(o)) {
        return 1;
    }
    const IPVisGroup* group = AsGroup(o);
    return group && group->groupKind == IPGROUP_FORM && HoldsChange(group) ? 1 : 0;
}

std::int32_t ipVisIsEditable(const IPPage* page, const IPVis* o) {
    if (!ipVisIsSelectableKind(o)) {
        return 0;
    }
    const IPVisPath* path = AsPath(o);
    // Code 10 is what a path is left with once neither fill nor stroke remains. It passes the test
    // of selectable kinds but is not editable.
    if (path && path->paintCode == 10) {
        return 0;
    }
    if (ipVisIsEditLocked(o) || ipVisInHiddenOC(page, o)) {
        return 0;
    }
    const IPDoc* document = page ? page->document : nullptr;
    if (AsImage(o) && document && document->maskMode) {
        return 0;
    }
    // A path that carries a clip record can be edited only while the document is in clip editing.
    if (path && path->clipRecord) {
        return document && document->clipEditing ? 1 : 0;
    }
    return 1;
}

std::int32_t ipVisIsSelectableKind(const IPVis* o) {
    if (!o) {
        return 0;
    }
    switch (o->kind) {
        case IPVIS_TEXT:
        case IPVIS_IMAGE:
        case IPVIS_INLINE_IMAGE:
            return 1;
        case IPVIS_PATH:
            switch (reinterpret_cast<const IPVisPath*>(o)->paintCode) {
                case 1:
                case 3:
                case 5:
                case 6:
                case 10:
                case 15:
                case 17:
                case 18:
                case 19:
                case 20:
                case 21:
                case 22:
                case 23:
                    return 1;
                default:
                    return 0;
            }
        case IPVIS_GROUP:
            switch (reinterpret_cast<const IPVisGroup*>(o)->groupKind) {
                case 1:
                case 3:
                case 4:
                case 5:
                case 8:
                case 9:
                case 10:
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

std::int32_t ipVisIsFilled(const IPVis* o) {
    if (const IPVisText* text = AsText(o)) {
        const std::uint8_t mode = TextMode(text);
        // In these PDF rendering modes the glyphs are filled, with or without stroke or clipping.
        // The outline switch makes text count as filled whatever its mode.
        return mode == 0 || mode == 2 || mode == 4 || mode == 6 || ipGlobalSwitch(IP_SWITCH_OUTLINE)
                   ? 1
                   : 0;
    }
    if (const IPVisPath* path = AsPath(o)) {
        return ipPathIsFilled(path);
    }
    if (const IPVisGroup* group = AsGroup(o)) {
        return ipGroupAnyChildFilled(group);
    }
    return 0;
}

std::int32_t ipVisIsStroked(const IPVis* o) {
    if (const IPVisText* text = AsText(o)) {
        const std::uint8_t mode = TextMode(text);
        return mode == 1 || mode == 2 || mode == 6 ? 1 : 0;
    }
    if (const IPVisPath* path = AsPath(o)) {
        return ipPathIsStroked(path);
    }
    if (const IPVisGroup* group = AsGroup(o)) {
        return ipGroupAnyChildStroked(group);
    }
    return 0;
}

void ipVisRemoveFill(IPVis* o) {
    if (IPVisText* text = AsText(o)) {
        // Text in a synthetic font is left untouched, and its galleys are not marked as changed.
        if (text->font && text->font->synthetic) {
            return;
        }
        // The stroke is tested before the mode is replaced. A render value of 0x12 is fill and
        // stroke, so it becomes 0x11; 0x10 has fill only and becomes 0x13, which is invisible.
        const std::uint8_t mode = ipVisIsStroked(o) ? 1 : 3;
        text->render = static_cast<std::uint8_t>((text->render & 0xF0) | mode);
        if (IPColour* own = ipColourRefEdit(&text->fill)) {
            own->family = 0;
        }
    } else if (IPVisPath* path = AsPath(o)) {
        path->paintCode = ipPathIsStroked(path) ? 15 : 10;
    } else {
        return;
    }
    ipVisMarkGalleysChanged(o);
}

void ipVisRemoveStroke(IPVis* o) {
    if (IPVisText* text = AsText(o)) {
        const std::uint8_t mode = TextMode(text);
        std::uint8_t changed = mode;
        if (ipVisIsStroked(o)) {
            // Mode 6 becomes 4 so that the text keeps its fill and goes on clipping; mode 2
            // becomes 0, plain fill.
            changed = mode == 6 ? 4 : 0;
        } else if (!ipVisIsFilled(o)) {
            changed = 3;
        }
        text->render = static_cast<std::uint8_t>((text->render & 0xF0) | changed);
    } else if (IPVisPath* path = AsPath(o)) {
        if (ipPathIsStroked(path)) {
            // Codes with a fill keep it: 3 becomes 6. Codes 20 and 21 become 22 and 19, which stay
            // within the range of 18 to 23 that ipVisIsClipPath recognises, so the path remains a
            // clip path.
            switch (path->paintCode) {
                case 1:
                case 5:
                case 15:
                    path->paintCode = 10;
                    break;
                case 3:
                    path->paintCode = 6;
                    break;
                case 20:
                    path->paintCode = 22;
                    break;
                case 21:
                    path->paintCode = 19;
                    break;
                default:
                    break;
            }
        } else if (!ipPathIsFilled(path)) {
            path->paintCode = 10;
        }
    } else {
        return;
    }
    ipVisMarkGalleysChanged(o);
}

// Points into the object itself, so writing through it changes the object; marker kinds have no
// matrix and give null.
IPMatrix* ipVisGetMatrix(IPVis* o) {
    if (IPVisText* text = AsText(o)) {
        return &text->matrix;
    }
    if (IPVisPath* path = AsPath(o)) {
        return &path->matrix;
    }
    if (IPVisImage* image = AsImage(o)) {
        return &image->matrix;
    }
    if (IPVisGroup* group = AsGroup(o)) {
        return &group->matrix;
    }
    return nullptr;
}

MvtRect ipVisGetBounds(const IPVis* o) {
    return o ? o->bounds : MvtRect{0.0f, 0.0f, 0.0f, 0.0f};
}

float ipVisGetAngle(const IPVis* o) {
    if (!o) {
        return 0.0f;
    }
    float angle = 0.0f;
    if (const IPVisText* text = AsText(o)) {
        angle = float(radToDeg(ipMatrixAngle(&text->matrix)));
    } else if (const IPVisPath* path = AsPath(o)) {
        angle = float(radToDeg(ipMatrixAngle(&path->matrix)));
        // The matrix shows no rotation, but a path of one line may still be drawn aslant. A line
        // along an axis is snapped to 0, so a vertical one gives 0 and not 90.
        if (std::fabs(angle) < 0.001f) {
            // A single line is outlined along its direction.
            MvtPoint start;
            MvtPoint end;
            if (ipPathSingleLine(path, &start, &end)) {
                angle = SnapRightAngle(float(radToDeg(pointAngle(&start, &end))));
            }
        }
    } else {
        angle = quadAngle(&o->quad);
    }
    // Removes rounding noise, so callers may compare an upright object's angle with 0.
    return std::fabs(angle) < 0.001f ? 0.0f : angle;
}

// Making both positions equal also makes the object count as unmoved, since the change tests
// compare the two.
void ipVisSetStreams(IPVis* o, std::int32_t position) {
    if (o) {
        o->sourceStream = position;
        o->currentStream = position;
    }
}

// Copies both positions, so a difference between them is carried over as well.
void ipVisCopyStreams(IPVis* o, const IPVis* from) {
    if (o && from) {
        o->sourceStream = from->sourceStream;
        o->currentStream = from->currentStream;
    }
}

std::int32_t ipVisGetSourceStream(const IPVis* o) {
    return o ? o->sourceStream : 0;
}

std::int32_t ipVisHasNoStream(const IPVis* o) {
    return o && o->sourceStream == -1 ? 1 : 0;
}

std::int32_t ipVisIsGalley(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    return group && group->groupKind == IPGROUP_GALLEY ? 1 : 0;
}

std::int32_t ipVisIsImage(const IPVis* o) {
    return AsImage(o) ? 1 : 0;
}

std::int32_t ipVisIsKind7Group(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    return group && group->groupKind == 7 ? 1 : 0;
}

std::int32_t ipVisIsEditLocked(const IPVis* o) {
    return o && o->editLocked ? 1 : 0;
}

// Clears only the object's own links. Neighbours that still point to it and its parent link are
// left as they are, so it belongs after an unlink.
void ipVisDetach(IPVis* o) {
    if (o) {
        o->next = nullptr;
        o->previous = nullptr;
        LinkChanged();
    }
}

// The clip codes are 18 to 23 inclusive.
std::int32_t ipVisIsClipPath(const IPVis* o) {
    const IPVisPath* path = AsPath(o);
    return path && path->paintCode >= 18 && path->paintCode <= 23 ? 1 : 0;
}

std::int32_t ipVisIsClipText(const IPVis* o) {
    if (const IPVisText* text = AsText(o)) {
        return TextMode(text) == 7 ? 1 : 0;
    }
    const IPVisGroup* galley = AsGroup(o);
    if (galley && galley->groupKind == IPGROUP_GALLEY) {
        // A galley is judged by its first child alone; an empty galley, or one that starts with
        // something other than text, gives 0.
        const IPVisText* first = AsText(galley->firstChild);
        return first && TextMode(first) == 7 ? 1 : 0;
    }
    return 0;
}

std::int32_t ipVisHasClipRecord(const IPVis* o) {
    const IPVisPath* path = AsPath(o);
    return path && path->clipRecord ? 1 : 0;
}

// Starts at the parent, so a galley passed in is not counted itself, and goes on to the top so
// that enclosing galleys further out are counted too.
void ipVisMarkGalleysChanged(IPVis* o) {
    for (IPVis* p = o ? o->parent : nullptr; p; p = p->parent) {
        IPVisGroup* group = AsGroup(p);
        if (group && group->groupKind == IPGROUP_GALLEY) {
            ++group->galleyEdits;
        }
    }
}

}  // namespace qel
