// The content rewriter over an element injector.
#include "PDF/Content/ContentRewrite.h"

#include <cstdint>
#include <limits>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/IElementInjector.h"
#include "PDF/Page.h"

namespace qel {
namespace PDF {

namespace {

// Writes the element the injector built: paths that do not clip, images and forms isolated.
void WriteInjected(ElementWriter& writer, ElementBuilderImpl& made) {
    const Element::Type kind = made.GetType();
    if ((kind == Element::e_path && !made.IsClippingPath()) || kind == Element::e_image ||
        kind == Element::e_form) {
        writer.WriteIsolatedElement(made);
    } else {
        writer.WriteElement(made);
    }
}

}  // namespace

void RewritePageContent(const Page& page, IElementInjector& injector) {
    injector.Rewind();
    ElementReader reader;
    ElementWriter writer;
    ElementBuilder builder;
    reader.Begin(page);
    writer.Begin(page.GetSDFObj(), ElementWriter::e_replace, false, true, page.GetResourceDict());
    // A dropped element may have carried a "cm" that the elements after it stand under.
    writer.SetFullTransformations(true);
    // A number read back with fewer digits moves what it places (a full-page image by a row).
    writer.SetKeptNumbers(true);
    std::int32_t injected_at = std::numeric_limits<std::int32_t>::min();
    bool removed = false;
    for (Element* element = reader.Next(); element; element = reader.Next()) {
        const std::int32_t position = element->GetOperatorIndex();
        // Asked once for each position: the runs of one TJ array share their operator's
        // position, and an injection there may move the injector on.
        if (position != injected_at) {
            removed = injector.IsRemoved(position);
            injected_at = position;
            for (;;) {
                builder.GetImpl().GetGStateImpl().SetCTM(element->GetCTM());
                if (!injector.Inject(position, builder)) {
                    break;
                }
                if (builder.GetImpl().ElementReady()) {
                    WriteInjected(writer, builder.GetImpl());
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

}  // namespace PDF
}  // namespace qel
