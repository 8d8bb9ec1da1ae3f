/*
 * Walks the form's field tree from the "Fields" array of "AcroForm" down through "Kids", handing
 * each dictionary node to the caller before its kids. The walk keeps its own stack, so the depth
 * of the tree does not use up the call stack.
 */
#include "PDF/FieldStandIn.h"

#include <set>
#include <vector>

#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

SDF::Obj* FindEntry(const SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

}  // namespace

void ForEachFieldNode(SDF::SDFDoc& doc, const std::function<void(SDF::Obj& node)>& visit) {
    SDF::Obj* form = FindEntry(doc.GetRoot(), "AcroForm");
    SDF::Obj* fields = FindEntry(form, "Fields");
    if (!SDF::ObjIsArray(fields)) {
        return;
    }
    // Depth first with an explicit stack: each array with the index of its next entry.
    std::vector<std::pair<SDF::Obj*, std::uint32_t>> stack{{fields, 0}};
    std::set<const SDF::Obj*> visited;
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second >= top.first->Size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, which may reallocate the stack and leave `top`
        // dangling.
        SDF::Obj* node = top.first->GetAt(top.second++);
        // Comparing the direct objects makes two references to one node count as one, which also
        // ends cycles of "Kids".
        if (!SDF::ObjIsDict(node) || !visited.insert(node->GetDirectObj(true)).second) {
            continue;
        }
        visit(*node);
        // "Kids" is read after the visit, so changes the visitor makes to it are followed.
        SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
        if (SDF::ObjIsArray(kids)) {
            stack.emplace_back(kids, 0);
        }
    }
}

}  // namespace PDF
}  // namespace qel
