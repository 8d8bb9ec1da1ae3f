/*
 * Searches a page tree depth first for its first leaf, following the Kids arrays from the root and
 * carrying one visited set through the recursion so that cycles end.
 */
#include "SDF/PageTreeStandIn.h"

#include <cstring>
#include <set>

#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {

namespace {

bool IsInnerNode(Obj& node) {
    if (!ObjIsDict(&node)) {
        return false;
    }
    Obj* type = node.FindObj(Name(e_Type));
    // The type decides first: a Page is a leaf even if it has Kids, while a node with a missing or
    // different type is entered if Kids is an array.
    const char* type_name = type != nullptr && type->IsName() ? type->GetName() : "";
    if (std::strcmp(type_name, "Page") == 0) {
        return false;
    }
    return std::strcmp(type_name, "Pages") == 0 || ObjIsArray(node.FindObj(Name(e_Kids)));
}

Obj* FindFirstPageFrom(Obj& node, std::int32_t depth, std::set<const Obj*>& visited) {
    if (!IsInnerNode(node)) {
        return &node;
    }
    // Null means this branch gave no page, and the caller's loop goes on with the next kid.
    if (depth >= gl_max_levels || !visited.insert(node.GetDirectObj(true)).second) {
        return nullptr;
    }
    Obj* kids = node.FindObj(Name(e_Kids));
    if (!ObjIsArray(kids)) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        if (Obj* page = FindFirstPageFrom(*kids->GetAt(i), depth + 1, visited)) {
            return page;
        }
    }
    return nullptr;
}

}  // namespace

Obj* FindFirstPage(Obj& root) {
    std::set<const Obj*> visited;
    return FindFirstPageFrom(root, 0, visited);
}

}  // namespace SDF
}  // namespace qel
