// The content rewriter: a page's content read and written again through an element injector,
// which drops elements and puts new ones in at their positions.
#pragma once

namespace qel {
namespace PDF {

class IElementInjector;
class Page;

// Rewinds the injector, reads the page's top-level content with the element reader and writes
// it again as the page's only content: every element that the injector removes is dropped (the
// injector is asked once for each position, before the injection there, and its answer holds
// for every element of that position, as the runs of one TJ array), and the elements injected at
// a position are written before the element read there. The builder's
// transformation is that of the element at each position, so that injected elements land where
// the content's own transformation puts them; paths, images and forms are written between "q"
// and "Q", since their elements carry a transformation of their own. Every element is written
// under its full transformation (ElementWriter::SetFullTransformations), so that one written
// after a dropped element keeps the "cm" the dropped one carried, and with the digits that read
// back as the same value (ElementWriter::SetKeptNumbers). Errors of the reader, the writer and
// the injector pass.
void RewritePageContent(const Page& page, IElementInjector& injector);

}  // namespace PDF
}  // namespace qel
