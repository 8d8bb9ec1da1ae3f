// Loops in the page tree: a node whose "Kids" lead back to itself or to a node above it. A
// reader that follows "Kids" without a guard never ends on such a tree, so a save drops the kids
// that close a loop.
#pragma once

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

// Removes from the "Kids" of the document's page tree every entry that names the node itself or
// a node on the path from the root down to it; the tree left has no loop. The walk goes depth
// first without recursion and enters each intermediate node once. Pages, kids reached twice
// without a loop and unreadable kids stay where they are, and no "Count" changes.
void DropPageTreeLoops(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
