// Stand-in for the field appearance refresh of the forms until the appearance generation
// (PDF/Annots) exists.
#pragma once

namespace qel {
namespace SDF {
class SDFDoc;
}

// Regenerates the appearance streams of all form fields. Nothing can regenerate them yet: it
// raises "Field appearances cannot be regenerated", which leaves the form as the file had it.
void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc& doc);

}  // namespace qel
