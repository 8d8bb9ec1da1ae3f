// Stand-in for what the opening needs of page-tree iteration until it exists: the first page of
// a page tree.
#pragma once

namespace qel {
namespace SDF {

class Obj;

// The first page of the tree under `root`, depth first through "Kids": a page dictionary, or
// the kid that stands for a page where the tree holds something else (a null, a number). A
// node of type "Pages", or an untyped node with a "Kids" array, is entered; a tree without any
// kid gives none. Kids met a second time (a cycle) and levels beyond the nesting limit are
// passed over.
Obj* FindFirstPage(Obj& root);

}  // namespace SDF
}  // namespace qel
