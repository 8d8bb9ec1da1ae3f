// Walking and searching the interactive form's field tree: a depth-first iterator over "Fields"
// and "Kids" that yields terminal nodes (fields without kids, and widgets), lookup by fully
// qualified name, the partial-name lookup that field creation starts from, and detaching a node
// from the tree.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "PDF/Forms/Field.h"

namespace qel {

class UString;

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class FieldTreeIterator {
public:
    // At the end.
    FieldTreeIterator() = default;

    // On the first terminal node of the document's form; at the end without "AcroForm", with
    // a missing, non-array or empty "Fields", or without any terminal node.
    static FieldTreeIterator Begin(SDF::SDFDoc& doc);

    // Advances and gives the new current node; none at the end.
    SDF::Obj* Next();

    const Field& Current() const { return m_current; }
    bool IsEnd() const { return m_current.IsEmpty(); }
    bool operator==(const FieldTreeIterator& other) const {
        return m_current.GetSDFObj() == other.m_current.GetSDFObj();
    }
    bool operator!=(const FieldTreeIterator& other) const { return !(*this == other); }

private:
    struct Level {
        SDF::Obj* array;
        std::uint32_t index;
    };

    // From the entry at the top of the stack on: the next terminal node, entering kids and
    // leaving exhausted levels. Entries that are null, free or no dictionaries are passed
    // over, and so is a node met a second time (a cycle or a shared kid).
    SDF::Obj* Settle();

    Field m_current;
    SDF::Obj* mp_root_array = nullptr;
    std::vector<Level> m_stack;
    std::unordered_set<const SDF::Obj*> m_entered;
};

// On the first terminal node whose fully qualified name equals `name`, else at the end.
FieldTreeIterator FindFieldByFullName(SDF::SDFDoc& doc, const UString& name);

// The node whose "T" equals `part`: `node` itself when it has "T" (none when its "T" differs),
// else the first match among its "Kids" dictionaries, depth first.
SDF::Obj* FindFieldNamePart(SDF::Obj* node, const UString& part);

// The deepest node that matches a leading part of the dotted `name`; `remainder` receives what
// was not matched (empty for a whole match). None when nothing matches or the document has no
// form or no "Fields" (the latter reported as a warning).
SDF::Obj* FindFieldName(SDF::SDFDoc& doc, const UString& name, UString& remainder);

// Detaches the field's node from its parent's "Kids" (and every ancestor left without kids
// from its own parent), then the last node reached from "Fields". The dictionaries stay in the
// document. Raises "corrupt forms" for an empty handle or a node without a document.
void RemoveAcroformReferences(const Field& field);

}  // namespace PDF
}  // namespace qel
