// The interactive form field model: a handle over one node of the form's field tree whose every
// answer is read from, and every change written into, the field dictionaries themselves.
// Field attributes are inheritable through "Parent".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Navigation/Action.h"

namespace qel {

class UString;

namespace SDF {
class Obj;
}

namespace PDF {

class RefreshOptions;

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

    // Regenerates the appearance of each widget with the options, for a field that is not a
    // button (buttons are not redrawn here); RefreshWithDefaultOptions with default options
    // (PDF/PDFAcroFormsImpl.cpp).
    void RefreshWidgets(RefreshOptions& options) const;
    void RefreshWithDefaultOptions() const;
    // The "AS" of a check box or radio widget (this node) after its value, unless it is "Off",
    // names an appearance of "AP" "N", or the options' target lies in another document
    // (PDF/Annots/WidgetRefresh.cpp).
    void UpdateAppearanceState(const RefreshOptions& options) const;

    // Options of choice fields (PDF/FieldOptions.cpp). "Opt" entries are text strings (export
    // value and display text at once) or arrays [export value, display text].

    // The "Opt" array of the first node with "T" from this one up (not inherited), or none; an
    // "Opt" that is no array is reported as a warning and gives none. Raises the object
    // model's missing-key error for a node without "T" and without "Parent" on the way (also
    // for a loop of "Parent" links).
    SDF::Obj* GetOpt() const;
    // The export value of the pair whose display text is `display`; empty for a plain entry of
    // that text, for no match and without "Opt".
    UString GetExportValue(const UString& display) const;
    // The display text of the pair whose export value is `export_value`; the value itself for a
    // plain entry of that text, for no match and without "Opt".
    UString GetDisplayValue(const UString& export_value) const;
    // The index of the entry whose text (a plain entry) or display text (a pair) has the bytes
    // of the string `value`; -1 when there is none, `value` is no string or `opt` no array.
    static std::int32_t FindOptIndex(const SDF::Obj* value, const SDF::Obj* opt);
    // The display text of the string `value`: entry 1 of the first pair whose entry 0 has its
    // bytes, else (also after a plain entry with its bytes) its own text; empty for no string.
    static UString GetOptDisplayText(const SDF::Obj* value, const SDF::Obj* opt);

    // Values and button states (PDF/FieldValues.cpp).

    // The on state of a check box or radio widget: the first key in byte order of its "AP"
    // "N" dictionary that is not "Off" in any letter case and whose value is a stream; without
    // one, the first such key of any value (a state still to be drawn); "Yes" when there is
    // none.
    static std::string GetOnStateName(SDF::Obj* widget);
    // Puts the node's "AS" to `state` when that is its on state, else to "Off"; a node with
    // "Kids" loses its own "AS" and its kid dictionaries are set instead (a node met again is
    // passed over). Whether an "AS" changed.
    static bool SetAppearanceState(SDF::Obj* node, const char* state);
    // Renames the widget's on state to `name`: its "AS" becomes `name` when the field's value
    // as text is `name`, and the on-state key of "AP" "N" is renamed (its stream stays).
    static void RenameOnState(SDF::Obj* widget, const char* name);
    // The value as text by field type: the name of a button's value ("Off" for a value that is
    // no name), a text field's string or stream text, a choice's display texts (one per line);
    // empty for other types and for none.
    UString GetValueAsString(const SDF::Obj* value) const;
    // Whether `value` (none, the null object or an empty string: no value) equals the current
    // value; false for signature and unknown fields.
    bool IsValueUnchanged(const SDF::Obj* value) const;
    // Sets "V" (a copy of `value`; none erases it) on the first node with "T" from this one up,
    // erasing the "V" of the nodes below it; button values become names and, with
    // `update_button_state`, the widgets' "AS" follows; a choice field's "I" follows its
    // options. Applies the pending values first. Whether anything changed. Raises "UString
    // does not represent a name" for a button value that is no name, and the object model's
    // missing-key error for a node without "T" and "Parent" on the way.
    bool SetValue(const SDF::Obj* value, bool update_button_state);
    // Selects the options of the texts: "V" becomes an array of their strings and "I" the
    // ascending indices found. False (with "V" and "I" erased) without "Opt".
    bool SetChoiceSelection(const std::vector<UString>& texts);
    // Sets the document's pending values on the fields they name (button states unchanged) and
    // erases "XFA" from the form, once the pending values are taken; values naming no field
    // are dropped. Nothing when none is pending.
    void ApplyPendingValues() const;

private:
    SDF::Obj* mp_leaf_node = nullptr;
};

// Whether the name is "Off" in any letter case.
bool IsOffStateName(const char* name);

// The first node with its own "T" from `node` up through "Parent"; raises the object model's
// missing-key error for a node without "T" and without "Parent", and for a loop of "Parent"
// links. `on_node` runs for each node passed below it.
SDF::Obj* FindNamedNode(SDF::Obj* node, const std::function<void(SDF::Obj*)>& on_node = nullptr);

}  // namespace PDF
}  // namespace qel
