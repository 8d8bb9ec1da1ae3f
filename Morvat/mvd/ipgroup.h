// Groups while page content is read: opening a group as a marker in the page's chain, closing
// it (the objects that followed the marker become its children), wrapping a run of siblings into
// a group and into a form group, a group's outline, dissolving a clip group, and the queries asked
// of groups.
#pragma once

#include <cstdint>

#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace SDF {
class Obj;
}

struct IPPage;

// Opens a group (group kind 0, or with the clip flag the given kind and a clip-group stack
// entry). Gives 0 or an error code.
std::int32_t ipGroupBegin(IPPage* page, std::int32_t clip, std::uint8_t kind, SDF::Obj* properties);
// Closes the group: the objects after it become its children. Gives 0 or an error code.
std::int32_t ipGroupEnd(IPPage* page, IPVisGroup* group);
// Puts a group without children in the place of the run of siblings from the first object to
// the last, which become its children, and sets its quad.
void ipGroupWrapRun(IPPage* page, IPVisGroup* group, IPVis* first, IPVis* last);
// A new form group of the run from the first object up to the stop object; none when it cannot
// be made.
IPVisGroup* ipGroupCreateFormGroup(IPPage* page, IPVis* first, IPVis* stop, std::int32_t keep);
// Recomputes the group's quad and bounds.
void ipGroupComputeQuad(IPVisGroup* group, std::int32_t flag);
// Removes the clip group of the first child and that child, puts the group's other children in
// its place; gives the page's last object.
IPVis* ipGroupDissolveClip(IPPage* page, IPVis* firstChild);

IPVis* ipGroupFirstChild(const IPVis* o);
IPVis* ipGroupLastChild(const IPVis* o);
// The last child, or the group itself when it has none.
IPVis* ipGroupLastChildOrSelf(IPVis* o);
IPVis* ipGroupParent(const IPVis* o);
// The next sibling of the nearest ancestor that has one.
IPVis* ipGroupAncestorNext(const IPVis* o);
std::int32_t ipGroupIsGroup(const IPVis* o);
// The group kind; 1 for no object.
std::int32_t ipGroupKind(const IPVis* o);
std::int32_t ipGroupIsClip(const IPVis* o);
std::int32_t ipGroupIsForm(const IPVis* o);
std::int32_t ipGroupIsGalley(const IPVis* o);
// Group kinds 1, 3, 4, 5, 8 and 10.
std::int32_t ipGroupIsContainer(const IPVis* o);
IPVisGroup* ipGroupEnclosingForm(const IPVis* o);
std::int32_t ipGroupAnyChildFilled(const IPVisGroup* group);
std::int32_t ipGroupAnyChildStroked(const IPVisGroup* group);
// Marks every enclosing form group changed.
void ipGroupMarkFormsChanged(const IPVis* o);
void ipGroupSetFirstChild(IPVisGroup* group, IPVis* child);
void ipGroupInsertFirstChild(IPVisGroup* group, IPVis* child);
void ipGroupInsertFirstRun(IPVisGroup* group, IPVis* first, IPVis* last);

}  // namespace qel
