/*
 * Builds a form XObject from a page by decoding its content into one string, storing that as a new
 * stream, and then adding the entries a form needs to be drawn on its own.
 */
#include "PDF/ElementBuilderStandIn.h"

#include <cstdint>
#include <string>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Appends the decoded data of a content stream, followed by a line end so that operators of
// consecutive streams stay apart.
void AppendDecoded(SDF::Obj* stream, std::string& content) {
    // An entry that is not a stream adds nothing, not even the line end, so a page without content
    // still gets a form, with an empty stream.
    if (!SDF::ObjIsStream(stream)) {
        return;
    }
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    char buffer[4096];
    // A read of zero bytes marks the end of the data; shorter reads before it are appended at
    // their actual length.
    for (std::uint32_t count = reader.Read(buffer, sizeof buffer); count > 0;
         count = reader.Read(buffer, sizeof buffer)) {
        content.append(buffer, count);
    }
    content.push_back('\n');
}

}  // namespace

SDF::Obj* ElementBuilder::CreateFormFromPage(const Page& page) {
    std::string content;
    SDF::Obj* contents = page.FindContents();
    if (SDF::ObjIsArray(contents)) {
        for (std::uint32_t i = 0; i < contents->Size(); ++i) {
            AppendDecoded(contents->GetAt(i), content);
        }
    } else {
        AppendDecoded(contents, content);
    }
    SDF::SDFDoc& doc = *page.GetSDFObj()->GetDoc();
    SDF::Obj* form = doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                              content.size());
    form->PutName("Type", "XObject");
    form->PutName("Subtype", "Form");
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    page.GetVisibleBox().Get(x1, y1, x2, y2);
    form->PutRect("BBox", x1, y1, x2, y2);
    // A form does not inherit from the page tree, so resources found on an ancestor must be copied
    // onto it.
    if (SDF::Obj* resources = FindInheritedAttribute(page.GetSDFObj(), "Resources")) {
        form->PutCopy("Resources", *resources);
    }
    return form;
}

}  // namespace PDF
}  // namespace qel
