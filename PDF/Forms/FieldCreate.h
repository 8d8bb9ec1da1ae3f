// Creating form fields by fully qualified name and joining widgets and field nodes into the
// target form, as page import and form repair need: new names make field nodes (and "AcroForm"
// and "Fields" when missing), an existing name receives the widget as a further kid.
#pragma once

#include "PDF/Forms/Field.h"

namespace qel {

class UString;

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// The node that stands for a new widget of the field `name` of `type`: a new leaf field, the
// existing bare field of that name, or a new kid of the existing field. `joined` is set when
// an existing field of another button kind was accepted or an existing field merged with its
// widget was split. Raises "An existing field of the same type already has this name" and
// "An existing field with the same name has a different type".
Field InteractiveFieldCreate(SDF::SDFDoc& doc, const UString& name, Field::Type type, bool& joined);

// Creates one node per part of the dotted `name` below `root` (the "Fields" array or a field
// dictionary) and gives the leaf, whose "FT" names `type`; an empty name gives `root`.
// Raises "Unknown field type" for a type above e_signature before linking anything into root.
SDF::Obj* CreateFieldNodes(SDF::Obj* root, const UString& name, Field::Type type);

// Splits a dictionary that is both field and widget: a new field node takes the node's place
// in `container` (its "Parent" dictionary, or the "Fields" array for a root node) and the
// field-level entries; the node stays as its only kid with "V" and "DV". Gives the new field.
SDF::Obj* SplitMergedField(SDF::Obj* node, SDF::Obj* container);

// Makes `incoming` a widget kid of the target's actual field (splitting a target merged with
// its widget first). Its field-level entries are erased; with `copy_values` the target field
// takes them over and drops those `incoming` lacks, keeping its own "T" and "V".
void MergeField(const Field& target, SDF::Obj* incoming, bool copy_values);

// Whether no entry of the node's "Kids" has "T" or a descendant with "T"; true without "Kids".
bool IsTerminalFieldNode(SDF::Obj* node);

}  // namespace PDF
}  // namespace qel
