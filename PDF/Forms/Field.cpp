/*
 * Reads and changes form fields through a single dictionary node, which may be a named field or a
 * nameless widget below one. Most lookups go through FindInheritableAttribute, which climbs the
 * "Parent" chain to the nearest node with the key. Flags, values and defaults start from
 * GetActualField, while type, quadding and default appearance start from the leaf, so a widget's
 * own entry counts for those. Climbing loops remember the nodes or names they have met, because a
 * damaged file can make "Parent" circular.
 */
#include "PDF/Forms/Field.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Field";

// The bit of each flag in "Ff", by flag number.
constexpr std::uint32_t kFlagBits[] = {
    0x1,     0x2,     0x4,      0x10000,  0x8000,    0x4000,    0x2000000,
    0x1000,  0x2000,  0x100000, 0x400000, 0x800000,  0x1000000, 0x2000000,
    0x20000, 0x40000, 0x80000,  0x200000, 0x4000000,
};
constexpr int kFlagCount = static_cast<int>(sizeof kFlagBits / sizeof kFlagBits[0]);

// A freed object counts as missing, just like a null pointer.
bool IsPresent(const SDF::Obj* obj) {
    return obj != nullptr && !obj->IsFree();
}

// The flag word of "Ff" inherited from `node`; `found` tells whether there was one.
std::uint32_t InheritedFlagWord(SDF::Obj* node, bool& found) {
    const SDF::Obj* ff = FindInheritableAttribute(node, "Ff");
    found = ff != nullptr;
    // Going through a signed 64-bit integer keeps a negative word defined: -1 becomes 0xFFFFFFFF,
    // whereas casting a negative double straight to unsigned is undefined.
    return found ? static_cast<std::uint32_t>(static_cast<std::int64_t>(ff->GetNumber())) : 0;
}

}  // namespace

// On success the caller's pointer is moved to the node that holds the value; on failure it is left
// alone. For a leaf without "FT" whose parent has it, the caller ends up at the parent. Pass a
// copy if the starting node is still needed.
SDF::Obj* FindInheritableAttribute(SDF::Obj*& node, const char* key) {
    if (node == nullptr) {
        throw Common::FormatException("node", 61, kFile, "FindInheritableAttribute",
                                      "Field is not valid.");
    }
    const SDF::Name key_name(key);
    const SDF::Name parent_key("Parent");
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* current = node;
    SDF::Obj* value = current->FindObj(key_name);
    visited.insert(current);
    while (value == nullptr) {
        SDF::Obj* parent = current->FindObj(parent_key);
        // A failed insert means the chain has come back to a node already searched, which is
        // treated as not found.
        if (parent == nullptr || !visited.insert(parent).second) {
            return nullptr;
        }
        current = parent;
        value = current->FindObj(key_name);
    }
    node = current;
    return value;
}

// Goes up one level at most: a node with "T" is its own field, otherwise its direct parent
// dictionary is, even if that has no "T" either. The result is empty when neither exists, so
// callers must check it.
Field Field::GetActualField() const {
    if (!IsPresent(mp_leaf_node)) {
        return Field();
    }
    if (IsPresent(mp_leaf_node->FindObj(SDF::Name("T")))) {
        return *this;
    }
    SDF::Obj* parent = mp_leaf_node->FindObj(SDF::Name("Parent"));
    return IsPresent(parent) && parent->IsDict() ? Field(parent) : Field();
}

bool Field::FindInheritableFT(SDF::Obj* node) {
    // The parameter is a copy, so the caller's node does not move.
    return FindInheritableAttribute(node, "FT") != nullptr;
}

bool Field::IsValid() const {
    return IsPresent(mp_leaf_node) && FindInheritableFT(mp_leaf_node);
}

Field::Type Field::GetType() const {
    SDF::Obj* node = mp_leaf_node;
    const SDF::Obj* o = FindInheritableAttribute(node, "FT");
    if (o == nullptr) {
        throw FieldTypeException("o != NULL", 92, kFile, "GetType",
                                 "Required field attribute (/FT) not found");
    }
    const char* name = o->GetName();
    if (std::strcmp(name, "Btn") == 0) {
        // The push button bit is tested first and wins if the radio bit is set as well.
        if (GetFlag(e_pushbutton_flag)) {
            return e_push_button;
        }
        return GetFlag(e_radio_flag) ? e_radio_button : e_check_box;
    }
    if (std::strcmp(name, "Tx") == 0) {
        return e_text;
    }
    if (std::strcmp(name, "Ch") == 0) {
        return e_choice;
    }
    return std::strcmp(name, "Sig") == 0 ? e_signature : e_unknown;
}

bool Field::IsChoiceOrToggle() const {
    const Type type = GetType();
    return type == e_check_box || type == e_radio_button || type == e_choice;
}

// Raises for an invalid field before it looks at the flag number; on a valid field an unknown
// number is simply false.
bool Field::GetFlag(Flag flag) const {
    const Field actual_field = GetActualField();
    if (!actual_field.IsValid()) {
        throw Common::FormatException("actual_field.IsValid()", 121, kFile, "GetFlag",
                                      "GetFlag cannot be called on an invalid field.");
    }
    bool found = false;
    const std::uint32_t word = InheritedFlagWord(actual_field.mp_leaf_node, found);
    const int index = static_cast<int>(flag);
    if (index < 0 || index >= kFlagCount) {
        return false;
    }
    if (!found) {
        // e_toggle_to_off is stored inverted, so a missing word, like a clear bit, means true for
        // it and false for every other flag.
        return flag == e_toggle_to_off;
    }
    const bool bit_set = (word & kFlagBits[index]) != 0;
    return flag == e_toggle_to_off ? !bit_set : bit_set;
}

// Takes the word in effect for the actual field, changes one bit and stores the result on the
// first named node. An inherited word is thus copied down and the ancestor's stays as it was, so
// the ancestor's other children are unaffected.
void Field::SetFlag(Flag flag, bool value) {
    const Field actual_field = GetActualField();
    if (!actual_field.IsValid()) {
        throw Common::FormatException("actual_field.IsValid()", 141, kFile, "SetFlag",
                                      "SetFlag cannot be called on an invalid field.");
    }
    const int index = static_cast<int>(flag);
    if (index < 0 || index >= kFlagCount) {
        return;
    }
    bool found = false;
    std::uint32_t word = InheritedFlagWord(actual_field.mp_leaf_node, found);
    const bool bit_wanted = flag == e_toggle_to_off ? !value : value;
    // The other bits are kept: clearing 0x2 in 0x3 leaves 0x1.
    word = bit_wanted ? (word | kFlagBits[index]) : (word & ~kFlagBits[index]);

    // Nodes without a name give up their own word; the first named node holds the new one.
    const SDF::Name t_key("T");
    const SDF::Name ff_key("Ff");
    const SDF::Name parent_key("Parent");
    std::unordered_set<const SDF::Obj*> visited;
    // Starts at the leaf, not at the actual field, so that a widget's own word is removed too.
    // Left in place, it would hide the new one from a lookup that starts at the widget.
    SDF::Obj* node = mp_leaf_node;
    while (node->FindObj(t_key) == nullptr) {
        // Without this check a circular chain of nameless nodes would loop forever.
        if (!visited.insert(node).second) {
            throw Common::FormatException("visited.insert(node).second", 162, kFile, "SetFlag",
                                          "corrupt forms");
        }
        node->Erase(ff_key);
        node = node->Get(parent_key).Value();
    }
    node->PutNumber("Ff", static_cast<double>(word));
}

int Field::GetQuadding() const {
    SDF::Obj* node = mp_leaf_node;
    const SDF::Obj* q = FindInheritableAttribute(node, "Q");
    if (q == nullptr || !q->IsNumber()) {
        return 0;
    }
    const double value = q->GetNumber();
    // Only exactly 1 and 2 are accepted; 3 or 1.5 falls back to 0.
    return value == 1 ? 1 : (value == 2 ? 2 : 0);
}

// Looks at the field itself, then its first kid, then its ancestors, so a kid's limit wins over an
// inherited one. The result is -1 when there is no numeric limit.
int Field::GetMaxLen() const {
    const Field actual_field = GetActualField();
    SDF::Obj* field = actual_field.mp_leaf_node;
    if (field == nullptr) {
        return -1;
    }
    const SDF::Name max_len_key("MaxLen");
    SDF::Obj* max_len = field->FindObj(max_len_key);
    if (max_len == nullptr) {
        const SDF::Obj* kids = field->FindObj(SDF::Name("Kids"));
        if (IsPresent(kids) && kids->IsArray() && kids->Size() > 0) {
            const SDF::Obj* first = kids->GetAt(0);
            if (IsPresent(first) && first->IsDict()) {
                max_len = first->FindObj(max_len_key);
            }
        }
    }
    if (max_len == nullptr) {
        max_len = FindInheritableAttribute(field, "MaxLen");
    }
    if (max_len == nullptr || !max_len->IsNumber()) {
        return -1;
    }
    return static_cast<int>(max_len->GetNumber());
}

bool Field::HasSameMaxLen(const Field& a, const Field& b) {
    // Two fields without a limit both give -1 and so count as the same.
    return a.GetMaxLen() == b.GetMaxLen();
}

SDF::Obj* Field::GetDefaultAppearance() const {
    if (mp_leaf_node == nullptr) {
        return nullptr;
    }
    SDF::Obj* node = mp_leaf_node;
    SDF::Obj* da = FindInheritableAttribute(node, "DA");
    if (da == nullptr) {
        // The form-wide default is consulted only if no node in the chain has "DA". One that is
        // present but not a string gives null without this fallback.
        SDF::Obj* form = mp_leaf_node->GetDoc() != nullptr
                             ? PDFDoc::GetAcroForm(*mp_leaf_node->GetDoc())
                             : nullptr;
        da = form != nullptr ? form->FindObj(SDF::Name("DA")) : nullptr;
    }
    return da != nullptr && da->IsString() ? da : nullptr;
}

SDF::Obj* Field::GetDefaultValue() const {
    const Field actual_field = GetActualField();
    if (!actual_field.IsValid()) {
        return nullptr;
    }
    SDF::Obj* node = actual_field.mp_leaf_node;
    return FindInheritableAttribute(node, "DV");
}

SDF::Obj* Field::GetValue() const {
    // Testing for an empty map first spares ordinary reads the cost of building the qualified
    // name. A pending value takes precedence over "V", and is found even if the field is not
    // valid.
    if (mp_leaf_node != nullptr && mp_leaf_node->GetDoc() != nullptr &&
        !mp_leaf_node->GetDoc()->GetPendingFieldValues().empty()) {
        if (SDF::Obj* pending = GetPendingValue()) {
            return pending;
        }
    }
    const Field actual_field = GetActualField();
    if (!actual_field.IsValid()) {
        return nullptr;
    }
    SDF::Obj* node = actual_field.mp_leaf_node;
    return FindInheritableAttribute(node, "V");
}

SDF::Obj* Field::GetPendingValue() const {
    if (mp_leaf_node == nullptr || mp_leaf_node->GetDoc() == nullptr) {
        return nullptr;
    }
    const SDF::PendingFieldValues& pending = mp_leaf_node->GetDoc()->GetPendingFieldValues();
    if (pending.empty()) {
        return nullptr;
    }
    const auto found = pending.find(GetFullyQualifiedName());
    // The map keeps ownership, so the pointer must not outlive its entry.
    return found != pending.end() ? found->second.get() : nullptr;
}

// Builds the name from the leaf upwards by putting each part in front: "zip" below "address" gives
// "address.zip". Nodes without "T" add nothing, since the lookup moves holder past them to the
// next named node.
UString Field::GetFullyQualifiedName() const {
    UString result;
    SDF::Obj* holder = mp_leaf_node;
    const SDF::Obj* t = FindInheritableAttribute(holder, "T");
    const SDF::Name parent_key("Parent");
    const UString dot(".", 1, e_ascii_bytes);
    std::unordered_set<const SDF::Obj*> visited;
    bool first = true;
    // Name objects are remembered instead of nodes; meeting one again means a circular chain, and
    // the name built so far is returned.
    while (t != nullptr && visited.count(t) == 0) {
        UString part;
        t->GetAsPDFText(part);
        result = first ? part : part + dot + result;
        first = false;
        SDF::Obj* parent = holder->FindObj(parent_key);
        if (parent == nullptr) {
            break;
        }
        visited.insert(t);
        holder = parent;
        t = FindInheritableAttribute(holder, "T");
    }
    return result;
}

// Unlike GetActualField, this climbs any number of levels and also requires an own or inherited
// "FT". The starting node itself can be the answer.
Field Field::GetNamedAncestor() const {
    const SDF::Name t_key("T");
    const SDF::Name parent_key("Parent");
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* node = mp_leaf_node;
    while (node != nullptr && visited.insert(node).second) {
        if (!node->IsFree() && FindInheritableFT(node) && node->FindObj(t_key) != nullptr) {
            return Field(node);
        }
        // A freed node ends the climb, as its entries cannot be relied on.
        node = node->IsFree() ? nullptr : node->FindObj(parent_key);
    }
    return Field();
}

// A nameless widget's own entry is skipped and the search begins at its parent; a widget with "T"
// is itself the field and is searched first.
SDF::Obj* Field::GetWidgetFieldAttribute(SDF::Obj* widget, const char* key) {
    SDF::Obj* start = widget;
    if (widget->FindObj(SDF::Name("T")) == nullptr) {
        start = widget->FindObj(SDF::Name("Parent"));
        if (start == nullptr) {
            return nullptr;
        }
    }
    return FindInheritableAttribute(start, key);
}

// The nearest node with an action for the trigger wins, so a widget's action hides that of its
// field.
SDF::Obj* Field::GetTriggerAction(Action::TriggerEvent trigger) const {
    const SDF::Name parent_key("Parent");
    std::unordered_set<const SDF::Obj*> visited;
    for (SDF::Obj* node = mp_leaf_node; node != nullptr && visited.insert(node).second;
         node = IsPresent(node) && node->IsDict() ? node->FindObj(parent_key) : nullptr) {
        if (SDF::Obj* action = Action::GetTriggerAction(node, trigger)) {
            return action;
        }
    }
    return nullptr;
}

// From a named node this gives the node itself, if it has a "Subtype", and its nameless kids. From
// a nameless one it gives the parent's nameless kids, so any widget of a field leads to its
// siblings too. Kids with "T" are fields of their own and are left out.
std::vector<SDF::Obj*> Field::GetWidgets() const {
    std::vector<SDF::Obj*> widgets;
    if (!IsValid()) {
        return widgets;
    }
    const SDF::Name t_key("T");
    const SDF::Name kids_key("Kids");
    const SDF::Obj* kids = nullptr;
    if (mp_leaf_node->FindObj(t_key) != nullptr) {
        // A field with one widget is often merged with it into one dictionary, which "Subtype"
        // reveals.
        if (mp_leaf_node->FindObj(SDF::Name("Subtype")) != nullptr) {
            widgets.push_back(mp_leaf_node);
        }
        kids = mp_leaf_node->FindObj(kids_key);
    } else {
        const SDF::Obj* parent = mp_leaf_node->FindObj(SDF::Name("Parent"));
        if (!IsPresent(parent) || !parent->IsDict()) {
            return widgets;
        }
        kids = parent->FindObj(kids_key);
    }
    if (!IsPresent(kids) || !kids->IsArray()) {
        return widgets;
    }
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        SDF::Obj* kid = kids->GetAt(i);
        // Entries that are no dictionaries cannot be widgets.
        if (IsPresent(kid) && kid->IsDict() && kid->FindObj(t_key) == nullptr) {
            widgets.push_back(kid);
        }
    }
    return widgets;
}

// Const because only the widget dictionaries change, not the field handle. The list is a separate
// vector, so erasing entries does not disturb the loop.
void Field::RemoveWidgetAppearances() const {
    const SDF::Name ap_key("AP");
    for (SDF::Obj* widget : GetWidgets()) {
        widget->Erase(ap_key);
    }
}

}  // namespace PDF
}  // namespace qel
