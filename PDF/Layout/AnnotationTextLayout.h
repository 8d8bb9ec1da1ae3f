// What this library answers in the library services of PDF: the layout of the text of free-text
// and redaction appearances.
#pragma once

namespace qel {
namespace PDF {

struct LibraryServices;

// Fills the table's slot of the annotation text layout with this library's layout (one page
// through LayoutTextAppearance); the caller installs the table.
void InstallAnnotationTextLayout(LibraryServices& services);

}  // namespace PDF
}  // namespace qel
