#include "PDF/OCG/ImportMerge.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PDF/OCG/Config.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace OCG {

namespace {

// The dictionary under `key` of `dict`, made (direct) when missing or not a dictionary.
SDF::Obj* GetOrPutDict(SDF::Obj& dict, const char* key) {
    SDF::Obj* value = dict.FindObj(SDF::Name(key));
    if (SDF::ObjIsDict(value)) {
        return value;
    }
    return dict.PutDict(key);
}

// The array under `key` of `dict`, made (direct) when missing or not an array.
SDF::Obj* GetOrPutArray(SDF::Obj& dict, const char* key) {
    SDF::Obj* value = dict.FindObj(SDF::Name(key));
    if (SDF::ObjIsArray(value)) {
        return value;
    }
    return dict.PutArray(key);
}

SDF::Obj* FindArray(SDF::Obj& dict, const char* key) {
    SDF::Obj* value = dict.FindObj(SDF::Name(key));
    return SDF::ObjIsArray(value) ? value : nullptr;
}

// Appends a clone of `element`: the same reference for an indirect object, a copy otherwise.
void AppendClone(SDF::Obj& array, const SDF::Obj& element) {
    array.PushBack(element.Clone());
}

// The elements of an array (none: empty), by identity.
std::set<const SDF::Obj*> ElementsOf(SDF::Obj* array) {
    std::set<const SDF::Obj*> elements;
    if (array != nullptr) {
        for (std::uint32_t i = 0; i < array->Size(); ++i) {
            elements.insert(array->GetAt(i));
        }
    }
    return elements;
}

// An "Order" entry that is worth carrying over: a group, an array holding exactly one group, or
// an array of several entries (a nested list). Lone labels and empty arrays are not.
bool IsOrderEntryKept(SDF::Obj* entry) {
    if (SDF::ObjIsDict(entry)) {
        return true;
    }
    if (!SDF::ObjIsArray(entry)) {
        return false;
    }
    const std::uint32_t size = entry->Size();
    return size > 1 || (size == 1 && SDF::ObjIsDict(entry->GetAt(0)));
}

void MergeOrder(SDF::Obj& target_config, SDF::Obj& config) {
    SDF::Obj* order = FindArray(config, "Order");
    if (order == nullptr) {
        return;
    }
    SDF::Obj* target_order = GetOrPutArray(target_config, "Order");
    for (std::uint32_t i = 0; i < order->Size(); ++i) {
        SDF::Obj* entry = order->GetAt(i);
        if (IsOrderEntryKept(entry)) {
            AppendClone(*target_order, *entry);
        }
    }
}

void MergeInitialStates(SDF::Obj& target_config, SDF::Obj& config,
                        const std::vector<SDF::Obj*>& new_groups) {
    Config imported(&config);
    Config target(&target_config);
    const bool imported_on = imported.GetInitBaseState() != "OFF";
    bool off_mode = target.GetInitBaseState() == "OFF";
    if (!off_mode && !target_config.HasKey("ON") && !target_config.HasKey("OFF") && !imported_on) {
        target_config.PutName("BaseState", "OFF");
        off_mode = true;
    }
    const std::set<const SDF::Obj*> listed_on = ElementsOf(imported.GetInitOnStates());
    const std::set<const SDF::Obj*> listed_off = ElementsOf(imported.GetInitOffStates());
    for (SDF::Obj* group : new_groups) {
        const bool in_on = listed_on.count(group) != 0;
        const bool in_off = listed_off.count(group) != 0;
        if (off_mode) {
            if (in_on || (imported_on && !in_off)) {
                AppendClone(*GetOrPutArray(target_config, "ON"), *group);
            }
        } else if (in_off || (!imported_on && !in_on)) {
            AppendClone(*GetOrPutArray(target_config, "OFF"), *group);
        }
    }
}

// Appends the elements of the imported array `key` that pass `keep` to the target's array.
template <typename Keep>
void MergeArray(SDF::Obj& target_config, SDF::Obj& config, const char* key, Keep keep) {
    SDF::Obj* source = FindArray(config, key);
    if (source == nullptr) {
        return;
    }
    SDF::Obj* merged = GetOrPutArray(target_config, key);
    for (std::uint32_t i = 0; i < source->Size(); ++i) {
        SDF::Obj* entry = source->GetAt(i);
        if (entry != nullptr && keep(entry)) {
            AppendClone(*merged, *entry);
        }
    }
}

}  // namespace

void MergeImportedOCProperties(SDF::SDFDoc& target, SDF::Obj& config, SDF::Obj& groups) {
    SDF::Obj& properties = *GetOrPutDict(*target.GetRoot(), "OCProperties");
    SDF::Obj& target_groups = *GetOrPutArray(properties, "OCGs");
    std::vector<SDF::Obj*> new_groups;
    for (std::uint32_t i = 0; i < groups.Size(); ++i) {
        SDF::Obj* group = groups.GetAt(i);
        AppendClone(target_groups, *group);
        new_groups.push_back(target_groups.GetAt(target_groups.Size() - 1));
    }
    SDF::Obj& target_config = *GetOrPutDict(properties, "D");
    MergeOrder(target_config, config);
    MergeInitialStates(target_config, config, new_groups);
    MergeArray(target_config, config, "RBGroups",
               [](SDF::Obj* entry) { return SDF::ObjIsArray(entry) && entry->Size() > 0; });
    MergeArray(target_config, config, "Locked", [](SDF::Obj*) { return true; });
    MergeArray(target_config, config, "AS", [](SDF::Obj*) { return true; });
}

}  // namespace OCG
}  // namespace PDF
}  // namespace qel
