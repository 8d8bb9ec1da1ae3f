// The interactive form field model: a handle over one node of the form's field tree whose every
// answer is read from, and every change written into, the field dictionaries themselves.
// Field attributes are inheritable through "Parent".
#pragma once

#include <vector>

#include "Common/Exception.h"
#include "PDF/Action.h"

namespace qel {

class UString;

namespace SDF {
class Obj;
}

namespace PDF {

// Raised when a field has no "FT", neither of its own nor inherited.
class FieldTypeException : public Common::Exception {
public:
    using Common::Exception::Exception;
    const char* GetTypeName() const override { return "FieldTypeException"; }
};

// The value of `key` on `node` or on its nearest ancestor through "Parent"; `node` is set to
// the node that holds it. None (and `node` unchanged) when no node of the chain has it; a
// cycle of "Parent" links ends the search. Raises "Field is not valid." for no node.
SDF::Obj* FindInheritableAttribute(SDF::Obj*& node, const char* key);

class Field {
public:
    enum Type {
        e_push_button = 0,
        e_check_box = 1,
        e_radio_button = 2,
        e_text = 3,
        e_choice = 4,
        e_signature = 5,
        e_unknown = 6,
    };

    // One bit of the inheritable "Ff" each; e_toggle_to_off reads and writes its bit inverted,
    // and e_radios_in_unison and e_rich_text share one bit.
    enum Flag {
        e_read_only = 0,
        e_required = 1,
        e_no_export = 2,
        e_pushbutton_flag = 3,
        e_radio_flag = 4,
        e_toggle_to_off = 5,
        e_radios_in_unison = 6,
        e_multiline = 7,
        e_password = 8,
        e_file_select = 9,
        e_no_spellcheck = 10,
        e_no_scroll = 11,
        e_comb = 12,
        e_rich_text = 13,
        e_combo = 14,
        e_edit = 15,
        e_sort = 16,
        e_multiselect = 17,
        e_commit_on_sel_change = 18,
    };

    Field() = default;
    // A handle over `node`: a field dictionary or the indirect object that refers to one.
    explicit Field(SDF::Obj* node) : mp_leaf_node(node) {}

    SDF::Obj* GetSDFObj() const { return mp_leaf_node; }
    bool IsEmpty() const { return mp_leaf_node == nullptr; }

    // The node itself when it has its own "T", else its "Parent" dictionary, else empty.
    Field GetActualField() const;
    // Present, not free, and an "FT" of its own or inherited.
    bool IsValid() const;
    // Whether "FT" is found on the node or up its "Parent" chain.
    static bool FindInheritableFT(SDF::Obj* node);

    // From the inheritable "FT" and, for buttons, the push-button and radio bits; raises
    // FieldTypeException "Required field attribute (/FT) not found" without "FT".
    Type GetType() const;
    bool IsNotButton() const { return GetType() > e_radio_button; }
    bool IsTextField() const { return GetType() == e_text; }
    bool IsChoiceOrToggle() const;

    // The flag's bit of the actual field's inheritable "Ff"; a flag above 18 reads false and
    // writes nothing. Writing removes "Ff" from the nodes without "T" from this node up and
    // stores the word in the first node with "T". Both raise for a field that is not valid.
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool value);

    // Inheritable "Q": 1 or 2 when it is that number, else 0.
    int GetQuadding() const;
    // "MaxLen" of the actual field, of its first kid, or inherited; -1 when there is none.
    int GetMaxLen() const;
    static bool HasSameMaxLen(const Field& a, const Field& b);
    // The inheritable "DA", else the form's "DA"; only a string counts, else none.
    SDF::Obj* GetDefaultAppearance() const;
    // The actual field's inheritable "DV"; none when the actual field is not valid.
    SDF::Obj* GetDefaultValue() const;
    // The pending value of the field's name when the document holds pending values, else the
    // actual field's inheritable "V"; none when there is neither.
    SDF::Obj* GetValue() const;
    SDF::Obj* GetPendingValue() const;

    // The "T" parts from the root down to this node, joined with "."; parts are not escaped.
    UString GetFullyQualifiedName() const;
    // The nearest node, this one first, with its own "T" and an inheritable "FT".
    Field GetNamedAncestor() const;
    // A field attribute seen from a widget: looked up inheritably from the widget when it has
    // "T", else from its "Parent" (none without one).
    static SDF::Obj* GetWidgetFieldAttribute(SDF::Obj* widget, const char* key);

    // The action of an event trigger on this node, else on the nearest ancestor that has one.
    SDF::Obj* GetTriggerAction(Action::TriggerEvent trigger) const;

    // The widget dictionaries of the node: itself when it is merged with its field, and the
    // kids without "T" (of the node, or of its parent when the node has no "T").
    std::vector<SDF::Obj*> GetWidgets() const;
    // Erases "AP" from each of those widgets.
    void RemoveWidgetAppearances() const;

private:
    SDF::Obj* mp_leaf_node = nullptr;
};

}  // namespace PDF
}  // namespace qel
