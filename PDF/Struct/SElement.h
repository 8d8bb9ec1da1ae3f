// Handles over the logical structure of a tagged document: a structure element with its kids,
// and a content item (a marked-content identifier, a marked-content reference or an object
// reference) together with the element that holds it. Handles own nothing; the document owns
// the objects.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

class ContentItem {
public:
    enum Type : std::int32_t {
        e_MCR = 0,      // a dictionary of type "MCR"
        e_MCID = 1,     // a number
        e_OBJR = 2,     // a dictionary of type "OBJR"
        e_Unknown = 3,  // anything else, none included
    };

    ContentItem(SDF::Obj* item, SDF::Obj* element) : mp_item(item), mp_element(element) {}

    SDF::Obj* GetSDFObj() const { return mp_item; }
    SDF::Obj* GetElementObj() const { return mp_element; }
    Type GetType() const;
    // The item's own "Pg", else the "Pg" of the holding element or the nearest element above
    // it through "P"; none when there is none (a "P" cycle ends the walk).
    SDF::Obj* GetPage() const;
    // The "Obj" of a dictionary item; none otherwise.
    SDF::Obj* GetRefObj() const;

private:
    SDF::Obj* mp_item;
    SDF::Obj* mp_element;
};

class SElement {
public:
    SElement() = default;
    // The element and, when it is a dictionary, its "K" entry as it is now.
    explicit SElement(SDF::Obj* element);

    bool IsValid() const { return mp_obj != nullptr; }
    SDF::Obj* GetSDFObj() const { return mp_obj; }
    SDF::Obj* GetKidsObj() const { return mp_kids; }

    // 0 without "K", 1 for a single kid, else the size of the "K" array.
    std::uint32_t GetNumKids() const;
    // Kid `index` of the "K" array, or "K" itself for index 0 when it is not an array; none
    // otherwise.
    SDF::Obj* GetKid(std::uint32_t index) const;
    // Whether kid `index` is a content item: a number, or a dictionary of type "MCR" or
    // "OBJR".
    bool IsContentItem(std::uint32_t index) const;
    // Kid `index` with this element; raises "Failed to get the content item" without one.
    ContentItem GetAsContentItem(std::uint32_t index) const;
    // Kid `index` as an element handle (empty without one).
    SElement GetAsStructElem(std::uint32_t index) const;

    // Makes this element's kids an array, inserts `kid`'s element at `position` (appending at
    // or past the end), puts "P" = this element on it, and lets `kid` refer to that kid.
    void InsertKid(SElement& kid, std::uint32_t position);
    // Gives the element the identifier: "ID" = the bytes, entered in the "IDTree" of the
    // catalog's structure tree root (made when absent). Nothing when the identifier is in the
    // tree already (it keeps its element), when the element is no dictionary, or when the
    // document has no structure tree root or its "IDTree" is no dictionary.
    void SetID(const std::string& id) const;

private:
    SDF::Obj* mp_obj = nullptr;
    SDF::Obj* mp_kids = nullptr;
};

// A new structure element: an indirect dictionary of `doc` holding only "S" = `type`.
SElement CreateStructElement(SDF::SDFDoc& doc, const char* type);

namespace PDF {
namespace Struct {

// True for a dictionary without "Type" or whose "Type" is the name "StructElem".
bool IsStructElem(const SDF::Obj* obj);
// The kid count and a kid of an element object, as SElement answers them.
std::uint32_t GetNumKids(const SDF::Obj* element);
SDF::Obj* GetKid(const SDF::Obj* element, std::uint32_t index);
// The text of `dict`'s entry `key` when it is a name; none otherwise.
const char* GetNameValue(const SDF::Obj* dict, const char* key);
// The element's "K" as an array: an existing array, or a new one that holds the single kid
// there was (references stay references).
SDF::Obj* GetKidsAsArray(SDF::Obj& element);
// The structure element of a marked-content element: entry "MCID" of `mc_properties` in the
// page's parent-tree array `page_parent_tree_entry` when that entry is a dictionary or a
// stream; an empty handle otherwise. An MCID past the end of the array raises the array's
// index exception.
SElement GetParentStructElement(SDF::Obj* page_parent_tree_entry, SDF::Obj* mc_properties);

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
