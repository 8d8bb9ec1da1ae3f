/*
 * Reads action objects and builds go-to actions. Type detection drives the rest: GetDest takes the
 * raw destination from GetDestObj, which asks IMPL_QEL_ActionGetType whether "D" applies, and then
 * resolves it. Trigger lookup maps an event to a key and reads it from the object or its "AA"
 * dictionary. Creation goes through NewGotoAction, with named and explicit destinations stored
 * differently.
 */
#include "PDF/Navigation/Action.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/EnumNameTables.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Action";

// Indexed by event.
constexpr const char* kTriggerKeys[] = {
    "A", "E", "X", "D", "U", "Fo", "Bl", "PO", "PC", "PV", "PI",
    "O", "C", "K", "F", "V", "C",  "WC", "WS", "DS", "WP", "DP",
};

bool IsGotoType(Action::Type type) {
    return type == Action::e_GoTo || type == Action::e_GoToR || type == Action::e_GoToE;
}

bool IsLiveDict(const SDF::Obj* obj) {
    return obj != nullptr && obj->IsDict() && !obj->IsFree();
}

// A new indirect dictionary with "S" /GoTo in `doc`.
SDF::Obj* NewGotoAction(SDF::SDFDoc* doc, std::int32_t line, const char* function) {
    if (doc == nullptr) {
        throw Common::FormatException("dest->GetDoc()", line, kFile, function,
                                      "The Destination is not valid");
    }
    SDF::Obj* action = doc->AddObj(new SDF::Dict());
    action->PutNameIdForKeyId(SDF::e_S, SDF::e_GoTo);
    return action;
}

}  // namespace

Action::Type IMPL_QEL_ActionGetType(SDF::Obj* action) {
    if (action == nullptr) {
        throw Common::FormatException("mp_obj", 30, kFile, "IMPL_QEL_ActionGetType",
                                      "Invalid Action");
    }
    if (action->IsDict()) {
        // A damaged "S" that is not a name names no known type either.
        SDF::Obj* type = action->FindObj(SDF::Name(SDF::e_S));
        if (type == nullptr || !type->IsName()) {
            return Action::e_Unknown;
        }
        // The cast relies on the name table using the same values as the Type enum.
        return static_cast<Action::Type>(GetActionTypeNames().GetType(type->GetName()));
    }
    if (action->IsArray() || action->IsName() || action->IsString()) {
        return Action::e_GoTo;
    }
    Common::ReportWarning("mp_obj->IsArray() || mp_obj->IsName() || mp_obj->IsString()", 45, kFile,
                          "IMPL_QEL_ActionGetType", "Bad Action");
    return Action::e_GoTo;
}

Action::Type Action::GetType() const {
    return IMPL_QEL_ActionGetType(mp_obj);
}

Destination Action::GetDest() const {
    SDF::Obj* dest = GetDestObj(mp_obj);
    return Destination(dest != nullptr ? Destination::ResolveNamed(dest) : nullptr);
}

SDF::Obj* Action::GetDestObj(SDF::Obj* action) {
    if (action == nullptr || !action->IsDict()) {
        // A non-dictionary is its own destination, and null passes through as null. By contrast, a
        // dictionary with "S" /URI gives null even if it has a "D".
        return action;
    }
    return IsGotoType(IMPL_QEL_ActionGetType(action)) ? action->FindObj(SDF::Name(SDF::e_D))
                                                      : nullptr;
}

SDF::Obj* Action::GetNext(SDF::Obj* action) {
    if (action == nullptr || !action->IsDict()) {
        return nullptr;
    }
    return action->FindObj(SDF::Name(SDF::e_Next));
}

const char* Action::GetTriggerKey(TriggerEvent event) {
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, far beyond
    // the last index, 21.
    const auto index = static_cast<std::uint32_t>(event);
    return index < sizeof(kTriggerKeys) / sizeof(kTriggerKeys[0]) ? kTriggerKeys[index] : "";
}

SDF::Obj* Action::GetTriggerAction(SDF::Obj* obj, TriggerEvent event) {
    if (!IsLiveDict(obj)) {
        return nullptr;
    }
    // e_activate is handled before "AA" is read, because its entry lies on the object itself. For
    // e_page_closed the path is "AA", then "C".
    if (event == e_activate) {
        return obj->FindObj(SDF::Name(SDF::e_A));
    }
    SDF::Obj* additional = obj->FindObj(SDF::Name(SDF::e_AA));
    const char* key = GetTriggerKey(event);
    if (!IsLiveDict(additional) || *key == '\0') {
        return nullptr;
    }
    return additional->FindObj(SDF::Name(key));
}

SDF::Obj* Action::CreateGoto(SDF::Obj* dest) {
    // Anything but a name or a string, null included, is left to CreateGotoExplicit.
    if (dest == nullptr || !(dest->IsName() || dest->IsString())) {
        return CreateGotoExplicit(dest);
    }
    SDF::Obj* action = NewGotoAction(dest->GetDoc(), 95, "CreateGoto");
    // The name or string is stored unresolved, so GetDest looks it up on each call. Cloning the
    // direct object gives the action a value of its own instead of the caller's object.
    action->Put(SDF::Name(SDF::e_D), dest->GetDirectObj(true)->Clone());
    return action;
}

SDF::Obj* Action::CreateGotoExplicit(SDF::Obj* dest) {
    // The document is taken from the explicit destination found here, not from the argument.
    SDF::Obj* explicit_dest = IMPL_QEL_DestinationGetExplicitDestObj(dest);
    SDF::Obj* action = NewGotoAction(explicit_dest->GetDoc(), 105, "CreateGotoExplicit");
    action->PutCopyForKeyId(SDF::e_D, *explicit_dest);
    return action;
}

}  // namespace PDF
}  // namespace qel
