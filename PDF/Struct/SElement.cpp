/*
 * Reads and edits the logical structure through small handles and through free functions on plain
 * objects, which share the same counting and indexing helpers. Both treat a "K" that is not an
 * array as a list of one kid. A handle looks "K" up once, when it is constructed, so after a
 * change made elsewhere it must be built anew. Edits first turn "K" into an array with
 * GetKidsAsArray, which may replace the entry.
 */
#include "PDF/Struct/SElement.h"

#include <cstring>
#include <memory>
#include <set>

#include "Common/Exception.h"
#include "PDF/Struct/StructTreeImport.h"
#include "PDF/Struct/StructTreeLookup.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/DictIterator.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace {

constexpr const char* kFile = "PDF/Struct/SElement";

// The value of a dictionary entry; none for a missing entry or when `dict` is not a
// dictionary.
SDF::Obj* FindEntry(const SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

bool HasType(const SDF::Obj* dict, const char* type) {
    const char* name = PDF::Struct::GetNameValue(dict, "Type");
    return name != nullptr && std::strcmp(name, type) == 0;
}

std::uint32_t CountKids(const SDF::Obj* kids) {
    if (kids == nullptr) {
        return 0;
    }
    return SDF::ObjIsArray(kids) ? kids->Size() : 1;
}

SDF::Obj* KidAt(const SDF::Obj* kids, std::uint32_t index) {
    if (kids == nullptr) {
        return nullptr;
    }
    if (SDF::ObjIsArray(kids)) {
        return index < kids->Size() ? kids->GetAt(index) : nullptr;
    }
    return index == 0 ? const_cast<SDF::Obj*>(kids) : nullptr;
}

}  // namespace

ContentItem::Type ContentItem::GetType() const {
    // A free object is sorted out before its kind is looked at, as in SElement::IsContentItem.
    if (mp_item == nullptr || (mp_item->IsIndirect() && mp_item->IsFree())) {
        return e_Unknown;
    }
    if (mp_item->IsNumber()) {
        return e_MCID;
    }
    if (HasType(mp_item, "MCR")) {
        return e_MCR;
    }
    if (HasType(mp_item, "OBJR")) {
        return e_OBJR;
    }
    return e_Unknown;
}

SDF::Obj* ContentItem::GetPage() const {
    if (SDF::Obj* page = FindEntry(mp_item, "Pg")) {
        return page;
    }
    // Remembers the elements stepped on: if A names B as "P" and B names A, the second arrival at
    // A ends the walk without a page.
    std::set<const SDF::Obj*> visited;
    for (const SDF::Obj* element = mp_element; SDF::ObjIsDict(element);
         element = FindEntry(element, "P")) {
        if (!visited.insert(element->GetDirectObj(true)).second) {
            return nullptr;
        }
        if (SDF::Obj* page = FindEntry(element, "Pg")) {
            return page;
        }
    }
    return nullptr;
}

SDF::Obj* ContentItem::GetRefObj() const {
    return FindEntry(mp_item, "Obj");
}

SElement::SElement(SDF::Obj* element) : mp_obj(element) {
    mp_kids = FindEntry(element, "K");
}

SElement CreateStructElement(SDF::SDFDoc& doc, const char* type) {
    // The element has no "P" and hangs nowhere in the tree until InsertKid places it.
    SDF::Obj* element = PDF::Struct::NewIndirectDict(doc);
    element->PutName("S", type);
    return SElement(element);
}

std::uint32_t SElement::GetNumKids() const {
    return CountKids(mp_kids);
}

SDF::Obj* SElement::GetKid(std::uint32_t index) const {
    return KidAt(mp_kids, index);
}

bool SElement::IsContentItem(std::uint32_t index) const {
    const SDF::Obj* kid = GetKid(index);
    if (kid == nullptr || (kid->IsIndirect() && kid->IsFree())) {
        return false;
    }
    // These are the tests of ContentItem::GetType, so a true answer means that the item's type is
    // not e_Unknown.
    return kid->IsNumber() || HasType(kid, "MCR") || HasType(kid, "OBJR");
}

ContentItem SElement::GetAsContentItem(std::uint32_t index) const {
    SDF::Obj* kid = GetKid(index);
    // Only a missing kid raises; a kid of another kind comes back as an item of type e_Unknown, so
    // callers ask IsContentItem first.
    if (kid == nullptr) {
        throw Common::FormatException("el", 84, kFile, "GetAsContentItem",
                                      "Failed to get the content item");
    }
    return ContentItem(kid, mp_obj);
}

SElement SElement::GetAsStructElem(std::uint32_t index) const {
    return SElement(GetKid(index));
}

// Both handles must hold an element, as neither is tested here.
void SElement::InsertKid(SElement& kid, std::uint32_t position) {
    SDF::Obj* kids = PDF::Struct::GetKidsAsArray(*mp_obj);
    // Read again because GetKidsAsArray may just have put a new array in place of the single kid.
    mp_kids = mp_obj->FindObj(SDF::Name("K"));
    kids->Insert(position, kid.mp_obj);
    kid.mp_obj->Put(SDF::Name("P"), mp_obj);
    // The size already includes the new kid: inserting at 9 into three kids leaves four, and the
    // kid is found at 3.
    const std::uint32_t placed = position < kids->Size() ? position : kids->Size() - 1;
    kid = SElement(kids->GetAt(placed));
}

void SElement::SetID(const std::string& id) const {
    if (!SDF::ObjIsDict(mp_obj) || mp_obj->GetDoc() == nullptr) {
        return;
    }
    SDF::Obj* const catalog = mp_obj->GetDoc()->GetRoot();
    SDF::Obj* const root = FindEntry(catalog, "StructTreeRoot");
    if (!SDF::ObjIsDict(root)) {
        return;
    }
    SDF::Obj* const tree = PDF::Struct::GetOrCreateIDTree(*root);
    if (!SDF::ObjIsDict(tree) || PDF::Struct::FindInNameTree(tree, id) != nullptr) {
        return;
    }
    const std::uint8_t* const bytes = reinterpret_cast<const std::uint8_t*>(id.data());
    const std::uint32_t length = static_cast<std::uint32_t>(id.size());
    // Both writes follow the checks above, so "ID" and the tree entry are made together, and an
    // identifier that is already taken changes neither.
    mp_obj->PutBytes("ID", bytes, length);
    SDF::NNTree::PutNode(tree, bytes, length, mp_obj);
}

namespace PDF {
namespace Struct {

bool IsStructElem(const SDF::Obj* obj) {
    if (!SDF::ObjIsDict(obj)) {
        return false;
    }
    const SDF::Obj* type = obj->FindObj(SDF::Name("Type"));
    // "Type" is optional on a structure element, so its absence does not speak against one;
    // marked-content and object references are told apart by theirs.
    if (type == nullptr) {
        return true;
    }
    return SDF::ObjIsName(type) && std::strcmp(type->GetName(), "StructElem") == 0;
}

// Looks "K" up on each call, so it sees changes that a handle made earlier would miss.
std::uint32_t GetNumKids(const SDF::Obj* element) {
    return CountKids(FindEntry(element, "K"));
}

SDF::Obj* GetKid(const SDF::Obj* element, std::uint32_t index) {
    return KidAt(FindEntry(element, "K"), index);
}

const char* GetNameValue(const SDF::Obj* dict, const char* key) {
    const SDF::Obj* value = FindEntry(dict, key);
    return SDF::ObjIsName(value) ? value->GetName() : nullptr;
}

SDF::Obj* GetKidsAsArray(SDF::Obj& element) {
    SDF::Obj* kids = element.FindObj(SDF::Name("K"));
    if (SDF::ObjIsArray(kids)) {
        return kids->GetDirectObj(true);
    }
    // The single kid is cloned before PutArray replaces the "K" entry that holds it.
    SDF::UnplacedObj single(kids != nullptr ? kids->Clone() : nullptr);
    SDF::Obj* array = element.PutArray("K");
    if (single != nullptr) {
        array->PushBack(single.get());
        // The holder lets go only after the array has taken the clone; if PushBack throws, the
        // holder still frees it.
        single.release();
    }
    return array;
}

SElement GetParentStructElement(SDF::Obj* page_parent_tree_entry, SDF::Obj* mc_properties) {
    if (!SDF::ObjIsArray(page_parent_tree_entry) || page_parent_tree_entry->Size() == 0) {
        return SElement();
    }
    const SDF::Obj* mcid = FindEntry(mc_properties, "MCID");
    if (mcid == nullptr || !mcid->IsNumber() || mcid->GetNumber() < 0) {
        return SElement();
    }
    // An MCID past the array (however large) raises the array's index exception.
    const double m = mcid->GetNumber();
    // Converting a double beyond the range of the integer type is undefined, so large values are
    // clamped first: 7 stays 7, and 5000000000 becomes 0xFFFFFFFF.
    const std::uint32_t index = m < 4294967295.0 ? static_cast<std::uint32_t>(m) : 0xFFFFFFFFu;
    SDF::Obj* element = page_parent_tree_entry->GetAt(index);
    const SDF::Obj* value = element->GetDirectObj(true);
    // The kind is tested on the resolved value, but the handle is given the array's own entry. An
    // identifier without an element, such as a null entry, gives the empty handle.
    if (value->IsDict() || value->IsStream()) {
        return SElement(element);
    }
    return SElement();
}

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
