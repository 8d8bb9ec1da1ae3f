// The text style a run hands to layout: its own style, marked by its tracked insertion and
// deletion when the document shows its changes, with an automatic colour resolved against the
// run's background.
#pragma once

#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

class iTextRun;

// The run's style handle, or a handle on a private copy of its style when the copy differs:
// with the document's tracked-change display 1 and the change display 2 of its pagination
// options, the display styles of the run's insertion, then of its deletion, apply; an automatic
// colour then becomes the automatic text colour over the run's background (the first opaque one
// from the nearest paragraph up, else the document's user value). The run's own style is never
// changed. A run outside a document, or without style, gives its own handle.
StyleHandle TrackedRunStyle(const iTextRun& run);

}  // namespace Layout
}  // namespace qel
