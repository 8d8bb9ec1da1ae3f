/*
 * Builds one JSON text describing a PDF form by running three writers in turn on one serializer:
 * fields, widgets, then calculation order. The field writer walks the form's field tree first and
 * the pages' widgets second, and a set of full names used by both walks keeps a field reached
 * twice from being written twice. Field and widget entries are each rehearsed in a scratch
 * serializer before they go to the real one, so an error raised in the rehearsal costs that entry
 * and a warning while the arrays stay balanced. The calculation order has no such guard, and an
 * error there leaves the builder.
 */
#include "JS/JsonPDFInfoExport.h"

#include <sstream>
#include <unordered_set>
#include <vector>

#include "Common/Exception.h"
#include "Common/JsonSerializer.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Navigation/Action.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "SDF/JSUtils.h"
#include "SDF/Name.h"
#include "SDF/NumberObjToText.h"
#include "SDF/Obj.h"
#include "SDF/ObjValueText.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace JS {
namespace {

constexpr const char* kFile = "JS/JsonPDFInfoExport";

// The flags the information reports, in the order it writes them.
struct FlagWord {
    PDF::Field::Flag flag;
    const char* word;
};

// A field flag without a row here is left out of the output silently.
constexpr FlagWord kFlagWords[] = {
    {PDF::Field::e_edit, "Edit"},
    {PDF::Field::e_pushbutton_flag, "PushButton"},
    {PDF::Field::e_radio_flag, "Radio"},
    {PDF::Field::e_combo, "Combo"},
    {PDF::Field::e_multiline, "Multiline"},
    {PDF::Field::e_read_only, "ReadOnly"},
    {PDF::Field::e_multiselect, "MultiSelect"},
};

// The script triggers, in the order of the "actions" members.
struct TriggerLetter {
    PDF::Action::TriggerEvent trigger;
    const char* letter;
};

// WriteFieldActions keeps its results in an array of four indexed like this table, so adding or
// removing a row needs the literal 4 changed there too.
constexpr TriggerLetter kTriggerLetters[] = {
    {PDF::Action::e_calculate, "C"},
    {PDF::Action::e_validate, "V"},
    {PDF::Action::e_keystroke, "K"},
    {PDF::Action::e_format, "F"},
};

std::string ExceptionText(const Common::Exception& e) {
    std::ostringstream text;
    text << e;
    return text.str();
}

// A present object that is not a free entry.
bool IsLive(const SDF::Obj* object) {
    return object != nullptr && !object->IsFree();
}

// The value must not be null; the callers test for that. Strings, numbers, names and booleans
// become text. Any other kind, such as the array of a list box with two selected items, gives an
// empty text, so the member is still written but holds nothing.
std::string FieldValueText(const SDF::Obj* value) {
    if (SDF::ObjIsString(value)) {
        return StringObjToText(value);
    }
    if (value->IsNumber()) {
        return NumberObjToText(value, 0);
    }
    if (SDF::ObjIsName(value)) {
        return NameObjToText(value);
    }
    if (value->IsBool()) {
        return value->GetBool() ? "true" : "false";
    }
    return std::string();
}

// Writes the scripts of an action and of those chained to it by "Next" into the array the caller
// has opened. Actions of other kinds write nothing, yet their "Next" is still followed, so a
// script behind them is found.
void WriteActionChain(JsonSerializer& out, SDF::Obj* action) {
    // Chains in a damaged document can loop. Each action is remembered by its address: for A, then
    // B, then A again, the third insert adds nothing and the loop ends after two actions.
    std::unordered_set<const SDF::Obj*> visited;
    while (action != nullptr && visited.insert(action).second) {
        if (SDF::ObjIsDict(action)) {
            const SDF::Obj* type = action->FindObj(SDF::Name("S"));
            if (IsLive(type) && SDF::ObjIsName(type) &&
                std::string(type->GetName()) == "JavaScript") {
                const std::string script =
                    ExtractJavaScriptText(action->FindObj(SDF::Name("JS"))).ConvertToUtf8();
                out.BeginObject("");
                out.PutCString("name", "JavaScript");
                out.PutString("javascript", script);
                out.EndObject();
            }
            SDF::Obj* next = action->FindObj(SDF::Name("Next"));
            // Only a dictionary continues the chain; an array under "Next" ends it.
            action = SDF::ObjIsDict(next) ? next : nullptr;
        } else {
            action = nullptr;
        }
    }
}

void WriteFieldActions(JsonSerializer& out, const PDF::Field& field) {
    SDF::Obj* actions[4];
    bool any = false;
    // All the lookups come first, so that a field without trigger actions gets no "actions" member
    // at all. A field with just a keystroke action gets one holding the single array "K", which
    // stays empty if the chain has no JavaScript in it.
    for (std::size_t i = 0; i < 4; ++i) {
        actions[i] = field.GetTriggerAction(kTriggerLetters[i].trigger);
        any = any || actions[i] != nullptr;
    }
    if (!any) {
        return;
    }
    out.BeginObject("actions");
    for (std::size_t i = 0; i < 4; ++i) {
        if (actions[i] != nullptr) {
            out.BeginArray(kTriggerLetters[i].letter);
            WriteActionChain(out, actions[i]);
            out.EndArray();
        }
    }
    out.EndObject();
}

void WriteOptions(JsonSerializer& out, const SDF::Obj* opt) {
    out.BeginArray("options");
    for (std::uint32_t i = 0; i < opt->Size(); ++i) {
        const SDF::Obj* entry = opt->GetAt(i);
        const SDF::Obj* value = nullptr;
        // An option is a plain string or a pair, and of a pair only the first element is taken:
        // ["1", "One"] gives {"value": "1"}. Entries of any other shape are dropped, so positions
        // in the output can differ from those in the source array.
        if (SDF::ObjIsString(entry)) {
            value = entry;
        } else if (SDF::ObjIsArray(entry) && entry->Size() == 2) {
            value = entry->GetAt(0);
        } else {
            continue;
        }
        out.BeginObject("");
        out.PutString("value", StringObjToText(value));
        out.EndObject();
    }
    out.EndArray();
}

void WriteFieldEntry(WrittenFieldNames& written, JsonSerializer& out, const PDF::Field& field,
                     const std::string& name) {
    // The name goes in before anything that may raise, so a field that fails in the rehearsal is
    // not tried again when a widget leads to it. The callers look the name up before
    // WriteWholeEntry, so finding it already present does not stop the second run.
    written.insert(name);
    out.BeginObject("");
    out.PutString("name", name);
    if (const SDF::Obj* value = field.GetValue()) {
        out.PutString("value", FieldValueText(value));
    }
    if (const SDF::Obj* value = field.GetDefaultValue()) {
        out.PutString("defaultValue", FieldValueText(value));
    }
    SDF::Obj* holder = field.GetSDFObj();
    // The type may sit on a parent, hence the inheritable lookup. Without a live name there, both
    // "type" and "options" are left out.
    const SDF::Obj* type = PDF::FindInheritableAttribute(holder, "FT");
    if (IsLive(type) && SDF::ObjIsName(type)) {
        out.PutString("type", NameObjToText(type));
        const SDF::Obj* opt = field.GetOpt();
        if (SDF::ObjIsArray(opt)) {
            WriteOptions(out, opt);
        }
    }
    // Written even when no flag is set, as an empty array.
    out.BeginArray("flags");
    for (const FlagWord& flag : kFlagWords) {
        if (field.GetFlag(flag.flag)) {
            out.PutCString("", flag.word);
        }
    }
    out.EndArray();
    WriteFieldActions(out, field);
    out.EndObject();
}

// Calls `visit` for every valid widget of the pages' "Annots" arrays, in page order.
template <typename Visit>
void ForEachPageWidget(SDF::SDFDoc& doc, Visit visit) {
    const PDF::PageIterator end = PDF::PageEnd(doc);
    for (PDF::PageIterator page = PDF::PageBegin(doc); !page.Equals(end); page.Next()) {
        SDF::Obj* page_dict = page.Current().GetSDFObj();
        SDF::Obj* annots = page_dict != nullptr ? page_dict->FindObj(SDF::Name("Annots")) : nullptr;
        if (!SDF::ObjIsArray(annots)) {
            continue;
        }
        for (std::uint32_t i = 0; i < annots->Size(); ++i) {
            // Making and testing the widget lies outside the visitor's own try, as does the page
            // walk. What raises here is not turned into a warning but passes to the caller and
            // ends the walk.
            const PDF::Annots::Widget widget(annots->GetAt(i));
            if (widget.IsValid() && widget.GetType() == PDF::Annot::e_widget) {
                visit(widget);
            }
        }
    }
}

void WriteWidgetEntry(JsonSerializer& out, const PDF::Annots::Widget& widget) {
    const PDF::Field field = widget.GetField();
    const PDF::Field::Type type = field.GetType();
    // Returns before anything is written, so widgets of other kinds leave no empty object in the
    // array.
    if (type != PDF::Field::e_check_box && type != PDF::Field::e_radio_button) {
        return;
    }
    out.BeginObject("");
    out.PutString("fieldName", field.GetFullyQualifiedName().ConvertToUtf8());
    std::vector<std::string> states;
    widget.GetAppearanceStateList(states, PDF::Annot::e_normal);
    widget.GetAppearanceStateList(states, PDF::Annot::e_rollover);
    widget.GetAppearanceStateList(states, PDF::Annot::e_down);
    // The states become member names with empty objects as their values, for example {"Yes": {},
    // "Off": {}}.
    out.BeginObject("appearances");
    for (const std::string& state : states) {
        if (!state.empty()) {
            out.BeginObject(state);
            out.EndObject();
        }
    }
    out.EndObject();
    out.EndObject();
}

// Writes one entry only when the whole of it can be written: `write` runs first into a scratch
// text and then into `out`, so an entry that fails part-way (a damaged field or widget) leaves no
// open object or array behind in `out`.
template <typename Write>
void WriteWholeEntry(JsonSerializer& out, Write write) {
    {
        // The callback runs twice, so whatever it does besides writing must bear repeating, as the
        // set insertion in WriteFieldEntry does. An error raised here leaves `out` untouched, and
        // the scratch text is gone before the real write begins.
        JsonSerializer scratch(false, false, false);
        write(scratch);
    }
    write(out);
}

}  // namespace

void WriteFields(WrittenFieldNames& written, JsonSerializer& out, SDF::SDFDoc& doc) {
    out.BeginArray("fields");
    for (PDF::FieldTreeIterator node = PDF::FieldTreeIterator::Begin(doc); !node.IsEnd();
         node.Next()) {
        // Declared outside the try so that the warning can quote it; it is still empty if the
        // error came before the name was worked out.
        std::string name;
        try {
            // A node of the tree can be a mere widget of a field. Going up to the named ancestor
            // makes the three buttons of one radio group yield the same field, which only the
            // first visit writes.
            const PDF::Field field = node.Current().GetNamedAncestor();
            if (!field.IsValid()) {
                continue;
            }
            name = field.GetFullyQualifiedName().ConvertToUtf8();
            if (written.count(name) == 0) {
                WriteWholeEntry(out, [&](JsonSerializer& target) {
                    WriteFieldEntry(written, target, field, name);
                });
            }
        } catch (const Common::Exception& e) {
            const std::string message =
                "Error processing field: \"" + name + "\"; " + ExceptionText(e);
            Common::ReportWarning("false", 0, kFile, "WriteFields", message.c_str());
        }
    }
    // Picks up fields that are shown on a page but not linked in the form's tree. This walk must
    // come second for the tree's order to win.
    ForEachPageWidget(doc, [&](const PDF::Annots::Widget& widget) {
        try {
            const PDF::Field field = widget.GetField();
            const std::string name = field.GetFullyQualifiedName().ConvertToUtf8();
            if (written.count(name) == 0) {
                WriteWholeEntry(out, [&](JsonSerializer& target) {
                    WriteFieldEntry(written, target, field, name);
                });
            }
        } catch (const Common::Exception& e) {
            const std::string message = "Error encountered processing widget: " + ExceptionText(e);
            Common::ReportWarning("false", 0, kFile, "WriteFields", message.c_str());
        }
    });
    out.EndArray();
}

void WriteWidgets(WrittenFieldNames&, JsonSerializer& out, SDF::SDFDoc& doc) {
    out.BeginArray("widgets");
    // Entries are not merged by name: a radio group with three buttons on the pages gives three
    // entries with the same "fieldName".
    ForEachPageWidget(doc, [&](const PDF::Annots::Widget& widget) {
        try {
            WriteWholeEntry(out, [&](JsonSerializer& target) { WriteWidgetEntry(target, widget); });
        } catch (const Common::Exception& e) {
            const std::string message = "Error encountered processing widget: " + ExceptionText(e);
            Common::ReportWarning("false", 0, kFile, "WriteWidgets", message.c_str());
        }
    });
    out.EndArray();
}

void WriteCalculationOrder(WrittenFieldNames&, JsonSerializer& out, SDF::SDFDoc& doc) {
    out.BeginArray("calculationOrder");
    SDF::Obj* form = PDF::PDFDoc::GetAcroForm(doc);
    SDF::Obj* order = SDF::ObjIsDict(form) ? form->FindObj(SDF::Name("CO")) : nullptr;
    if (SDF::ObjIsArray(order)) {
        for (std::uint32_t i = 0; i < order->Size(); ++i) {
            SDF::Obj* entry = order->GetAt(i);
            // A Field is made only from a live dictionary with a field type, its own or an
            // inherited one. Other entries are skipped and the rest keep their order, which is
            // what the member is there to convey.
            if (IsLive(entry) && SDF::ObjIsDict(entry) && PDF::Field::FindInheritableFT(entry)) {
                out.PutString("", PDF::Field(entry).GetFullyQualifiedName().ConvertToUtf8());
            }
        }
    }
    out.EndArray();
}

std::string BuildDocumentInfo(SDF::SDFDoc& doc) {
    JsonSerializer out(true, false, true);
    WrittenFieldNames written;
    WriteFields(written, out, doc);
    WriteWidgets(written, out, doc);
    WriteCalculationOrder(written, out, doc);
    // Copied by length while the serializer still exists, so the result does not depend on `out`
    // after the return.
    const StringRef text = out.GetText();
    return std::string(text.Data(), text.Length());
}

}  // namespace JS
}  // namespace qel
