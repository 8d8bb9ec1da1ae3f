// What signature fields use of the form-field model: the field handle and its inheritable
// lookup (PDF/Field.h), the field-tree walk (PDF/FieldTreeIterator.h), and a visit of every
// node of the form's field tree that no form code needs yet.
#pragma once

#include <functional>

#include "PDF/Field.h"
#include "PDF/FieldTreeIterator.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Calls `visit` for every node of the form's "Fields" and their "Kids", depth first; free and
// non-dictionary entries are passed over, and so is a node met a second time.
void ForEachFieldNode(SDF::SDFDoc& doc, const std::function<void(SDF::Obj& node)>& visit);

}  // namespace PDF
}  // namespace qel
