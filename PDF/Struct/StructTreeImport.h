// Joining the copied structure of imported pages to the target document's logical structure:
// the structure tree root and its entries, fresh parent-tree keys for the copied content, and
// the class map, role map and ID tree merged with renaming where names clash.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qel {

class PageStructProcessor;

namespace SDF {
class ImportObjClonerBase;
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace Struct {

// What the structure step of one import works from: the processor's collections, the copies
// the import made, where the pages go (a page number; 2147483647 appends) and the copies of
// the values of the processor's used classes, in its key order.
struct StructImport {
    PageStructProcessor& processor;
    const SDF::ImportObjClonerBase& copies;
    std::int32_t insert_pos;
    const std::vector<SDF::Obj*>& class_copies;
};

// The catalog's structure tree root, made (and with `make_indirect` an indirect copy of a
// direct one made) when needed; its "ParentTreeNextKey" exists afterwards.
SDF::Obj* GetStructTreeRoot(SDF::SDFDoc& doc, bool make_indirect);
// The root's entry, or a new one stored in the root.
SDF::Obj* GetOrCreateParentTree(SDF::Obj& root);
SDF::Obj* GetOrCreateIDTree(SDF::Obj& root);
SDF::Obj* GetOrCreateRoleMap(SDF::Obj& root);
SDF::Obj* GetOrCreateClassMap(SDF::Obj& root);
// "ParentTreeNextKey" as an integer (set to 0 when it is missing or not a number).
std::int32_t GetParentTreeNextKey(SDF::Obj& root);

// (value, owner): a structure element or an array of them, and the object that gets
// "StructParent" or "StructParents" naming it (none: no owner).
using ParentTreePair = std::pair<SDF::Obj*, SDF::Obj*>;
// Gives each pair whose value is an indirect array or dictionary the next parent-tree key,
// from "ParentTreeNextKey" on, or from one above the greatest key of the tree when the tree
// already holds that key or beyond; then stores the next free key.
void AddToParentTree(SDF::Obj& root, const std::vector<ParentTreePair>& pairs);
void AddParentTreeEntry(SDF::Obj& root, SDF::Obj* value, SDF::Obj* owner);
// Makes the indirect annotation `annot` a kid of the indirect structure element `element`: the
// annotation's "StructParent" names the element in the parent tree, and the element's kids end
// with an object reference to the annotation ("OBJR", on `page` when one is given). Nothing
// when either is direct.
void AddAnnotToElement(SDF::Obj& root, SDF::Obj& element, SDF::Obj& annot, SDF::Obj* page);

// The steps of the structure import, in the order ImportStructTree runs them.
void AttachRootKids(SDF::SDFDoc& target, SDF::Obj& root, const StructImport& import);
void ReLinkParentTreeForImportedObjs(SDF::SDFDoc& target, SDF::Obj& root,
                                     const StructImport& import);
void MergeClassMap(SDF::Obj& root, const StructImport& import);
void MergeIDTree(SDF::Obj& root, const StructImport& import);
void MergeRoleMap(SDF::Obj& root, const StructImport& import);

// The whole structure step; nothing when no top-level element is to be imported.
void ImportStructTree(SDF::SDFDoc& target, const StructImport& import);

// Takes the structure identifier an annotation of the document keeps in its custom data under
// "StructNodeID" out of it and, when the document's structure tree root is a dictionary whose
// "IDTree" holds that identifier for a structure element, makes the annotation a kid of the
// element (AddAnnotToElement, on the annotation's page "P"). Nothing for an empty identifier.
void LinkAnnotByStructNodeID(SDF::SDFDoc& doc, SDF::Obj* annot);

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
