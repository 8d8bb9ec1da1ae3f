// Stand-in for what page-tree repair needs of the page utilities until they exist: making a
// blank page.
#pragma once

#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// A new indirect page dictionary of `doc`: "Type" "Page", "MediaBox" the rectangle's numbers
// (x1, y1, x2, y2) and "Resources" with the "ProcSet" [/PDF /Text /ImageB /ImageC /ImageI].
// It is not put into the page tree.
SDF::Obj* PageCreate(SDF::SDFDoc& doc, const Rect& media_box);

}  // namespace PDF
}  // namespace qel
