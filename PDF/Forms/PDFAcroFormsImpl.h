// The refresh of the field appearances of an interactive form: every widget drawn from its
// field's value, separate field nodes of one fully qualified name joined into one field, and
// values that widgets carry themselves lifted to their field.
#pragma once

#include <vector>

#include "PDF/Forms/Field.h"

namespace qel {
namespace SDF {
class SDFDoc;
}

namespace PDF {

// Stores the values that the document's XFA datasets left pending in the fields they name (the
// XFA stays), so that every value drawn is the value stored; then refreshes every node of the
// field walk (RefreshFieldNode); a node whose refresh raises is
// reported as a warning and the walk goes on. Afterwards each later node that carries the name
// of an earlier field but belongs to another field is merged into the earlier one (without
// its values) and refreshed; errors of these merges pass.
void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc& doc);

// For a valid field node that is a widget: a value the widget carries without "T" goes to its
// parent field (a text field keeps its non-empty value against an empty one of its only widget)
// and every kid of the parent loses its own "V"; then the widget is drawn from its field's
// value. Nothing for a node that is no valid field.
void RefreshFieldNode(const Field& field);

// For each field that is not a button: its widgets lose their appearances and the cached custom
// data of the old value's drawing ("qel-formatted-value", "qel-wrapped-text-lines"), and are
// drawn again with default options.
void RefreshScriptChangedFields(const std::vector<Field>& fields);

}  // namespace PDF
}  // namespace qel
