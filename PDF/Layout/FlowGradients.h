// The shading patterns of the layout's gradient paints: axial or radial, their colours or, for
// the soft mask of transparent stops, their alpha values as grey levels.
#pragma once

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Layout/FlowStates.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

// Whether a stop of the gradient is not fully opaque.
bool HasTransparentStop(const Layout::Gradient& gradient);

// A new shading pattern (PatternType 2) in `doc` of the gradient set with the pen at `origin`
// (points): its start point or centre, end point and radii are layout units from there, y
// downward. Its stitching function keeps the first colour before the first stop and the last
// after the last. With `alpha` the colours are the stops' alpha values three times.
PatternColor MakeGradientPattern(const FlowPoint& origin, SDF::SDFDoc& doc,
                                 const Layout::Gradient& gradient, bool alpha);

}  // namespace PDF
}  // namespace qel
