// Stand-in for the appearance generation of form-field widgets (PDF/Annots) until it exists:
// the least a regenerated widget appearance is (its
// field's value drawn in the default appearance's font, the on and off states of a check box or
// radio button following the value).
#pragma once

#include "PDF/Annots/RefreshOptions.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// Regenerates the widget's normal appearance from its field's current value: a text or choice
// field's value as lines of text in the default appearance (its font from the form's "DR", or
// Helvetica; a size of 0 fitted to the box; a password as asterisks) over the background and
// border colours of its "MK"; for a check box or radio
// button, on and off appearances when the widget has none and "AS" set to the on state when the
// value names it, else "Off"; a push button without an icon as its box and caption ("MK" "CA");
// push buttons with an icon and signatures keep theirs (an empty one when they have none). Raises
// "Field appearances need a widget rectangle" without a usable "Rect", and the field model's errors
// (a widget without "FT").
void RefreshWidgetAppearance(SDF::Obj* widget, const RefreshOptions& options);
// RefreshWidgetAppearance with options that set "ActiveOnly".
void RefreshAppearanceActiveOnly(SDF::Obj* widget);

}  // namespace PDF
}  // namespace qel
