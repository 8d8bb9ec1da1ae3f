/*
 * Grafts the copied structure elements of imported pages onto the target document's structure
 * tree. ImportStructTree drives the steps: it gets an indirect root, hangs the copies below it,
 * enters them in the parent tree and then merges classes, identifiers and roles. The steps start
 * from source objects collected by the processor and reach their copies through import.copies,
 * where a null result marks an object without a copy. Each merge keeps a map from old to new
 * names, so that a name it has settled is changed the same way wherever it occurs. The annotation
 * functions use the same parent-tree code for single links.
 */
#include "PDF/Struct/StructTreeImport.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/KeyDeduplicator.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/PDFDoc.h"
#include "PDF/Struct/ElementBinding.h"
#include "PDF/Struct/PageStructProcessor.h"
#include "PDF/Struct/SElement.h"
#include "PDF/Struct/StructTreeLookup.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Indirect.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Struct {
namespace {

constexpr const char* kFile = "PDF/Struct/StructTreeImport";

using NameMap = std::map<std::string, std::string>;

// IsFree is asked only of an indirect object. The callers treat an entry that leads to a freed
// object like a missing one.
bool IsFreeObj(const SDF::Obj* obj) {
    return obj->IsIndirect() && obj->IsFree();
}

void Warn(std::int32_t line, const char* function, const char* message) {
    Common::ReportWarning("false", line, kFile, function, message);
}

// The root's entry `key`, or a new indirect dictionary (with an empty array under
// `array_key` when one is given) stored there.
SDF::Obj* GetOrCreateEntry(SDF::Obj& root, const char* key, const char* array_key) {
    if (SDF::Obj* entry = root.FindObj(SDF::Name(key))) {
        return entry;
    }
    SDF::Obj* entry = NewIndirectDict(*root.GetDoc());
    if (array_key != nullptr) {
        entry->PutArray(array_key);
    }
    root.Put(SDF::Name(key), entry);
    return entry;
}

const std::string& Remembered(const NameMap& names, const std::string& name) {
    const NameMap::const_iterator pos = names.find(name);
    return pos != names.end() ? pos->second : name;
}

std::string StringBytes(const SDF::Obj& str) {
    return std::string(reinterpret_cast<const char*>(str.GetBuffer()), str.Size());
}

SDF::Obj* CatalogOf(SDF::SDFDoc& doc) {
    return doc.GetRoot();
}

// The root's "ParentTreeNextKey" when it holds a number; none otherwise.
std::optional<std::int32_t> StoredNextKey(SDF::Obj& root) {
    const SDF::Obj* next = root.FindObj(SDF::Name("ParentTreeNextKey"));
    if (next == nullptr || IsFreeObj(next) || !next->IsNumber()) {
        return std::nullopt;
    }
    return IntegerPart(next->GetNumber());
}

}  // namespace

SDF::Obj* GetStructTreeRoot(SDF::SDFDoc& doc, bool make_indirect) {
    SDF::Obj* catalog = CatalogOf(doc);
    SDF::Obj* root = catalog->FindObj(SDF::Name("StructTreeRoot"));
    if (SDF::ObjIsDict(root)) {
        if (root->IsIndirect() || !make_indirect) {
            return root;
        }
        // A direct root is cloned into a new indirect object and the catalog entry is then pointed
        // at the clone, so changes made through an older pointer to the direct root do not reach
        // it.
        root = doc.AddObj(root->Clone());
    } else {
        root = NewIndirectDict(doc);
        root->PutName("Type", "StructTreeRoot");
    }
    GetParentTreeNextKey(*root);
    catalog->Put(SDF::Name("StructTreeRoot"), root);
    return root;
}

SDF::Obj* GetOrCreateParentTree(SDF::Obj& root) {
    return GetOrCreateEntry(root, "ParentTree", "Nums");
}

SDF::Obj* GetOrCreateIDTree(SDF::Obj& root) {
    return GetOrCreateEntry(root, "IDTree", "Names");
}

SDF::Obj* GetOrCreateRoleMap(SDF::Obj& root) {
    return GetOrCreateEntry(root, "RoleMap", nullptr);
}

SDF::Obj* GetOrCreateClassMap(SDF::Obj& root) {
    return GetOrCreateEntry(root, "ClassMap", nullptr);
}

std::int32_t GetParentTreeNextKey(SDF::Obj& root) {
    if (const std::optional<std::int32_t> next = StoredNextKey(root)) {
        return *next;
    }
    root.PutNumber("ParentTreeNextKey", 0);
    return 0;
}

void AddToParentTree(SDF::Obj& root, const std::vector<ParentTreePair>& pairs) {
    SDF::Obj* tree = GetOrCreateParentTree(root);
    // The keys go on from "ParentTreeNextKey". No key the tree holds is overwritten: without
    // a next key, and when the next key is taken already (it was stale), the keys go on above
    // the greatest one. The tree is walked for it only then, so that adding an entry at a time
    // stays a lookup instead of a walk of the whole tree.
    const std::optional<std::int32_t> next = StoredNextKey(root);
    bool above_all = !next.has_value();
    // Without a stored next key, a tree whose greatest key is 9 gives 10, and an empty tree gives
    // -1 + 1 = 0. A negative stored key is raised to 0. The 64-bit type lets the key go past
    // 2147483647 without overflow, so that the range check below can see it.
    std::int64_t key =
        std::max<std::int64_t>(above_all ? FindGreatestNumberKey(tree) + 1 : *next, 0);
    for (const ParentTreePair& pair : pairs) {
        SDF::Obj* value = pair.first;
        // Pairs skipped here use up no key and leave their owner untouched. Null values are
        // expected: ReLinkParentTreeForImportedObjs passes them for elements that have no copy.
        if (value == nullptr || !value->IsIndirect() ||
            !(SDF::ObjIsArray(value) || SDF::ObjIsDict(value))) {
            continue;
        }
        // With a stored key of 5 and a tree holding 5 to 9, the lookup finds 5 taken and the key
        // moves to 10. From then on it is above every key of the tree, so above_all ends the
        // lookups and the tree is walked at most once per call.
        if (!above_all && key <= 2147483647 &&
            !SDF::NNTree::FindImplByNumber(tree, static_cast<std::int32_t>(key)).IsEnd()) {
            key = std::max<std::int64_t>(key, FindGreatestNumberKey(tree) + 1);
            above_all = true;
        }
        if (key > 2147483647) {
            throw Common::FormatException("key <= INT_MAX", 141, kFile, "AddToParentTree",
                                          "The parent tree has no free key left");
        }
        SDF::NNTree::PutNumberNode(tree, static_cast<std::int32_t>(key), value);
        if (pair.second != nullptr) {
            // An array lists the elements of a container's marked content, so its owner gets the
            // plural entry; a single element stands for the whole object, which gets the singular
            // one.
            pair.second->PutNumber(SDF::ObjIsArray(value) ? "StructParents" : "StructParent",
                                   static_cast<double>(key));
        }
        ++key;
    }
    root.PutNumber("ParentTreeNextKey", static_cast<double>(key));
}

void AddParentTreeEntry(SDF::Obj& root, SDF::Obj* value, SDF::Obj* owner) {
    AddToParentTree(root, {ParentTreePair(value, owner)});
}

void AddAnnotToElement(SDF::Obj& root, SDF::Obj& element, SDF::Obj& annot, SDF::Obj* page) {
    // Both links are made by reference. AddToParentTree would skip a direct element, and the
    // annotation would become a kid without a way back to the element.
    if (!element.IsIndirect() || !annot.IsIndirect()) {
        return;
    }
    AddParentTreeEntry(root, &element, &annot);
    SDF::Obj* const reference = GetKidsAsArray(element)->PushBackDict();
    reference->PutName("Type", "OBJR");
    reference->Put(SDF::Name("Obj"), &annot);
    if (page != nullptr) {
        reference->Put(SDF::Name("Pg"), page);
    }
}

// One top-level element is inserted as it is; several are gathered under a new "Document" element,
// so that the root gains a single kid. The list must not be empty, which ImportStructTree checks,
// or an empty "Document" would be added.
void AttachRootKids(SDF::SDFDoc& target, SDF::Obj& root, const StructImport& import) {
    const std::vector<SDF::Obj*>& kids = import.processor.m_root_kids;
    SElement node;
    if (kids.size() == 1) {
        node = SElement(import.copies.GetImportedObj(kids.front()));
        if (!node.IsValid()) {
            Warn(163, "AttachRootKids", "struct element node failed to copy");
            return;
        }
    } else {
        node = CreateStructElement(target, "Document");
        for (SDF::Obj* kid : kids) {
            SDF::Obj* copy = import.copies.GetImportedObj(kid);
            if (copy == nullptr) {
                Warn(172, "AttachRootKids", "struct element node failed to copy");
                continue;
            }
            GetKidsAsArray(*node.GetSDFObj())->PushBack(copy);
            copy->Put(SDF::Name("P"), node.GetSDFObj());
        }
    }
    SElement root_element(&root);
    // New structure goes only to one of the two ends: an import at page 1 or lower lands before
    // the existing kids, while one at page 5, say, lands after all of them.
    const std::uint32_t position = import.insert_pos <= 1 ? 0 : root_element.GetNumKids();
    root_element.InsertKid(node, position);
}

// Gives the copied content fresh keys, as the source's numbers belong to another tree and may
// already be taken in this one. The pairs are gathered first and entered in one call, so the next
// key is stored once, at the end.
void ReLinkParentTreeForImportedObjs(SDF::SDFDoc& target, SDF::Obj& root,
                                     const StructImport& import) {
    const PageStructProcessor& processor = import.processor;
    if (processor.m_src_parent_tree == nullptr) {
        return;
    }
    // The parent-tree value of `owner`'s entry `key` when it is a number that the source tree
    // holds; none otherwise.
    const auto source_value = [&](SDF::Obj& owner, const char* key) -> SDF::Obj* {
        const SDF::Obj* number = owner.FindObj(SDF::Name(key));
        if (number == nullptr || IsFreeObj(number) || !number->IsNumber()) {
            return nullptr;
        }
        return FindInNumberTree(processor.m_src_parent_tree, *number);
    };
    std::vector<ParentTreePair> pairs;
    for (SDF::Obj* obj : processor.m_content_objs) {
        SDF::Obj* copy = import.copies.GetImportedObj(obj);
        if (copy == nullptr) {
            Warn(199, "ReLinkParentTreeForImportedObjs", "struct content object failed to copy");
            continue;
        }
        SDF::Obj* element = source_value(*obj, "StructParent");
        if (SDF::ObjIsDict(element)) {
            pairs.emplace_back(import.copies.GetImportedObj(element), copy);
        }
    }
    for (SDF::Obj* container : processor.m_content_containers) {
        SDF::Obj* copy = import.copies.GetImportedObj(container);
        if (copy == nullptr) {
            Warn(211, "ReLinkParentTreeForImportedObjs", "struct content container failed to copy");
            continue;
        }
        SDF::Obj* elements = source_value(*container, "StructParents");
        if (!SDF::ObjIsArray(elements)) {
            continue;
        }
        SDF::Obj* array = target.CreateIndirectArray();
        for (std::uint32_t i = 0; i < elements->Size(); ++i) {
            if (SDF::Obj* element_copy = import.copies.GetImportedObj(elements->GetAt(i))) {
                array->PushBack(element_copy);
            } else {
                // Positions count, because marked-content identifiers index this array. If the
                // second of three elements has no copy, the result is first, null, third; without
                // the null, identifier 1 would lead to the third element.
                array->PushBackNull();
            }
        }
        pairs.emplace_back(array, copy);
    }
    AddToParentTree(root, pairs);
}

void MergeClassMap(SDF::Obj& root, const StructImport& import) {
    SDF::Obj* class_map = GetOrCreateClassMap(root);
    // The check reads the live class map, so names added by the loop below count as taken for the
    // classes after them.
    const SimpleStringDeduplicator dedup([class_map](const std::string& name) {
        return class_map->FindObj(SDF::Name(name.c_str())) != nullptr;
    });
    NameMap renamed;
    std::size_t index = 0;
    for (const auto& used : import.processor.m_used_classes) {
        SDF::Obj* copy = index < import.class_copies.size() ? import.class_copies[index] : nullptr;
        // Advances before the null check because class_copies runs parallel to the keys of
        // m_used_classes; not counting a failed copy would shift the later classes onto wrong
        // names.
        ++index;
        if (copy == nullptr) {
            continue;
        }
        const std::string name = dedup.MakeUnique(used.first);
        class_map->Put(SDF::Name(name.c_str()), copy);
        renamed.emplace(used.first, name);
    }
    // Also covers names for which no class was merged: they get a name that the target's map does
    // not define, so the element does not pick up an unrelated class. The choice is kept in
    // renamed for later elements.
    const auto new_name = [&](const char* old_name) -> std::string {
        const NameMap::const_iterator pos = renamed.find(old_name);
        if (pos != renamed.end()) {
            return pos->second;
        }
        return renamed.emplace(old_name, dedup.MakeUnique(old_name)).first->second;
    };
    for (SDF::Obj* element : import.processor.m_class_elems) {
        SDF::Obj* copy = import.copies.GetImportedObj(element);
        SDF::Obj* classes = copy != nullptr ? copy->FindObj(SDF::Name("C")) : nullptr;
        if (classes == nullptr) {
            continue;
        }
        if (SDF::ObjIsName(classes)) {
            const std::string name = new_name(classes->GetName());
            if (name != classes->GetName()) {
                copy->PutName("C", name.c_str());
            }
        } else if (SDF::ObjIsArray(classes)) {
            for (std::uint32_t i = 0; i < classes->Size(); ++i) {
                const SDF::Obj* item = classes->GetAt(i);
                // A class array can hold revision numbers beside the names; they stay as they are.
                if (!SDF::ObjIsName(item)) {
                    continue;
                }
                const std::string name = new_name(item->GetName());
                if (name != item->GetName()) {
                    classes->Replace(i, new SDF::Name(name.c_str()));
                }
            }
        }
    }
}

void MergeIDTree(SDF::Obj& root, const StructImport& import) {
    SDF::Obj* id_tree = GetOrCreateIDTree(root);
    const SimpleStringDeduplicator dedup(
        [id_tree](const std::string& id) { return FindInNameTree(id_tree, id) != nullptr; });
    NameMap renamed;
    for (const auto& id : import.processor.m_ids) {
        SDF::Obj* copy = import.copies.GetImportedObj(id.second);
        if (copy == nullptr) {
            continue;
        }
        const std::string new_id = dedup.MakeUnique(id.first);
        SDF::NNTree::PutNode(id_tree, reinterpret_cast<const std::uint8_t*>(new_id.data()),
                             static_cast<std::uint32_t>(new_id.size()), copy);
        renamed.emplace(id.first, new_id);
    }
    // The old identifier is read from the source element and the new one written to its copy. An
    // identifier that the loop above did not enter is still made unique, so that it does not equal
    // one the target's tree holds.
    for (SDF::Obj* element : import.processor.m_id_elems) {
        const SDF::Obj* id = element->FindObj(SDF::Name("ID"));
        SDF::Obj* copy = import.copies.GetImportedObj(element);
        if (!SDF::ObjIsString(id) || copy == nullptr) {
            continue;
        }
        const std::string old_id = StringBytes(*id);
        NameMap::const_iterator pos = renamed.find(old_id);
        if (pos == renamed.end()) {
            pos = renamed.emplace(old_id, dedup.MakeUnique(old_id)).first;
        }
        if (pos->second != old_id) {
            copy->PutBytes("ID", reinterpret_cast<const std::uint8_t*>(pos->second.data()),
                           static_cast<std::uint32_t>(pos->second.size()));
        }
    }
}

// Types are named from the standard ones outwards. Whether a custom type can share a target entry
// depends on the new name of the type it maps to, so that name must be settled first. For a chain
// A to B to P, P keeps its name, then B is compared with the target's mapping to P, then A with a
// mapping to B's new name.
void MergeRoleMap(SDF::Obj& root, const StructImport& import) {
    const PageStructProcessor& processor = import.processor;
    SDF::Obj* role_map = GetOrCreateRoleMap(root);
    std::set<std::string> used;
    // Values are reserved along with keys. If the target maps A to B and B has no entry of its
    // own, a new entry named B would lengthen A's chain.
    for (SDF::DictIterator pos = role_map->DictBegin(); pos.HasNext(); pos.Next()) {
        used.insert(pos.Key()->GetName());
        if (SDF::ObjIsName(pos.Value())) {
            used.insert(pos.Value()->GetName());
        }
    }
    const SimpleStringDeduplicator unused(
        [&used](const std::string& name) { return used.count(name) != 0; });

    NameMap renamed;
    std::deque<std::string> queue;
    for (const std::string& type : processor.m_std_targets) {
        renamed.emplace(type, type);
        queue.push_back(type);
    }
    // What is left here after the walk are custom types not reached from a standard target, such
    // as those in a circular mapping; they get unused names.
    std::set<std::string> pending = processor.m_custom_types;
    while (!queue.empty()) {
        const std::string type = queue.front();
        queue.pop_front();
        const auto reverse = processor.m_role_reverse.find(type);
        if (reverse == processor.m_role_reverse.end()) {
            continue;
        }
        const std::string target_name = Remembered(renamed, type);
        // A candidate the target already maps to the same type is shared, not renamed.
        const SimpleStringDeduplicator free_or_same([&](const std::string& candidate) {
            const char* mapped = GetNameValue(role_map, candidate.c_str());
            // If source and target both map Heading to H1, the name is kept although used contains
            // it. If the target maps Heading to P, another name has to be found.
            if (mapped != nullptr && target_name == mapped) {
                return false;
            }
            return used.count(candidate) != 0;
        });
        for (const std::string& custom : reverse->second) {
            const std::string name = free_or_same.MakeUnique(custom);
            used.insert(name);
            renamed.emplace(custom, name);
            queue.push_back(custom);
            pending.erase(custom);
        }
    }
    for (const std::string& type : pending) {
        const std::string name = unused.MakeUnique(type);
        used.insert(name);
        renamed.emplace(type, name);
    }
    // Written only when all names are settled, since both sides of an entry may have changed. A
    // shared entry gets the value it already had.
    for (const auto& entry : processor.m_role_chain) {
        role_map->PutName(Remembered(renamed, entry.first).c_str(),
                          Remembered(renamed, entry.second).c_str());
    }
    for (SDF::Obj* element : processor.m_role_elems) {
        SDF::Obj* copy = import.copies.GetImportedObj(element);
        const char* type = copy != nullptr ? GetNameValue(copy, "S") : nullptr;
        if (type == nullptr) {
            continue;
        }
        const NameMap::const_iterator pos = renamed.find(type);
        // A type outside renamed is still checked against the target's names, so that a target
        // role of the same name does not change its meaning.
        const std::string name = pos != renamed.end() ? pos->second : unused.MakeUnique(type);
        if (name != type) {
            copy->PutName("S", name.c_str());
        }
    }
}

void ImportStructTree(SDF::SDFDoc& target, const StructImport& import) {
    const PageStructProcessor& processor = import.processor;
    if (processor.m_root_kids.empty()) {
        return;
    }
    SDF::Obj* root = GetStructTreeRoot(target, true);
    AttachRootKids(target, *root, import);
    ReLinkParentTreeForImportedObjs(target, *root, import);
    // The merge functions create their entry in the root at once, so they are skipped when there
    // is nothing to merge and the target gains no empty dictionaries.
    if (!processor.m_used_classes.empty()) {
        MergeClassMap(*root, import);
    }
    if (!processor.m_ids.empty()) {
        MergeIDTree(*root, import);
    }
    if (!processor.m_role_chain.empty()) {
        MergeRoleMap(*root, import);
    }
    SDF::Obj* mark_info = CatalogOf(target)->PutDict("MarkInfo");
    mark_info->PutBool("Marked", true);
}

void LinkAnnotByStructNodeID(SDF::SDFDoc& doc, SDF::Obj* annot) {
    const Annot handle(annot);
    const UString key(StringRef("StructNodeID"));
    const std::string id = handle.GetCustomData(key).ConvertToUtf8();
    if (id.empty()) {
        return;
    }
    // Deleted before the lookups, so the identifier is gone from the annotation even when no
    // element is found.
    handle.DeleteCustomData(key);
    SDF::Obj* trailer = doc.GetTrailer();
    // The tree is only looked up: unlike GetStructTreeRoot, this creates no root in a document
    // that has none.
    SDF::Obj* catalog = trailer != nullptr ? trailer->FindObj(SDF::Name("Root")) : nullptr;
    SDF::Obj* root =
        SDF::ObjIsDict(catalog) ? catalog->FindObj(SDF::Name("StructTreeRoot")) : nullptr;
    if (!SDF::ObjIsDict(root)) {
        return;
    }
    const StructElementBinding hit =
        FindIDTreeValue(root, reinterpret_cast<const std::uint8_t*>(id.data()),
                        static_cast<std::uint32_t>(id.size()));
    // A damaged ID tree may name a page or an annotation: only a structure element (with the
    // structure type every element carries) takes the annotation as a kid.
    if (IsStructElem(hit.m_element) && GetNameValue(hit.m_element, "S") != nullptr) {
        SDF::Obj* const page = annot->FindObj(SDF::Name("P"));
        AddAnnotToElement(*root, *hit.m_element, *annot,
                          SDF::ObjIsDict(page) && page->IsIndirect() ? page : nullptr);
    }
}

}  // namespace Struct

void PDFDoc::ImportStructTree(PDFDoc& target, PageStructProcessor& processor,
                              const SDF::ImportObjClonerBase& copies, std::int32_t insert_pos,
                              const std::vector<SDF::Obj*>& class_copies) {
    // StructImport holds references to the arguments, so it must not be kept beyond this call.
    Struct::ImportStructTree(target.GetSDFDoc(),
                             Struct::StructImport{processor, copies, insert_pos, class_copies});
}

}  // namespace PDF
}  // namespace qel
