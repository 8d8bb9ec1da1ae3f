// The guard that keeps a looping outline (bookmark) tree from being walked forever. The check
// walks the tree once and records, in two sets of the document, the links that lead back to an
// item already met; the link lookups below treat those links as absent, so every later walk
// through them ends. The dictionaries themselves are not changed.
#pragma once

namespace qel {
namespace SDF {

class DocImpl;
class Obj;

// The object that stands for an outline item in the cut sets: the indirect object of an item
// that is the loaded value of one, else the item itself.
const Obj* OutlineItemIdentity(const Obj& item);

// The outline links of an item as the guard lets them be seen: none (false) when the item's
// link is cut, else its "First" (whether it has one) or its "Next"; none when absent.
bool OutlineHasChildren(const Obj& item);
Obj* OutlineFirstChild(const Obj& item);
Obj* OutlineNext(const Obj& item);

// The check: empties both cut sets of `doc`, then walks the outline depth first from
// `first_item`, the first child of `parent` (the outline root for the whole tree). A sibling
// chain ends at an item that is free or not a dictionary. An item met a second time is reported
// as "Bad bookmarks" to the warning hook, and the link that led to it is cut: the parent's
// "First" when it was a first child, else the previous sibling's "Next". The walk keeps its own
// stack, so deep trees do not grow the call stack.
void WasSeenBefore(DocImpl& doc, Obj& first_item, Obj& parent);

}  // namespace SDF
}  // namespace qel
