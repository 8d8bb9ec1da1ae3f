// What a field holds: its value as an object and as text, the change test, setting a value
// with the button states and choice selections that follow it, the on states of check boxes
// and radio buttons, and the pending values of XFA data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/StdStringStream.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"
#include "SDF/SignatureManager.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

// Values within this of each other are the same value.
constexpr double kValueTolerance = 0.006;
// Bytes of a text value's stream read at a time.
constexpr std::uint32_t kStreamStep = 1024;

[[noreturn]] void RaiseMissingParent() {
    throw Common::FormatException("false", 107, "SDF/Dict", "Get",
                                  "The dictionary does not contain required key: %s", "Parent");
}

bool IsEmptyString(const SDF::Obj* obj) {
    return obj != nullptr && obj->IsString() && obj->Size() == 0;
}

bool IsNoValue(const SDF::Obj* obj) {
    return obj == nullptr || obj->IsNull() || IsEmptyString(obj);
}

UString TextOf(const SDF::Obj* obj) {
    UString text;
    obj->GetAsPDFText(text);
    return text;
}

// The decoded bytes of a stream taken as a PDF text string.
UString StreamText(const SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char step[kStreamStep];
    while (const std::uint32_t n = reader.Read(step, kStreamStep)) {
        bytes.append(step, n);
    }
    const SDF::Str text{StringRef(bytes)};
    return TextOf(&text);
}

}  // namespace

bool IsOffStateName(const char* name) {
    return name != nullptr && std::strlen(name) == 3 && (name[0] == 'O' || name[0] == 'o') &&
           (name[1] == 'F' || name[1] == 'f') && (name[2] == 'F' || name[2] == 'f');
}

SDF::Obj* FindNamedNode(SDF::Obj* node, const std::function<void(SDF::Obj*)>& on_node) {
    const SDF::Name t_key("T");
    const SDF::Name parent_key("Parent");
    std::unordered_set<const SDF::Obj*> visited;
    while (node->FindObj(t_key) == nullptr) {
        if (on_node) {
            on_node(node);
        }
        visited.insert(node);
        SDF::Obj* parent = node->Get(parent_key).Value();
        if (visited.count(parent) != 0) {
            RaiseMissingParent();
        }
        node = parent;
    }
    return node;
}

std::string Field::GetOnStateName(SDF::Obj* widget) {
    const SDF::Obj* ap = widget != nullptr ? widget->FindObj(SDF::Name("AP")) : nullptr;
    const SDF::Obj* normal = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name("N")) : nullptr;
    if (!SDF::ObjIsDict(normal) || SDF::ObjIsStream(normal)) {
        return "Yes";
    }
    // A state whose appearance is still to be drawn (an empty dictionary, as pdflatex writes
    // them) names the on state when no state has a stream.
    std::vector<std::string> states;
    std::vector<std::string> undrawn;
    for (SDF::DictIterator it = normal->DictBegin(); it.HasNext(); it.Next()) {
        const char* key = it.Key()->GetName();
        if (IsOffStateName(key)) {
            continue;
        }
        (SDF::ObjIsStream(it.Value()) ? states : undrawn).emplace_back(key);
    }
    if (states.empty()) {
        states = std::move(undrawn);
    }
    return states.empty() ? "Yes" : *std::min_element(states.begin(), states.end());
}

bool Field::SetAppearanceState(SDF::Obj* node, const char* state) {
    std::unordered_set<const SDF::Obj*> visited;
    const SDF::Name as_key("AS");
    const std::function<bool(SDF::Obj*)> set = [&](SDF::Obj* current) {
        if (!visited.insert(current).second) {
            return false;
        }
        const SDF::Obj* kids = current->FindObj(SDF::Name("Kids"));
        if (SDF::ObjIsArray(kids)) {
            current->Erase(as_key);
            bool changed = false;
            for (std::uint32_t i = 0; i < kids->Size(); ++i) {
                SDF::Obj* kid = kids->GetAt(i);
                if (SDF::ObjIsDict(kid) && set(kid)) {
                    changed = true;
                }
            }
            return changed;
        }
        const SDF::Obj* as = current->FindObj(as_key);
        const char* current_state = as != nullptr && as->IsName() ? as->GetName() : nullptr;
        if (GetOnStateName(current) == state) {
            if (current_state != nullptr && std::strcmp(current_state, state) == 0) {
                return false;
            }
            current->PutName("AS", state);
            return true;
        }
        if (current_state != nullptr && std::strcmp(current_state, "Off") == 0) {
            return false;
        }
        current->PutName("AS", "Off");
        return true;
    };
    return set(node);
}

void Field::RenameOnState(SDF::Obj* widget, const char* name) {
    const std::string on_state = GetOnStateName(widget);
    const Field field(widget);
    const UString text = field.GetValueAsString(field.GetValue());
    if (!text.IsEmpty() && text.IsEqual(UString(StringRef(name)))) {
        widget->PutName("AS", name);
    }
    SDF::Obj* ap = widget->FindObj(SDF::Name("AP"));
    SDF::Obj* normal = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name("N")) : nullptr;
    if (SDF::ObjIsDict(normal) && !SDF::ObjIsStream(normal) && normal->HasKey(on_state)) {
        normal->Rename(StringRef(on_state), StringRef(name));
    }
}

UString Field::GetValueAsString(const SDF::Obj* value) const {
    if (value == nullptr) {
        return UString();
    }
    switch (GetType()) {
        case e_check_box:
        case e_radio_button:
            return value->IsName() ? UString(StringRef(value->GetName()))
                                   : UString(StringRef("Off"));
        case e_text:
            if (value->IsString()) {
                return TextOf(value);
            }
            return value->IsStream() ? StreamText(value) : UString();
        case e_choice: {
            if (value->IsString()) {
                return GetOptDisplayText(value, GetOpt());
            }
            if (!value->IsArray()) {
                return UString();
            }
            const SDF::Obj* opt = GetOpt();
            UString text;
            for (std::uint32_t i = 0; i < value->Size(); ++i) {
                if (i != 0) {
                    text.PushBack('\n');
                }
                text.Append(GetOptDisplayText(value->GetAt(i), opt));
            }
            return text;
        }
        default:
            return UString();
    }
}

bool Field::IsValueUnchanged(const SDF::Obj* value) const {
    const Type type = GetType();
    if (type == e_signature || type == e_unknown) {
        return false;
    }
    const SDF::Obj* current = GetValue();
    if (IsNoValue(value)) {
        return current == nullptr || current->IsNull() || IsEmptyString(current);
    }
    if (current == nullptr) {
        return false;
    }
    SDF::ObjCompareOptions options(kValueTolerance);
    if (value->IsEqualDeep(current, true, options)) {
        return true;
    }
    if ((type == e_text || type == e_choice) && value->IsString() && current->IsString()) {
        return TextOf(value).IsEqual(TextOf(current));
    }
    return false;
}

bool Field::SetValue(const SDF::Obj* value, bool update_button_state) {
    const Type type = GetType();
    ApplyPendingValues();
    const SDF::Name v_key("V");
    // A signature that is to be made into a value the field loses is not made.
    const auto cancel_signing_of = [&](const SDF::Obj* holder) {
        if (type == e_signature && holder->GetDoc() != nullptr) {
            SDF::GetSignatureManager(*holder->GetDoc()).CancelPendingFor(holder->FindObj(v_key));
        }
    };
    SDF::Obj* node = FindNamedNode(mp_leaf_node, [&](SDF::Obj* below) {
        cancel_signing_of(below);
        below->Erase(v_key);
    });
    const bool unchanged = IsValueUnchanged(value);
    const bool button = type == e_check_box || type == e_radio_button;
    if (value == nullptr) {
        cancel_signing_of(node);
        node->Erase(v_key);
        const bool changed_state = button && update_button_state && SetAppearanceState(node, "Off");
        return changed_state || !unchanged;
    }
    std::unique_ptr<SDF::Obj> converted;
    if (button && value->IsString()) {
        StdStringStream name;
        converted = std::make_unique<SDF::Name>(TextOf(value).ConvertToName(name));
        value = converted.get();
    }
    bool changed_state = false;
    if (button && update_button_state && value->IsName()) {
        changed_state = SetAppearanceState(node, value->GetName());
    }
    if (unchanged) {
        return changed_state;
    }
    if (type == e_choice) {
        const Field actual = GetActualField();
        SDF::Obj* holder = actual.IsEmpty() ? mp_leaf_node : actual.GetSDFObj();
        const SDF::Name i_key("I");
        holder->Erase(i_key);
        const SDF::Obj* opt = GetOpt();
        if (opt != nullptr && value->IsString()) {
            const std::int32_t index = FindOptIndex(value, opt);
            if (index >= 0) {
                holder->PutArray("I")->PushBackNumber(index);
            }
        } else if (opt != nullptr && value->IsArray()) {
            std::set<std::int32_t> indices;
            for (std::uint32_t i = 0; i < value->Size(); ++i) {
                const std::int32_t index = FindOptIndex(value->GetAt(i), opt);
                if (index >= 0) {
                    indices.insert(index);
                }
            }
            SDF::Obj* selected = holder->PutArray("I");
            for (const std::int32_t index : indices) {
                selected->PushBackNumber(index);
            }
        }
    }
    if (value->IsDict()) {
        const SDF::Obj* value_type = value->FindObj(SDF::Name("Type"));
        if (!(SDF::ObjIsName(value_type) && std::strncmp(value_type->GetName(), "Sig", 3) == 0)) {
            cancel_signing_of(node);
        }
    }
    node->PutCopy("V", *value);
    return true;
}

bool Field::SetChoiceSelection(const std::vector<UString>& texts) {
    ApplyPendingValues();
    const Field actual = GetActualField();
    SDF::Obj* holder = actual.IsEmpty() ? mp_leaf_node : actual.GetSDFObj();
    holder->Erase(SDF::Name("I"));
    holder->Erase(SDF::Name("V"));
    const SDF::Obj* opt = GetOpt();
    if (opt == nullptr) {
        return false;
    }
    SDF::Obj* selected = holder->PutArray("I");
    SDF::Obj* values = holder->PutArray("V");
    std::set<std::int32_t> indices;
    for (const UString& text : texts) {
        const SDF::Str string(text);
        const std::int32_t index = FindOptIndex(&string, opt);
        if (index >= 0) {
            indices.insert(index);
        }
        const std::string utf8 = text.ConvertToUtf8();
        values->PushBackString(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                               static_cast<std::uint32_t>(utf8.size()));
    }
    for (const std::int32_t index : indices) {
        selected->PushBackNumber(index);
    }
    return true;
}

void Field::ApplyPendingValues() const {
    SDF::SDFDoc* doc = mp_leaf_node != nullptr ? mp_leaf_node->GetDoc() : nullptr;
    if (doc == nullptr || doc->GetPendingFieldValues().empty()) {
        return;
    }
    SDF::PendingFieldValues pending = std::move(doc->GetPendingFieldValues());
    doc->GetPendingFieldValues().clear();
    for (const auto& [name, value] : pending) {
        FieldTreeIterator found = FindFieldByFullName(*doc, name);
        if (!found.IsEnd()) {
            Field field = found.Current();
            field.SetValue(value.get(), false);
        }
    }
    if (SDF::Obj* form = PDFDoc::GetAcroForm(*doc)) {
        form->Erase(SDF::Name("XFA"));
    }
}

}  // namespace PDF
}  // namespace qel
