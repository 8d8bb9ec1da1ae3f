// The appearance dictionary of an annotation: the streams of each kind and state, the current
// state, the list of states, form XObjects made from streams and a widget's default appearance.
#include <cstring>
#include <unordered_set>

#include "Common/Exception.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Forms/Field.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/PendingFieldValues.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Reads and writes the streams under an annotation's /AP, where an entry per kind holds either one
// stream or a dictionary of streams keyed by state name. Reading without a state resolves the
// shown state first: a value in the document's table of field values can override /AS for a check
// box, so the stream returned can differ from the one /AS names. Writing goes straight to /AP and
// leaves /AS as it is. Lookups hand out pointers into the document's objects, not copies.
const char* KindKey(Annot::AppearanceKind kind) {
    return kind == Annot::e_normal ? "N" : kind == Annot::e_rollover ? "R" : "D";
}

// The current state: the name in /AS, or none.
const char* CurrentState(SDF::Obj* annot) {
    SDF::Obj* state = annot->FindObj(SDF::Name("AS"));
    return state == nullptr ? nullptr : state->GetName();
}

// The state the appearance shows: for a check box whose field has a value in the document's
// table of field values, its on state when the value names it and "Off" otherwise; else /AS. A
// widget whose field entries cannot be read shows /AS.
const char* ShownState(SDF::Obj* annot) {
    SDF::SDFDoc* doc = annot->GetDoc();
    // An empty table can override nothing, so this common case goes to /AS before a field handle
    // is built.
    if (doc == nullptr || doc->GetPendingFieldValues().empty()) {
        return CurrentState(annot);
    }
    try {
        if (Annot(annot).GetType() != Annot::e_widget || !Field::FindInheritableFT(annot)) {
            return CurrentState(annot);
        }
        const Field field(annot);
        const SDF::Obj* value =
            field.GetType() == Field::e_check_box ? field.GetPendingValue() : nullptr;
        if (value == nullptr) {
            return CurrentState(annot);
        }
        const std::string on_state = Field::GetOnStateName(annot);
        // Names and strings compare alike, byte for byte: with the on state "On", both /On and
        // (On) match. A value of another type leaves the text empty.
        std::string text;
        if (value->IsName()) {
            text = value->GetName();
        } else if (value->IsString()) {
            text.assign(reinterpret_cast<const char*>(value->GetBuffer()), value->Size());
        }
        if (text != on_state) {
            return "Off";
        }
        // The matching key's own name is returned because on_state is a local string, and a
        // pointer into it would dangle after the return.
        SDF::Obj* normal = annot->FindObjWithPath("AP/N");
        if (SDF::ObjIsDict(normal)) {
            for (SDF::DictIterator pos = normal->DictBegin(); pos.HasNext(); pos.Next()) {
                if (on_state == pos.Key()->GetName()) {
                    return pos.Key()->GetName();
                }
            }
        }
        // Reached when the value names the on state but /AP /N is no dictionary or has no such
        // key.
        return "Yes";
    } catch (const Common::Exception&) {
        return CurrentState(annot);
    }
}

}  // namespace

SDF::Obj* Annot::GetAppearance(AppearanceKind kind, const char* state) const {
    CheckValid("GetAppearance");
    SDF::Obj* ap = mp_obj->FindObj(SDF::Name("AP"));
    if (ap == nullptr) {
        return nullptr;
    }
    SDF::Obj* entry = ap->FindObj(SDF::Name(KindKey(kind)));
    if (entry == nullptr) {
        return nullptr;
    }
    // A stream also counts as a dictionary here, hence the second test. A single appearance has no
    // states, so asking for one by name gives null.
    if (!entry->IsDict() || entry->IsStream()) {
        return state == nullptr ? entry : nullptr;
    }
    if (state != nullptr) {
        return entry->FindObj(SDF::Name(state));
    }
    // A shown state without an entry gives null. The first entry is the fallback only when there
    // is no state name at all.
    if (const char* current = ShownState(mp_obj)) {
        return entry->FindObj(SDF::Name(current));
    }
    SDF::DictIterator first = entry->DictBegin();
    return first.HasNext() ? first.Value() : nullptr;
}

void Annot::SetAppearance(SDF::Obj* stream, AppearanceKind kind, const char* state) const {
    CheckValid("SetAppearance");
    SDF::Obj* ap = mp_obj->FindObj(SDF::Name("AP"));
    if (ap == nullptr) {
        ap = mp_obj->PutDict("AP");
    }
    const char* key = KindKey(kind);
    SDF::Obj* entry = ap->FindObj(SDF::Name(key));
    // The new dictionary gives a named state somewhere to go: state "On" without /N yields /N <<
    // /On stream >>. Without a state, the last line replaces it with the stream itself.
    if (entry == nullptr) {
        entry = ap->PutDict(key);
    }
    if (state != nullptr && entry->IsDict() && !entry->IsStream()) {
        entry->Put(SDF::Name(state), stream);
        return;
    }
    // Replaces the whole entry, including a dictionary of states when no state was given.
    ap->Put(SDF::Name(key), stream);
}

// Reads /AS alone, so a pending field value that changes what GetAppearance picks does not show
// here.
const char* Annot::GetActiveAppearanceState() const {
    CheckValid("GetActiveAppearanceState");
    return CurrentState(mp_obj);
}

// Names are appended; whatever the vector already holds stays.
void Annot::GetAppearanceStateList(std::vector<std::string>& states, AppearanceKind kind) const {
    CheckValid("GetAppearanceStateList");
    SDF::Obj* ap = mp_obj->FindObj(SDF::Name("AP"));
    SDF::Obj* entry = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name(KindKey(kind))) : nullptr;
    if (!SDF::ObjIsDict(entry) || entry->IsStream()) {
        return;
    }
    for (SDF::DictIterator pos = entry->DictBegin(); pos.HasNext(); pos.Next()) {
        const char* name = pos.Key()->GetName();
        // "Off" counts in any letter case even without a stream, as an off state may draw nothing.
        // << /Yes stream /Off << >> /X 5 >> gives "Yes" and "Off".
        if (SDF::ObjIsStream(pos.Value()) || strcasecmp(name, "Off") == 0) {
            states.emplace_back(name);
        }
    }
}

// Marks the stream in place as a form XObject and returns the same pointer. The box's corners are
// passed on in the order given.
SDF::Obj* Annot::AddDefaultApp(SDF::Obj* stream, const Rect& box) {
    if (stream == nullptr) {
        throw Common::FormatException("appini", 0, "PDF/Annot", "AddDefaultApp",
                                      " Annot::AddDefaultApp(): argument is a 0 pointer.");
    }
    stream->PutName("Subtype", "Form");
    stream->PutNumber("FormType", 1);
    stream->PutName("Type", "XObject");
    stream->PutRect("BBox", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    return stream;
}

namespace Annots {

UString Widget::GetDefaultAppearance() const {
    CheckValid("GetDefaultAppearance");
    SDF::Obj* node = GetField().GetSDFObj();
    SDF::Obj* da = FindInheritableAttribute(node, "DA");
    // The form is consulted only when the field chain has no /DA. One found there that is no
    // string ends at the built-in default instead.
    if (da == nullptr) {
        SDF::SDFDoc* doc = mp_obj->GetDoc();
        SDF::Obj* trailer = doc != nullptr ? doc->GetTrailer() : nullptr;
        SDF::Obj* root = trailer != nullptr ? trailer->FindObj(SDF::Name("Root")) : nullptr;
        SDF::Obj* form = SDF::ObjIsDict(root) ? root->FindObj(SDF::Name("AcroForm")) : nullptr;
        da = SDF::ObjIsDict(form) ? form->FindObj(SDF::Name("DA")) : nullptr;
    }
    if (SDF::ObjIsString(da)) {
        UString text;
        da->GetAsPDFText(text);
        return text;
    }
    // In a default appearance, font size 0 asks for automatic sizing, and "0 g" is black.
    return UString(StringRef("/Helv 0 Tf 0 g "));
}

}  // namespace Annots

}  // namespace PDF
}  // namespace qel
