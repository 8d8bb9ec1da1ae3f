// Mending a damaged page tree so that every walk of it agrees with the others: the pages the
// walk reaches are the document's pages, and each node's count says how many lie below it.
#pragma once

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

// Walks the document's page tree depth first, without recursion, entering each intermediate
// node once, and mends it on the way: a kid that names a node met before (one that closes a
// loop, or a second place of a shared subtree) leaves its "Kids", and each node's "Count"
// becomes the number of pages the page iterator finds below it (unusable kids count as the
// dummy page they stand as; nodes with empty "Kids" get 0), and a page written directly into
// "Kids" is replaced by a new indirect object holding it. Afterwards the counts trusted by
// page lookup and by the iteration's end agree with the pages a walk yields, whatever the
// counts said before (negative, too small, beyond the pages there are). A page reached a
// second time (listed twice, or through two nodes) stays where it is met first, and each later
// place gets a new copy of it whose "Parent" is the node of that place. Every page and node the
// walk recognises gets its "Type" ("Page", "Pages") when it lacks it. Nothing for a document
// without a page tree or whose root has no "Kids" array. True when it changed the tree.
bool MendPageTree(SDF::SDFDoc& doc);

// Mends the page tree of a document that a handle was just made on or that was just unlocked
// (MendPageTree), so that its page count, its walks and its page lookup give the pages the tree
// holds, whatever its counts said; a mend that changed the tree is reported as a warning that
// names the page count found. A document is mended once, by the first call that finds its
// objects readable: nothing for a document mended before, for one whose objects cannot be read
// yet (encrypted and not unlocked) or whose download is incomplete. Never raises: a failure is
// reported as a warning.
void MendOpenedPageTree(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
