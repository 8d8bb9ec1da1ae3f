// The layout of a flow document onto an annotation appearance: one page of the text box's size,
// written into the caller's writer.
#pragma once

namespace qel {

namespace Layout {
class iFlowDocument;
}

namespace PDF {

class ElementWriter;
class PDFDoc;

// Lays the flow document out as one page of `width` x `height` points into `writer`, which the
// caller has begun and ends afterwards; neither the document nor the writer is owned. When given,
// `first_line_height` receives the height (points) of the page's first line that is higher than
// 0, or -1 when there is none. Errors of the layout and the writer pass, after the stream and the
// pagination are released.
void LayoutTextAppearance(PDFDoc* doc, Layout::iFlowDocument* flow, ElementWriter* writer,
                          const double* width, const double* height,
                          double* first_line_height = nullptr);

}  // namespace PDF
}  // namespace qel
