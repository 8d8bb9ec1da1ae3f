#include "PDF/FieldStandIn.h"

#include <cstring>
#include <set>
#include <vector>

#include "Common/Exception.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Field";

SDF::Obj* FindEntry(const SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

}  // namespace

bool Field::IsValid() const {
    return mp_node != nullptr && !(mp_node->IsIndirect() && mp_node->IsFree());
}

Field::Type Field::GetType() const {
    const SDF::Obj* type = FindInheritableAttribute(mp_node, "FT");
    if (type == nullptr) {
        throw Common::FormatException("ft", 112, kFile, "GetType",
                                      "Required field attribute (/FT) not found");
    }
    const char* name = SDF::ObjIsName(type) ? type->GetName() : "";
    if (std::strcmp(name, "Btn") == 0) {
        const SDF::Obj* flags = FindInheritableAttribute(mp_node, "Ff");
        const double value = flags != nullptr && flags->IsNumber() ? flags->GetNumber() : 0;
        const std::uint32_t bits =
            value >= 0 && value < 4294967296.0 ? static_cast<std::uint32_t>(value) : 0;
        if ((bits & (1u << 16)) != 0) {
            return e_button;
        }
        return (bits & (1u << 15)) != 0 ? e_radio : e_check;
    }
    if (std::strcmp(name, "Tx") == 0) {
        return e_text;
    }
    if (std::strcmp(name, "Ch") == 0) {
        return e_choice;
    }
    return std::strcmp(name, "Sig") == 0 ? e_signature : e_null;
}

bool Field::FindInheritableFT(SDF::Obj* node) {
    return FindInheritableAttribute(node, "FT") != nullptr;
}

SDF::Obj* Field::GetActualField(SDF::Obj* node) {
    if (!SDF::ObjIsDict(node)) {
        return nullptr;
    }
    if (node->FindObj(SDF::Name("T")) != nullptr) {
        return node;
    }
    SDF::Obj* parent = node->FindObj(SDF::Name("Parent"));
    return SDF::ObjIsDict(parent) ? parent : nullptr;
}

SDF::Obj* FindInheritableAttribute(SDF::Obj* node, const char* key) {
    std::set<const SDF::Obj*> visited;
    for (SDF::Obj* current = node; SDF::ObjIsDict(current);
         current = current->FindObj(SDF::Name("Parent"))) {
        if (!visited.insert(current->GetDirectObj(true)).second) {
            return nullptr;
        }
        if (SDF::Obj* value = current->FindObj(SDF::Name(key))) {
            return value;
        }
    }
    return nullptr;
}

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
        SDF::Obj* node = top.first->GetAt(top.second++);
        if (!SDF::ObjIsDict(node) || !visited.insert(node->GetDirectObj(true)).second) {
            continue;
        }
        visit(*node);
        SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
        if (SDF::ObjIsArray(kids)) {
            stack.emplace_back(kids, 0);
        }
    }
}

}  // namespace PDF
}  // namespace qel
