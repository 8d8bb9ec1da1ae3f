// The content rewriter: a page's content read and written again through an element injector,
// which drops elements and puts new ones in at their positions.
#pragma once

namespace qel {
namespace PDF {

class IElementInjector;
class Page;

// Rewinds the injector, reads the page's top-level content with the element reader and writes
// it again as the page's only content: every element that the injector removes is dropped, and
// the elements injected at a position are written before the element read there. The builder's
// transformation is that of the element at each position, so that injected elements land where
// the content's own transformation puts them; paths, images and forms are written between "q"
// and "Q", since their elements carry a transformation of their own. Errors of the reader, the
// writer and the injector pass.
void RewritePageContent(const Page& page, IElementInjector& injector);

}  // namespace PDF
}  // namespace qel
