// Collects, before pages of a tagged document are copied, the part of its logical structure
// that belongs to those pages: the top-level elements to copy, the objects the copy must leave
// out, the objects whose parent-tree keys must be renewed in the target, and the class-map,
// role-map and ID information of the elements that travel. It only reads the source, except
// FixAnnotObjRef.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qel {

class SElement;

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

class PageStructProcessor {
public:
    // Objects in a stable order: by object number, then by identity (direct objects).
    struct ObjLess {
        bool operator()(const SDF::Obj* a, const SDF::Obj* b) const;
    };
    using ObjSet = std::set<SDF::Obj*, ObjLess>;
    using ObjMap = std::map<SDF::Obj*, SDF::Obj*, ObjLess>;

    // Reads the source catalog's "StructTreeRoot" with its "ParentTree", "RoleMap",
    // "ClassMap" and "IDTree" (each may be missing).
    explicit PageStructProcessor(SDF::SDFDoc& src_doc);

    // Records one imported page with its annotations and the XObjects it uses; pages of other
    // documents and pages seen before are ignored. `page` is the page's indirect object, the
    // object that "Pg" entries refer to.
    void ProcessPage(SDF::Obj* page);
    // One form XObject (or appearance stream) and the XObjects of its resources.
    void ProcessXObject(SDF::Obj* xobject);
    // After all pages: the top-level elements that belong to the pages, and what the copy
    // leaves out.
    void CollectRootKids();
    // Whether element `element` belongs to the imported pages; records what its copy needs.
    bool ProcessElement(const SElement& element);
    // Re-points the object reference of the element recorded for `annot` in `annot_map`
    // (copied widget -> copied element) from `annot` to `replacement`.
    static void FixAnnotObjRef(const ObjMap& annot_map, SDF::Obj* annot, SDF::Obj* replacement);

    // One of the 50 standard structure types.
    static bool IsStandardStructType(const std::string& type);

    SDF::SDFDoc* m_src_doc;
    SDF::Obj* m_src_struct_root = nullptr;
    SDF::Obj* m_src_parent_tree = nullptr;
    SDF::Obj* m_src_role_map = nullptr;
    SDF::Obj* m_src_class_map = nullptr;
    SDF::Obj* m_src_id_tree = nullptr;

    std::vector<SDF::Obj*> m_root_kids;
    ObjSet m_skip_objs;
    ObjSet m_pages;
    ObjSet m_visited;
    ObjSet m_content_objs;
    ObjMap m_annot_elems;
    ObjSet m_content_containers;
    ObjSet m_marked_elems;
    ObjSet m_class_elems;
    std::map<std::string, SDF::Obj*> m_used_classes;
    ObjSet m_id_elems;
    std::map<std::string, SDF::Obj*> m_ids;
    ObjSet m_role_elems;
    std::map<std::string, std::string> m_role_chain;
    std::map<std::string, std::vector<std::string>> m_role_reverse;
    std::set<std::string> m_custom_types;
    std::set<std::string> m_std_targets;

private:
    void ProcessPageAnnotations(SDF::Obj& page);
    void ProcessStructParent(SDF::Obj& obj, bool is_widget);
    void ProcessStructParents(SDF::Obj& container);
    bool ProcessElementOnPath(const SElement& element, ObjSet& path);
    void RecordClasses(SDF::Obj& element);
    void RecordRoles(SDF::Obj& element);

    // The elements already answered: each maps to itself when it belongs, else to none.
    ObjMap m_answers;
};

}  // namespace qel
