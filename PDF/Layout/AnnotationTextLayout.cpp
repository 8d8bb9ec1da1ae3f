// The layout of annotation text that this library gives the library services of PDF.
#include "PDF/Layout/AnnotationTextLayout.h"

#include "Layout/FlowDocument/FlowDocumentProvider.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "PDF/Layout/LayoutTextAppearance.h"
#include "PDF/PDFDoc.h"
#include "PDF/Runtime/LibraryServices.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The flow laid out as one page onto the writer on a handle of the document; gives the height
// of its first line that is higher than 0, or -1.
double LayOutAnnotationText(SDF::SDFDoc& doc, const Layout::iFlowDocumentProvider& flow,
                            ElementWriter& writer, double width, double height) {
    PDFDoc handle(&doc);
    double first_line_height = -1;
    LayoutTextAppearance(&handle, &flow.GetFlowDocument(), &writer, &width, &height,
                         &first_line_height);
    return first_line_height;
}

}  // namespace

void InstallAnnotationTextLayout(LibraryServices& services) {
    services.m_layout_text_appearance = &LayOutAnnotationText;
}

}  // namespace PDF
}  // namespace qel
