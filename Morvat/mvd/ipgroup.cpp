#include "Morvat/mvd/ipgroup.h"

#include <cmath>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

// Groups nested deeper than this keep the quads they have when an outline is computed, so that
// the work stays bounded on hostile content.
constexpr std::int32_t kMaxQuadDepth = 64;

IPVisGroup* AsGroup(const IPVis* o) {
    return o && o->kind == IPVIS_GROUP ? reinterpret_cast<IPVisGroup*>(const_cast<IPVis*>(o))
                                       : nullptr;
}

const IPVisPath* AsPath(const IPVis* o) {
    return o && o->kind == IPVIS_PATH ? reinterpret_cast<const IPVisPath*>(o) : nullptr;
}

bool IsTextClip(const IPVis* o) {
    return o && o->kind == IPVIS_TEXT &&
           (reinterpret_cast<const IPVisText*>(o)->render & 0x0F) == 7;
}

IPVis* LastSibling(IPVis* o) {
    while (o && o->next) {
        o = o->next;
    }
    return o;
}

// The group kind that the "Type" of marked-content properties asks for; 0 for none.
std::uint8_t KindOfType(SDF::Obj* properties) {
    SDF::Obj* type = properties->FindObj(SDF::Name("Type"));
    if (!type || !type->IsName()) {
        return 0;
    }
    const char* name = type->GetName();
    if (std::strcmp(name, "Arrow") == 0) {
        return IPGROUP_ARROW;
    }
    if (std::strcmp(name, "Border") == 0) {
        return IPGROUP_BORDER;
    }
    if (std::strcmp(name, "Signature") == 0) {
        return IPGROUP_SIGNATURE;
    }
    return 0;
}

// A copy of the properties without "MorvatGroup" in the page's library document; none when the
// engine document is not bound.
SDF::Obj* CopyProperties(IPPage* page, SDF::Obj* properties) {
    PDF::PDFDoc* library = page->document ? page->document->libraryDoc : nullptr;
    if (!library) {
        return nullptr;
    }
    SDF::Obj* copy = library->CreateIndirectDict();
    for (SDF::DictIterator it = properties->DictBegin(); it.HasNext(); it.Next()) {
        const char* key = it.Key()->GetName();
        if (std::strcmp(key, "MorvatGroup") != 0) {
            copy->PutCopy(key, *it.Value());
        }
    }
    return copy;
}

// Whether the child counts for the outline of the group.
bool Counts(const IPVisGroup* group, const IPVis* child, bool textClipGalley) {
    const IPVisPath* path = AsPath(child);
    if (path && path->paintCode == 10) {
        return false;
    }
    if (textClipGalley) {
        const IPVisGroup* inner = AsGroup(child);
        return child->kind == IPVIS_TEXT || (inner && inner->groupKind != IPGROUP_GALLEY);
    }
    (void)group;
    return ipVisIsSelectableKind(child) || ipVisIsKind7Group(child) || ipGroupIsClip(child);
}

float PositiveAngle(const IPVis* o) {
    const float angle = ipVisGetAngle(o);
    return angle < 0.0f ? angle + 180.0f : angle;
}

void ComputeQuad(IPVisGroup* group, std::int32_t flag, std::int32_t depth) {
    if (group->groupKind == 3 || (group->groupKind == IPGROUP_CLIP && flag == 0)) {
        if (!group->firstChild) {
            mvtTrace("ipgroup", 512, "ipGroupComputeQuad",
                     "Group with no child (ipGroupComputeQuad)\n");
            return;
        }
        group->vis.bounds = group->firstChild->bounds;
        quadFromRect(&group->vis.quad, &group->vis.bounds);
        return;
    }
    const bool text_clip_galley =
        group->groupKind == IPGROUP_GALLEY && ipVisIsClipText(group->firstChild);
    bool started = false;
    bool rotated = true;
    float reference = 0.0f;
    MvtQuad quad{};
    for (IPVis* child = group->firstChild; child; child = child->next) {
        if (!Counts(group, child, text_clip_galley)) {
            continue;
        }
        IPVisGroup* inner = AsGroup(child);
        if (inner && inner->groupKind != IPGROUP_GALLEY && depth < kMaxQuadDepth) {
            ComputeQuad(inner, flag, depth + 1);
        }
        const float angle = PositiveAngle(child);
        if (!started) {
            started = true;
            reference = angle;
            quad = child->quad;
            continue;
        }
        if (rotated && std::fabs(angle - reference) < 0.05f) {
            MvtQuad a = quad;
            MvtQuad b = child->quad;
            quadRotate(&a, -reference, 0.0f, 0.0f);
            quadRotate(&b, -reference, 0.0f, 0.0f);
            MvtRect ra;
            MvtRect rb;
            quadBounds(&ra, &a);
            quadBounds(&rb, &b);
            rectUnion(&ra, &ra, &rb);
            quadFromRect(&quad, &ra);
            quadRotate(&quad, reference, 0.0f, 0.0f);
            continue;
        }
        rotated = false;
        MvtRect ra;
        MvtRect rb;
        quadBounds(&ra, &quad);
        quadBounds(&rb, &child->quad);
        rectUnion(&ra, &ra, &rb);
        quadFromRect(&quad, &ra);
    }
    if (!started) {
        return;
    }
    group->vis.quad = quad;
    quadBounds(&group->vis.bounds, &quad);
}

// The unit clip rectangle, a path of paint code 18 with one rectangle (0, 0) to (1, 1); none
// when the page's chain has no room.
IPVis* UnitClip(IPPage* page) {
    auto* path = reinterpret_cast<IPVisPath*>(ipVisNew(page->chain, IPVIS_PATH, nullptr));
    if (!path) {
        return nullptr;
    }
    const float corners[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    path->segments = ipPathMakeSegment(page, IPPATH_RECT, corners, 4);
    if (!path->segments) {
        return nullptr;
    }
    path->paintCode = 18;
    ipMatrixIdentity(&path->matrix);
    ipMatrixIdentity(&path->ctm);
    path->lineWidth = 1.0f;
    path->effectiveWidth = 1.0f;
    ipColourReset(&path->fill);
    ipColourReset(&path->stroke);
    path->vis.bounds = MvtRect{1.0f, 0.0f, 0.0f, 1.0f};
    quadFromRect(&path->vis.quad, &path->vis.bounds);
    return &path->vis;
}

void PopClipGroup(IPPage* page) {
    if (page->clipGroupTop >= 0) {
        --page->clipGroupTop;
    }
}

}  // namespace

std::int32_t ipGroupBegin(IPPage* page, std::int32_t clip, std::uint8_t kind,
                          SDF::Obj* properties) {
    if (!page) {
        return 0;
    }
    auto* group = reinterpret_cast<IPVisGroup*>(
        ipVisNew(page->chain, IPVIS_GROUP, ipParserCurrentOC(page->parser)));
    if (!group) {
        return mvtGetError();
    }
    ipVisSetStreams(&group->vis, page->currentStream);
    if (!clip) {
        ipPageAppendObject(page, &group->vis);
    } else {
        const std::int32_t status = ipGStateAttachExtGStates(page, &group->vis);
        if (status != 0) {
            return status;
        }
        ipPageAppendObject(page, &group->vis);
        if (page->clipGroupTop + 1 < kIPClipGroupDepth) {
            ++page->clipGroupTop;
            page->clipGroups[page->clipGroupTop] = IPClipGroupEntry{group, page->depth - 1};
            group->groupKind = kind;
        }
    }
    if (properties && properties->IsDict()) {
        group->properties = CopyProperties(page, properties);
        if (const std::uint8_t typed = KindOfType(properties)) {
            group->groupKind = typed;
        }
    }
    return 0;
}

std::int32_t ipGroupEnd(IPPage* page, IPVisGroup* group) {
    if (!page || !group) {
        return 0;
    }
    IPVis* first = group->vis.next;
    if (!first) {
        PopClipGroup(page);
        return 0;
    }
    if (group->groupKind == IPGROUP_PENDING_CLIP) {
        group->groupKind = IPGROUP_TEXT_CLIP;
    }
    group->firstChild = first;
    first->previous = &group->vis;
    ipVisCopyStreams(&group->vis, first);
    group->vis.next = nullptr;
    for (IPVis* s = first; s; s = s->next) {
        s->parent = &group->vis;
    }
    ipGlobalNextInsertCount();
    page->tail = &group->vis;
    const std::uint8_t kind = group->groupKind;
    const bool first_is_clip = ipVisIsClipPath(first) || IsTextClip(first);
    if (!first_is_clip && kind != IPGROUP_TEXT_CLIP && kind != IPGROUP_ARROW &&
        kind != IPGROUP_BORDER && kind != IPGROUP_SIGNATURE) {
        IPVis* unit = UnitClip(page);
        if (!unit) {
            return mvtGetError();
        }
        ipVisCopyStreams(unit, first);
        ipGroupInsertFirstChild(group, unit);
    }
    ipGroupComputeQuad(group, 0);
    PopClipGroup(page);
    if (!ipVisIsClipPath(first)) {
        return 0;
    }
    IPVis* image = first->next;
    while (image && AsPath(image) && AsPath(image)->paintCode == 10) {
        image = image->next;
    }
    if (!ipVisIsImage(image)) {
        return 0;
    }
    for (IPVis* after = image->next; after; after = after->next) {
        if (ipVisIsSelectableKind(after)) {
            return 0;
        }
    }
    auto* wrapper =
        reinterpret_cast<IPVisGroup*>(ipVisNew(page->chain, IPVIS_GROUP, group->vis.ocMembership));
    if (!wrapper) {
        return mvtGetError();
    }
    wrapper->groupKind = IPGROUP_TEXT_CLIP;
    ipVisCopyStreams(&wrapper->vis, &group->vis);
    IPVis* replacement = &wrapper->vis;
    ipPageReplaceObject(page, &group->vis, &replacement, 1);
    ipVisDetach(&group->vis);
    group->vis.parent = nullptr;
    ipGroupSetFirstChild(wrapper, &group->vis);
    group->vis.parent = &wrapper->vis;
    ipGroupComputeQuad(wrapper, 0);
    wrapper->wrapper = 1;
    page->tail = &wrapper->vis;
    return 0;
}

void ipGroupWrapRun(IPPage* page, IPVisGroup* group, IPVis* first, IPVis* last) {
    if (!group || !first || !last) {
        return;
    }
    IPVis* before = first->previous;
    IPVis* after = last->next;
    IPVis* parent = first->parent;
    IPVisGroup* holder = AsGroup(before);
    const bool first_children = holder && holder->firstChild == first;
    // The group takes the run's place.
    group->vis.previous = before;
    group->vis.next = after;
    group->vis.parent = parent;
    if (first_children) {
        holder->firstChild = &group->vis;
    } else if (before) {
        before->next = &group->vis;
    } else if (page && page->root.firstChild == first) {
        page->root.firstChild = &group->vis;
    }
    if (after) {
        after->previous = &group->vis;
    }
    last->next = nullptr;
    ipGroupSetFirstChild(group, first);
    for (IPVis* s = first; s; s = s->next) {
        s->parent = &group->vis;
    }
    ipGlobalNextInsertCount();
    if (page && !parent) {
        ipPageSetTailFrom(page, &group->vis);
    } else if (page && page->tail == last) {
        page->tail = &group->vis;
    }
    ipGroupComputeQuad(group, 0);
}

IPVisGroup* ipGroupCreateFormGroup(IPPage* page, IPVis* first, IPVis* stop, std::int32_t keep) {
    if (!page) {
        mvtTrace("ipgroup", 372, "ipGroupCreateFormGroup",
                 "UNABLE TO COPY OCG FOR ipGroupCreateFormGroup!");
    }
    auto* group =
        reinterpret_cast<IPVisGroup*>(ipVisNew(page ? page->chain : nullptr, IPVIS_GROUP, nullptr));
    if (!group) {
        return nullptr;
    }
    group->groupKind = IPGROUP_FORM;
    if (first) {
        IPVis* last = first;
        while (last->next && last->next != stop) {
            last = last->next;
        }
        ipGroupWrapRun(page, group, first, last);
        if (!keep) {
            ipVisUnlink(page, &group->vis, 1);
            ipVisDetach(&group->vis);
            group->vis.parent = nullptr;
        }
    } else if (keep && page) {
        ipPageAppendObject(page, &group->vis);
    }
    group->vis.opacity = 1.0f;
    ipMatrixIdentity(&group->matrix);
    return group;
}

void ipGroupComputeQuad(IPVisGroup* group, std::int32_t flag) {
    if (group) {
        ComputeQuad(group, flag, 0);
    }
}

IPVis* ipGroupDissolveClip(IPPage* page, IPVis* firstChild) {
    IPVisGroup* group = firstChild ? AsGroup(firstChild->parent) : nullptr;
    if (!group || group->firstChild != firstChild) {
        return page ? page->tail : nullptr;
    }
    IPVis* rest = firstChild->next;
    ipVisDetach(firstChild);
    firstChild->parent = nullptr;
    group->firstChild = nullptr;
    IPVis* previous = group->vis.previous;
    IPVis* next = group->vis.next;
    const bool was_tail = page && page->tail == &group->vis;
    if (rest) {
        IPVis* last = LastSibling(rest);
        IPVisGroup* holder = AsGroup(previous);
        rest->previous = previous;
        if (holder && holder->firstChild == &group->vis) {
            holder->firstChild = rest;
        } else if (previous) {
            previous->next = rest;
        } else if (page && page->root.firstChild == &group->vis) {
            page->root.firstChild = rest;
        }
        for (IPVis* s = rest; s; s = s->next) {
            s->parent = group->vis.parent;
        }
        last->next = next;
        if (next) {
            next->previous = last;
        }
        if (was_tail) {
            page->tail = last;
        }
        ipGlobalNextInsertCount();
    } else {
        ipVisUnlink(page, &group->vis, 0);
    }
    ipVisDetach(&group->vis);
    return page ? page->tail : nullptr;
}

IPVis* ipGroupFirstChild(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    return group ? group->firstChild : nullptr;
}

IPVis* ipGroupLastChild(const IPVis* o) {
    return LastSibling(ipGroupFirstChild(o));
}

IPVis* ipGroupLastChildOrSelf(IPVis* o) {
    IPVis* last = ipGroupLastChild(o);
    return last ? last : o;
}

IPVis* ipGroupParent(const IPVis* o) {
    return o ? o->parent : nullptr;
}

IPVis* ipGroupAncestorNext(const IPVis* o) {
    for (const IPVis* p = o ? o->parent : nullptr; p; p = p->parent) {
        if (p->next) {
            return p->next;
        }
    }
    return nullptr;
}

std::int32_t ipGroupIsGroup(const IPVis* o) {
    return AsGroup(o) ? 1 : 0;
}

std::int32_t ipGroupKind(const IPVis* o) {
    if (!o) {
        return 1;
    }
    const IPVisGroup* group = AsGroup(o);
    return group ? group->groupKind : 0;
}

std::int32_t ipGroupIsClip(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    return group && group->groupKind == IPGROUP_CLIP ? 1 : 0;
}

std::int32_t ipGroupIsForm(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    return group && group->groupKind == IPGROUP_FORM ? 1 : 0;
}

std::int32_t ipGroupIsGalley(const IPVis* o) {
    return ipVisIsGalley(o);
}

std::int32_t ipGroupIsContainer(const IPVis* o) {
    const IPVisGroup* group = AsGroup(o);
    if (!group) {
        return 0;
    }
    switch (group->groupKind) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 8:
        case 10:
            return 1;
        default:
            return 0;
    }
}

IPVisGroup* ipGroupEnclosingForm(const IPVis* o) {
    for (const IPVis* p = o ? o->parent : nullptr; p; p = p->parent) {
        if (ipGroupIsForm(p)) {
            return AsGroup(p);
        }
    }
    return nullptr;
}

std::int32_t ipGroupAnyChildFilled(const IPVisGroup* group) {
    for (const IPVis* child = group ? group->firstChild : nullptr; child; child = child->next) {
        if (ipVisIsFilled(child)) {
            return 1;
        }
    }
    return 0;
}

std::int32_t ipGroupAnyChildStroked(const IPVisGroup* group) {
    for (const IPVis* child = group ? group->firstChild : nullptr; child; child = child->next) {
        if (ipVisIsStroked(child)) {
            return 1;
        }
    }
    return 0;
}

void ipGroupMarkFormsChanged(const IPVis* o) {
    if (ipGlobalSwitch(IP_SWITCH_FORM_CHANGE)) {
        return;
    }
    for (const IPVis* p = o ? o->parent : nullptr; p; p = p->parent) {
        if (ipGroupIsForm(p)) {
            AsGroup(p)->changed = 1;
        }
    }
}

void ipGroupSetFirstChild(IPVisGroup* group, IPVis* child) {
    if (!group) {
        return;
    }
    group->firstChild = child;
    if (child) {
        child->previous = &group->vis;
        ipVisCopyStreams(&group->vis, child);
    }
}

void ipGroupInsertFirstChild(IPVisGroup* group, IPVis* child) {
    if (!group || !child) {
        return;
    }
    IPVis* old = group->firstChild;
    ipGroupSetFirstChild(group, child);
    child->parent = &group->vis;
    child->next = old;
    if (old) {
        old->previous = child;
    }
}

void ipGroupInsertFirstRun(IPVisGroup* group, IPVis* first, IPVis* last) {
    if (!group || !first || !last) {
        return;
    }
    IPVis* old = group->firstChild;
    ipGroupSetFirstChild(group, first);
    for (IPVis* s = first; s; s = s == last ? nullptr : s->next) {
        s->parent = &group->vis;
    }
    last->next = old;
    if (old) {
        old->previous = last;
    }
}

}  // namespace qel
