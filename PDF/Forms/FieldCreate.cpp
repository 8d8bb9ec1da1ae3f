#include "PDF/Forms/FieldCreate.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/FieldCreate";

// Moved from a merged field and widget to the new field node when it is split.
constexpr const char* kSplitKeys[] = {"T",  "FT", "TU",  "TM",     "Ff", "AA", "DA",   "Q",
                                      "DS", "RV", "Opt", "MaxLen", "TI", "I",  "Lock", "SV"};

// Field-level entries handled when a node is merged into a field.
constexpr const char* kMergeKeys[] = {"T",   "V",  "FT", "DV", "MaxLen", "Ff", "TU", "TM",   "AA",
                                      "Opt", "DA", "U",  "DS", "RV",     "TI", "I",  "Lock", "SV"};

// The "FT" name of each creatable field type.
constexpr const char* kTypeNames[] = {"Btn", "Btn", "Btn", "Tx", "Ch", "Sig"};

SDF::Obj* NewIndirectDict(SDF::SDFDoc& doc) {
    return doc.AddObj(new SDF::Dict());
}

// The form's "Fields" array; raises "corrupt forms" when the document has none.
SDF::Obj* GetFieldsArray(SDF::SDFDoc& doc, std::int32_t line, const char* function) {
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    SDF::Obj* fields = form != nullptr ? form->FindObj(SDF::Name("Fields")) : nullptr;
    if (!SDF::ObjIsArray(fields)) {
        throw Common::FormatException("fields", line, kFile, function, "corrupt forms");
    }
    return fields;
}

// Where a node sits in the tree: its "Parent", else the form's "Fields" array.
SDF::Obj* ContainerOf(SDF::Obj* node, std::int32_t line, const char* function) {
    SDF::Obj* parent = node->FindObj(SDF::Name("Parent"));
    return parent != nullptr ? parent : GetFieldsArray(*node->GetDoc(), line, function);
}

void AppendKid(SDF::Obj* parent, SDF::Obj* kid) {
    SDF::Obj* kids = parent->FindObj(SDF::Name("Kids"));
    if (kids == nullptr) {
        kids = parent->PutArray("Kids");
    }
    kids->PushBack(kid);
}

// Moves `key` from `from` into `to` as a copy.
void MoveEntry(SDF::Obj* from, SDF::Obj* to, const char* key) {
    const SDF::Name name(key);
    const SDF::Obj* value = from->FindObj(name);
    if (value != nullptr) {
        to->PutCopy(key, *value);
        from->Erase(name);
    }
}

}  // namespace

bool IsTerminalFieldNode(SDF::Obj* node) {
    const SDF::Name t_key("T");
    const SDF::Name kids_key("Kids");
    std::vector<const SDF::Obj*> pending{node};
    std::unordered_set<const SDF::Obj*> seen;
    while (!pending.empty()) {
        const SDF::Obj* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second) {
            continue;
        }
        const SDF::Obj* kids = current->FindObj(kids_key);
        if (!SDF::ObjIsArray(kids)) {
            continue;
        }
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            const SDF::Obj* kid = kids->GetAt(i);
            if (!SDF::ObjIsDict(kid)) {
                continue;
            }
            if (kid->FindObj(t_key) != nullptr) {
                return false;
            }
            pending.push_back(kid);
        }
    }
    return true;
}

SDF::Obj* CreateFieldNodes(SDF::Obj* root, const UString& name, Field::Type type) {
    if (name.IsEmpty()) {
        return root;
    }
    SDF::SDFDoc& doc = *root->GetDoc();
    const bool root_is_dict = root->IsDict();
    const SDF::Name parent_key("Parent");
    SDF::Obj* first = nullptr;
    SDF::Obj* previous = nullptr;
    std::uint32_t start = 0;
    const std::uint32_t length = name.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (name.GetAt(i) != '.') {
            continue;
        }
        SDF::Obj* node = NewIndirectDict(doc);
        if (previous != nullptr) {
            previous->FindObj(SDF::Name("Kids"))->PushBack(node);
            node->Put(parent_key, previous);
        } else if (root_is_dict) {
            node->Put(parent_key, root);
        }
        node->PutArray("Kids");
        node->PutText("T", name.SubStr(start, i - start));
        if (first == nullptr) {
            first = node;
        }
        previous = node;
        start = i + 1;
    }
    SDF::Obj* leaf = NewIndirectDict(doc);
    if (previous != nullptr) {
        previous->FindObj(SDF::Name("Kids"))->PushBack(leaf);
        leaf->Put(parent_key, previous);
    } else if (root_is_dict) {
        leaf->Put(parent_key, root);
    }
    leaf->PutText("T", name.SubStr(start, length - start));
    const int ft = static_cast<int>(type);
    if (ft < 0 || ft > static_cast<int>(Field::e_signature)) {
        throw Common::FormatException("ft", 132, kFile, "CreateFieldNodes", "Unknown field type");
    }
    leaf->PutName("FT", kTypeNames[ft]);
    SDF::Obj* top = first != nullptr ? first : leaf;
    if (root->IsArray()) {
        root->PushBack(top);
    } else {
        AppendKid(root, top);
    }
    return leaf;
}

SDF::Obj* SplitMergedField(SDF::Obj* node, SDF::Obj* container) {
    SDF::Obj* field = NewIndirectDict(*node->GetDoc());
    SDF::Obj* array = container;
    if (container->IsDict()) {
        field->Put(SDF::Name("Parent"), container);
        array = container->Get(SDF::Name("Kids")).Value();
    }
    const std::uint32_t index = array->GetObjIndex(node);
    if (index != SDF::Obj::kNotFound) {
        array->Replace(index, field);
    } else {
        // The node was not listed where it claims to be: the new field is listed there, so
        // that the node stays reachable from the form.
        array->PushBack(field);
    }
    field->PutArray("Kids")->PushBack(node);
    node->Put(SDF::Name("Parent"), field);
    for (const char* key : kSplitKeys) {
        MoveEntry(node, field, key);
    }
    return field;
}

void MergeField(const Field& target, SDF::Obj* incoming, bool copy_values) {
    SDF::Obj* target_node = target.GetSDFObj();
    if (target_node == nullptr || target_node->GetDoc() == nullptr) {
        throw Common::FormatException("mp_leaf_node && mp_leaf_node->GetDoc()", 177, kFile,
                                      "MergeField", "corrupt forms");
    }
    SDF::Obj* field = target.GetActualField().GetSDFObj();
    if (field == nullptr) {
        return;
    }
    RemoveAcroformReferences(Field(incoming));
    const SDF::Name kids_key("Kids");
    if (field->FindObj(kids_key) == nullptr) {
        field = SplitMergedField(target_node, ContainerOf(target_node, 188, "MergeField"));
        const SDF::Obj* kids = field->FindObj(kids_key);
        if (kids->Size() != 0) {
            SDF::Obj* widget = kids->GetAt(0);
            MoveEntry(widget, field, "V");
            MoveEntry(widget, field, "DV");
        }
    }
    incoming->Put(SDF::Name("Parent"), field);
    AppendKid(field, incoming);
    for (const char* key : kMergeKeys) {
        const SDF::Name name(key);
        const SDF::Obj* value = incoming->FindObj(name);
        if (value != nullptr) {
            if (copy_values && std::strcmp(key, "T") != 0) {
                field->PutCopy(key, *value);
            }
            incoming->Erase(name);
        } else if (copy_values && std::strcmp(key, "V") != 0 && std::strcmp(key, "T") != 0 &&
                   std::strcmp(key, "FT") != 0) {
            // The field keeps its name and its type even when the incoming node has none: a
            // terminal field without a type is no field a reader can fill.
            field->Erase(name);
        }
    }
}

Field InteractiveFieldCreate(SDF::SDFDoc& doc, const UString& name, Field::Type type,
                             bool& joined) {
    UString remainder;
    SDF::Obj* root = FindFieldName(doc, name, remainder);
    joined = false;
    SDF::Obj* result = nullptr;
    if (root == nullptr) {
        SDF::Obj* form = PDFDoc::GetAcroForm(doc);
        SDF::Obj* fields = form != nullptr ? form->FindObj(SDF::Name("Fields")) : nullptr;
        if (fields == nullptr) {
            if (form == nullptr) {
                form = NewIndirectDict(doc);
                doc.GetRoot()->Put(SDF::Name("AcroForm"), form);
            }
            fields = doc.CreateIndirectArray();
            form->Put(SDF::Name("Fields"), fields);
        }
        result = CreateFieldNodes(fields, name, type);
    } else if (!remainder.IsEmpty()) {
        if (IsTerminalFieldNode(root)) {
            throw Common::FormatException("!IsTerminalFieldNode(root)", 229, kFile,
                                          "InteractiveFieldCreate",
                                          "An existing field of the same type already has this "
                                          "name");
        }
        result = CreateFieldNodes(root, remainder, type);
    } else {
        if (!IsTerminalFieldNode(root)) {
            throw Common::FormatException("IsTerminalFieldNode(root)", 237, kFile,
                                          "InteractiveFieldCreate",
                                          "An existing field of the same type already has this "
                                          "name");
        }
        const Field::Type existing = Field(root).GetType();
        if (existing != type) {
            if (existing != Field::e_check_box && existing != Field::e_radio_button) {
                throw Common::FormatException(
                    "false", 246, kFile, "InteractiveFieldCreate",
                    "An existing field with the same name has a different type");
            }
            joined = true;
            Common::ReportWarning("false", 250, kFile, "InteractiveFieldCreate",
                                  "An existing field with the same name has a different type");
        }
        const bool has_kids = root->FindObj(SDF::Name("Kids")) != nullptr;
        const bool has_subtype = root->FindObj(SDF::Name("Subtype")) != nullptr;
        if (!has_kids && !has_subtype) {
            result = root;
        } else {
            if (has_subtype && !has_kids) {
                root = SplitMergedField(root, ContainerOf(root, 260, "InteractiveFieldCreate"));
                joined = true;
            }
            result = NewIndirectDict(doc);
            result->Put(SDF::Name("Parent"), root);
            AppendKid(root, result);
        }
    }
    Field field(result);
    if (!joined) {
        switch (type) {
            case Field::e_push_button:
                field.SetFlag(Field::e_pushbutton_flag, true);
                field.SetFlag(Field::e_radio_flag, false);
                break;
            case Field::e_check_box:
                field.SetFlag(Field::e_pushbutton_flag, false);
                field.SetFlag(Field::e_radio_flag, false);
                break;
            case Field::e_radio_button:
                field.SetFlag(Field::e_pushbutton_flag, false);
                field.SetFlag(Field::e_radio_flag, true);
                break;
            default:
                break;
        }
    }
    return field;
}

}  // namespace PDF
}  // namespace qel
