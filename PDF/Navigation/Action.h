// Actions: what happens when an outline item, a link, a field or a page or document event
// fires. An action is a dictionary with its type name under "S"; an array, a name or a string
// where an action is expected is a go-to with that destination. The handle `Action` holds one
// object pointer and owns nothing.
#pragma once

#include <cstdint>

#include "PDF/Navigation/Destination.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

class Action {
public:
    // The action types by the names under "S"; a name not in the table is e_Unknown.
    enum Type : std::int32_t {
        e_GoTo = 0,
        e_GoToR = 1,
        e_GoToE = 2,
        e_Launch = 3,
        e_Thread = 4,
        e_URI = 5,
        e_Sound = 6,
        e_Movie = 7,
        e_Hide = 8,
        e_Named = 9,
        e_SubmitForm = 10,
        e_ResetForm = 11,
        e_ImportData = 12,
        e_JavaScript = 13,
        e_SetOCGState = 14,
        e_Rendition = 15,
        e_Trans = 16,
        e_GoTo3DView = 17,
        e_RichMediaExecute = 18,
        e_GoToDp = 19,
        e_Unknown = 20,
    };

    // The events that trigger actions; each but e_activate (the "A" entry) is a key of the
    // additional-actions dictionary "AA".
    enum TriggerEvent : std::int32_t {
        e_activate = 0,
        e_cursor_enters = 1,
        e_cursor_exits = 2,
        e_button_down = 3,
        e_button_up = 4,
        e_focus = 5,
        e_blur = 6,
        e_annot_page_opened = 7,
        e_annot_page_closed = 8,
        e_annot_page_visible = 9,
        e_annot_page_invisible = 10,
        e_page_opened = 11,
        e_page_closed = 12,
        e_keystroke = 13,
        e_format = 14,
        e_validate = 15,
        e_calculate = 16,
        e_doc_will_close = 17,
        e_doc_will_save = 18,
        e_doc_did_save = 19,
        e_doc_will_print = 20,
        e_doc_did_print = 21,
    };

    // The empty handle.
    Action() = default;
    explicit Action(SDF::Obj* action) : mp_obj(action) {}

    bool operator==(const Action& other) const { return mp_obj == other.mp_obj; }
    bool operator!=(const Action& other) const { return mp_obj != other.mp_obj; }

    SDF::Obj* GetSDFObj() const { return mp_obj; }

    // IMPL_QEL_ActionGetType of the held object.
    Type GetType() const;
    // The resolved destination: of the action itself when it is not a dictionary, of "D" for
    // a go-to action (local, remote or embedded); empty otherwise and for the empty handle.
    Destination GetDest() const;

    // The unresolved destination: the action itself when it is not a dictionary, "D" of a
    // go-to action (none when absent), none for any other type.
    static SDF::Obj* GetDestObj(SDF::Obj* action);
    // "Next" of an action dictionary (an action or an array of actions); none otherwise.
    static SDF::Obj* GetNext(SDF::Obj* action);
    // The key of an event in "AA" ("A" for e_activate); empty for a value without one.
    static const char* GetTriggerKey(TriggerEvent event);
    // The action of an event on an annotation, field, page or catalog dictionary: its "A"
    // entry for e_activate, else the event's entry of its "AA" dictionary; none when the
    // object or "AA" is not a live dictionary, or the entry is missing.
    static SDF::Obj* GetTriggerAction(SDF::Obj* obj, TriggerEvent event);
    // A new indirect go-to action in the destination's document: "D" holds a direct copy of a
    // named destination (a name or a string), else the explicit destination.
    static SDF::Obj* CreateGoto(SDF::Obj* dest);
    // A new indirect go-to action whose "D" is the explicit destination: a reference when it is
    // indirect, a direct copy otherwise.
    static SDF::Obj* CreateGotoExplicit(SDF::Obj* dest);

private:
    SDF::Obj* mp_obj = nullptr;
};

// The type of an action object: a dictionary by its "S" name (e_Unknown without one), a
// destination used in place of an action (an array, a name, a string) e_GoTo; for anything
// else "Bad Action" goes to the warning hook and the type is e_GoTo. None raises
// "Invalid Action".
Action::Type IMPL_QEL_ActionGetType(SDF::Obj* action);

}  // namespace PDF
}  // namespace qel
