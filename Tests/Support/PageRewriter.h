// A content rewriter for the tests and fuzz programs of the text-editing engine's write-back
// (the library has none): it reads a page's top-level content with the element reader and
// writes it again as the page's only content, dropping every element that the injector removes
// and writing the elements injected at a position before the element read there. Header-only.
#pragma once

#include <cstdint>
#include <limits>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/IElementInjector.h"
#include "PDF/Page.h"

namespace qel {
namespace TestSupport {

// Rewrites the page through the injector, which is rewound first. The builder's transformation
// is set to that of the element at each position, so that injected elements land where the
// content's own transformation puts them; paths, images and forms are written between "q" and
// "Q", since their elements carry a transformation of their own. The library's errors pass.
inline void RewritePage(const PDF::Page& page, PDF::IElementInjector& injector) {
    injector.Rewind();
    PDF::ElementReader reader;
    PDF::ElementWriter writer;
    PDF::ElementBuilder builder;
    reader.Begin(page);
    writer.Begin(page.GetSDFObj(), PDF::ElementWriter::e_replace, false, true,
                 page.GetResourceDict());
    std::int32_t injected_at = std::numeric_limits<std::int32_t>::min();
    for (PDF::Element* element = reader.Next(); element; element = reader.Next()) {
        const std::int32_t position = element->GetOperatorIndex();
        const bool removed = injector.IsRemoved(position);
        if (position != injected_at) {
            injected_at = position;
            for (;;) {
                builder.GetImpl().GetGStateImpl().SetCTM(element->GetCTM());
                if (!injector.Inject(position, builder)) {
                    break;
                }
                PDF::ElementBuilderImpl& made = builder.GetImpl();
                const PDF::Element::Type kind = made.GetType();
                if (!made.ElementReady()) {
                    continue;
                }
                if (kind == PDF::Element::e_path && !made.IsClippingPath()) {
                    writer.WriteIsolatedElement(made);
                } else if (kind == PDF::Element::e_image || kind == PDF::Element::e_form) {
                    writer.WriteIsolatedElement(made);
                } else {
                    writer.WriteElement(made);
                }
            }
        }
        if (!removed) {
            writer.WriteElement(*element);
        }
    }
    reader.End();
    writer.End();
}

}  // namespace TestSupport
}  // namespace qel
