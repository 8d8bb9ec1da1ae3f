// Stand-in for what signature fields need of the form-field model until it exists: a field
// handle with its type, the field that owns a node's name, and the depth-first walk over the
// form's field tree.
#pragma once

#include <functional>

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Field {
public:
    enum Type {
        e_button = 0,
        e_check = 1,
        e_radio = 2,
        e_text = 3,
        e_choice = 4,
        e_signature = 5,
        e_null = 6,
    };

    explicit Field(SDF::Obj* node) : mp_node(node) {}

    SDF::Obj* GetSDFObj() const { return mp_node; }
    // The node is present and not a free entry.
    bool IsValid() const;
    // From the inheritable "FT" (and for buttons the "Ff" bits 17 and 16); raises "Required
    // field attribute (/FT) not found" without one.
    Type GetType() const;

    // Whether "FT" is found on the node or up its "Parent" chain.
    static bool FindInheritableFT(SDF::Obj* node);
    // The node that owns the name: the node with "T", else its "Parent" dictionary, else none.
    static SDF::Obj* GetActualField(SDF::Obj* node);

private:
    SDF::Obj* mp_node;
};

// Calls `visit` for every node of the form's "Fields" and their "Kids", depth first; free and
// non-dictionary entries are passed over, and so is a node met a second time.
void ForEachFieldNode(SDF::SDFDoc& doc, const std::function<void(SDF::Obj& node)>& visit);

}  // namespace PDF
}  // namespace qel
