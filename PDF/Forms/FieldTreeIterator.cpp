#include "PDF/Forms/FieldTreeIterator.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/FieldTreeIterator";

bool IsUsableDict(const SDF::Obj* obj) {
    return obj != nullptr && !obj->IsFree() && obj->IsDict();
}

// The text of the node's own "T", when it has one.
bool GetOwnName(const SDF::Obj& node, UString& name) {
    const SDF::Obj* t = node.FindObj(SDF::Name("T"));
    if (t == nullptr) {
        return false;
    }
    t->GetAsPDFText(name);
    return true;
}

// Splits `name` at its first ".": the part before it, and in `rest` the text after it (empty
// for a name without ".").
UString SplitFirstPart(const UString& name, UString& rest) {
    const std::uint32_t length = name.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (name.GetAt(i) == '.') {
            rest = name.SubStr(i + 1, length - i - 1);
            return name.SubStr(0, i);
        }
    }
    rest = UString();
    return name;
}

}  // namespace

FieldTreeIterator FieldTreeIterator::Begin(SDF::SDFDoc& doc) {
    FieldTreeIterator it;
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    SDF::Obj* fields = form != nullptr ? form->FindObj(SDF::Name("Fields")) : nullptr;
    if (fields == nullptr || fields->IsFree() || !fields->IsArray() || fields->Size() == 0) {
        return it;
    }
    it.mp_root_array = fields;
    it.m_stack.push_back({fields, 0});
    it.m_current = Field(it.Settle());
    return it;
}

SDF::Obj* FieldTreeIterator::Next() {
    if (m_stack.empty()) {
        m_current = Field();
        return nullptr;
    }
    ++m_stack.back().index;
    m_current = Field(Settle());
    return m_current.GetSDFObj();
}

SDF::Obj* FieldTreeIterator::Settle() {
    const SDF::Name kids_key("Kids");
    while (!m_stack.empty()) {
        Level& top = m_stack.back();
        if (top.index >= top.array->Size()) {
            m_stack.pop_back();
            if (!m_stack.empty()) {
                ++m_stack.back().index;
            }
            continue;
        }
        SDF::Obj* entry = top.array->GetAt(top.index);
        if (!IsUsableDict(entry) || !m_entered.insert(entry).second) {
            ++top.index;
            continue;
        }
        SDF::Obj* kids = entry->FindObj(kids_key);
        if (kids == nullptr || !kids->IsArray()) {
            return entry;
        }
        if (kids->Size() == 0) {
            ++top.index;
            continue;
        }
        m_stack.push_back({kids, 0});
    }
    return nullptr;
}

FieldTreeIterator FindFieldByFullName(SDF::SDFDoc& doc, const UString& name) {
    FieldTreeIterator it = FieldTreeIterator::Begin(doc);
    while (!it.IsEnd() && !it.Current().GetFullyQualifiedName().IsEqual(name)) {
        it.Next();
    }
    return it;
}

SDF::Obj* FindFieldNamePart(SDF::Obj* node, const UString& part) {
    // Depth first over nodes without "T", with an explicit stack so that deep or cyclic trees
    // neither exhaust the call stack nor loop.
    const SDF::Name kids_key("Kids");
    std::vector<SDF::Obj*> pending{node};
    std::unordered_set<const SDF::Obj*> seen;
    while (!pending.empty()) {
        SDF::Obj* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second) {
            continue;
        }
        UString name;
        if (GetOwnName(*current, name)) {
            if (name.IsEqual(part)) {
                return current;
            }
            continue;
        }
        const SDF::Obj* kids = current->FindObj(kids_key);
        if (kids == nullptr || kids->IsFree() || !kids->IsArray()) {
            continue;
        }
        for (std::uint32_t i = kids->Size(); i-- > 0;) {
            SDF::Obj* kid = kids->GetAt(i);
            if (IsUsableDict(kid)) {
                pending.push_back(kid);
            }
        }
    }
    return nullptr;
}

SDF::Obj* FindFieldName(SDF::SDFDoc& doc, const UString& name, UString& remainder) {
    UString rest;
    UString part = SplitFirstPart(name, rest);
    remainder = rest;
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    if (form == nullptr) {
        return nullptr;
    }
    const SDF::Obj* fields = form->FindObj(SDF::Name("Fields"));
    if (fields == nullptr) {
        Common::ReportWarning("field_arr != 0", 148, kFile, "FindFieldName",
                              "AcroForm missing required Fields entry");
        return nullptr;
    }
    if (fields->IsFree() || !fields->IsArray()) {
        return nullptr;
    }
    SDF::Obj* match = nullptr;
    for (std::uint32_t i = 0; i < fields->Size() && match == nullptr; ++i) {
        SDF::Obj* entry = fields->GetAt(i);
        if (entry == nullptr || entry->IsFree() || !(entry->IsDict() || entry->IsStream())) {
            continue;
        }
        match = FindFieldNamePart(entry, part);
        UString whole;
        if (match == nullptr && GetOwnName(*entry, whole) && whole.IsEqual(name)) {
            match = entry;
            remainder = UString();
        }
    }
    if (match == nullptr) {
        return nullptr;
    }
    const SDF::Name kids_key("Kids");
    while (!remainder.IsEmpty()) {
        part = SplitFirstPart(remainder, rest);
        const SDF::Obj* kids = match->FindObj(kids_key);
        if (kids == nullptr || kids->IsFree() || !kids->IsArray()) {
            return match;
        }
        SDF::Obj* hit = nullptr;
        for (std::uint32_t i = 0; i < kids->Size() && hit == nullptr; ++i) {
            SDF::Obj* kid = kids->GetAt(i);
            if (IsUsableDict(kid)) {
                hit = FindFieldNamePart(kid, part);
            }
        }
        if (hit == nullptr) {
            return match;
        }
        match = hit;
        remainder = rest;
    }
    return match;
}

void RemoveAcroformReferences(const Field& field) {
    SDF::Obj* node = field.GetSDFObj();
    if (node == nullptr || node->GetDoc() == nullptr) {
        throw Common::FormatException("mp_leaf_node && mp_leaf_node->GetDoc()", 200, kFile,
                                      "RemoveAcroformReferences", "corrupt forms");
    }
    const SDF::Name parent_key("Parent");
    const SDF::Name kids_key("Kids");
    std::unordered_set<const SDF::Obj*> visited{node};
    for (;;) {
        SDF::Obj* parent = node->FindObj(parent_key);
        if (parent == nullptr || parent->IsFree() || !parent->IsDict()) {
            break;
        }
        SDF::Obj* kids = parent->FindObj(kids_key);
        if (kids == nullptr || kids->IsFree() || !kids->IsArray()) {
            break;
        }
        const std::uint32_t index = kids->GetObjIndex(node);
        if (index != SDF::Obj::kNotFound) {
            kids->EraseAt(index);
        }
        if (kids->Size() != 0 || !visited.insert(parent).second) {
            break;
        }
        node = parent;
    }
    SDF::Obj* form = PDFDoc::GetAcroForm(*node->GetDoc());
    SDF::Obj* fields = form != nullptr ? form->FindObj(SDF::Name("Fields")) : nullptr;
    if (fields != nullptr && !fields->IsFree() && fields->IsArray()) {
        const std::uint32_t index = fields->GetObjIndex(node);
        if (index != SDF::Obj::kNotFound) {
            fields->EraseAt(index);
        }
    }
}

}  // namespace PDF
}  // namespace qel
