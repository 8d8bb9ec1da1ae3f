// Removing a page from a document's page tree: the page keeps what it inherited, the counts of
// its ancestors drop, and the page labels are shifted so that every later label range still
// starts on the same page.
#pragma once

namespace qel {
namespace PDF {

class PageIterator;

// Removes the page `where` points at from the tree; the page object stays in the document
// without "Parent". `where` keeps its position data. Raises "Page can't be removed.
// PageIterator does not point to an existing page" past the end.
void IMPL_QEL_PDFDocPageRemove(const PageIterator& where);

// Gives the current page of `where` its own copy of each inheritable attribute it inherits.
void CopyInheritedAttributes(const PageIterator& where);

}  // namespace PDF
}  // namespace qel
