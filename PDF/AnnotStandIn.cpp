#include "PDF/AnnotStandIn.h"

#include <cstring>

#include "Common/Exception.h"
#include "Common/StdStringStream.h"
#include "Common/Warning.h"
#include "Common/WorkerVarJson.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"

namespace qel {
namespace PDF {

bool Annot::IsValid() const {
    return SDF::ObjIsDict(mp_annot);
}

Rect Annot::GetPlacementRect(const Annot& annot, const Page&) {
    return annot.IsValid() ? annot.GetRect() : Rect();
}

namespace {

// The standard "Subtype" names in the order of their types.
constexpr const char* kSubtypeNames[] = {
    "Text",    "Link",     "FreeText",   "Line",        "Square",         "Circle",
    "Polygon", "PolyLine", "Highlight",  "Underline",   "Squiggly",       "StrikeOut",
    "Stamp",   "Caret",    "Ink",        "Popup",       "FileAttachment", "Sound",
    "Movie",   "Widget",   "Screen",     "PrinterMark", "TrapNet",        "Watermark",
    "3D",      "Redact",   "Projection", "RichMedia",
};

}  // namespace

Annot::Type Annot::GetType() const {
    if (!IsValid()) {
        throw Common::FormatException("IsValid()", 0, "PDF/Annot", "GetType",
                                      "Operation on invalid object");
    }
    SDF::Obj* subtype = mp_annot->FindObj(SDF::Name("Subtype"));
    if (!SDF::ObjIsName(subtype)) {
        return e_Unknown;
    }
    const char* name = subtype->GetName();
    for (std::int32_t type = 0; type < e_Unknown; ++type) {
        if (std::strcmp(name, kSubtypeNames[type]) == 0) {
            return static_cast<Type>(type);
        }
    }
    return e_Unknown;
}

SDF::Obj* Annot::GetOptionalContent() const {
    return mp_annot->FindObj(SDF::Name("OC"));
}

namespace {

const char* KindKey(Annot::AppearanceKind kind) {
    return kind == Annot::e_rollover ? "R" : kind == Annot::e_down ? "D" : "N";
}

}  // namespace

SDF::Obj* Annot::GetAppearance(AppearanceKind kind, const char* state) const {
    if (!IsValid()) {
        return nullptr;
    }
    SDF::Obj* ap = mp_annot->FindObj(SDF::Name("AP"));
    SDF::Obj* entry = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name(KindKey(kind))) : nullptr;
    if (SDF::ObjIsStream(entry) || !SDF::ObjIsDict(entry)) {
        return SDF::ObjIsStream(entry) ? entry : nullptr;
    }
    if (state == nullptr) {
        SDF::Obj* current = mp_annot->FindObj(SDF::Name("AS"));
        if (!SDF::ObjIsName(current)) {
            return nullptr;
        }
        state = current->GetName();
    }
    SDF::Obj* stream = entry->FindObj(SDF::Name(state));
    return SDF::ObjIsStream(stream) ? stream : nullptr;
}

void Annot::SetAppearanceForState(SDF::Obj* stream, AppearanceKind kind, const char* state) const {
    if (!IsValid()) {
        throw Common::FormatException("IsValid()", 0, "PDF/Annot", "SetAppearanceForState",
                                      "Operation on invalid object");
    }
    SDF::Obj* ap = mp_annot->FindObj(SDF::Name("AP"));
    if (!SDF::ObjIsDict(ap)) {
        ap = mp_annot->PutDict("AP");
    }
    if (state == nullptr) {
        ap->Put(SDF::Name(KindKey(kind)), stream);
        return;
    }
    SDF::Obj* states = ap->FindObj(SDF::Name(KindKey(kind)));
    if (!SDF::ObjIsDict(states) || SDF::ObjIsStream(states)) {
        states = ap->PutDict(KindKey(kind));
    }
    states->Put(SDF::Name(state), stream);
}

void Annot::AddDefaultApp(SDF::Obj* stream, double x1, double y1, double x2, double y2) {
    stream->PutName("Type", "XObject");
    stream->PutName("Subtype", "Form");
    stream->PutRect("BBox", x1, y1, x2, y2);
}

Rect Annot::GetRect() const {
    Rect rect;
    SDF::Obj* const array = mp_annot->FindObj(SDF::Name("Rect"));
    if (SDF::ObjIsArray(array) && array->Size() >= 4) {
        double values[4] = {0, 0, 0, 0};
        for (std::uint32_t i = 0; i < 4; ++i) {
            const SDF::Obj* const value = array->GetAt(i);
            values[i] = SDF::ObjIsNumber(value) ? value->GetNumber() : 0;
        }
        rect.Set(values[0], values[1], values[2], values[3]);
    }
    rect.Normalize();
    return rect;
}

namespace {

constexpr const char* kCustomDataKey = "QelCustomData";

// The custom data as a JSON tree; an empty value when there is none or it is no string.
WorkerVar ReadCustomData(SDF::Obj* annot) {
    SDF::Obj* data = annot->FindObj(SDF::Name(kCustomDataKey));
    if (!SDF::ObjIsString(data)) {
        return WorkerVar();
    }
    UString text;
    data->GetAsPDFText(text);
    const std::string utf8 = text.ConvertToUtf8();
    return ParseJsonToWorkerVar(StringRef(utf8.data(), static_cast<std::uint32_t>(utf8.size())));
}

}  // namespace

UString Annot::GetCustomData(const UString& key) const {
    if (!IsValid()) {
        throw Common::FormatException("this->IsValid()", 0, "PDF/Annot", "GetCustomData",
                                      "Operation on invalid object");
    }
    const WorkerVar data = ReadCustomData(mp_annot);
    const std::string name = key.ConvertToUtf8();
    const WorkerVar value =
        data.DictGetByName(StringRef(name.data(), static_cast<std::uint32_t>(name.size())));
    if (value.GetKind() != WorkerVar::e_string) {
        return UString();
    }
    return UString(value.GetStringRef());
}

void Annot::DeleteCustomData(const UString& key) const {
    if (!IsValid()) {
        return;
    }
    WorkerVar data = ReadCustomData(mp_annot);
    if (data.AsDict() == nullptr) {
        return;
    }
    const std::string name = key.ConvertToUtf8();
    data.DictEraseByName(StringRef(name.data(), static_cast<std::uint32_t>(name.size())));
    if (data.DictSize() == 0) {
        mp_annot->Erase(SDF::Name(kCustomDataKey));
        return;
    }
    StdStringStream stream;
    const StringRef json = WriteJsonCompact(data, stream);
    mp_annot->PutText(kCustomDataKey, UString(json));
}

namespace Annots {

SDF::Obj* Widget::GetField() const {
    SDF::Obj* widget = GetSDFObj();
    if (widget->HasKey("T") || widget->HasKey("FT")) {
        return widget;
    }
    SDF::Obj* parent = widget->FindObj(SDF::Name("Parent"));
    return SDF::ObjIsDict(parent) ? parent : widget;
}

}  // namespace Annots

namespace {

// The entries a difference score passes over: where the annotation stands in its document,
// its appearance, the custom data (whose structure identifier the merge takes out), and what
// the record carries for the merge alone.
bool IsPassedOverByScore(const char* key) {
    for (const char* passed : {"P", "Parent", "Popup", "StructParent", "AP", "QelCustomData",
                               "Page", "Aprefs", "imagedata"}) {
        if (std::strcmp(key, passed) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t AnnotComparisonContext::GetDifferenceScore(SDF::Obj* doc_annot,
                                                        SDF::Obj* record) const {
    if (!SDF::ObjIsDict(doc_annot) || !SDF::ObjIsDict(record)) {
        return 0;
    }
    // An entry whose value counts as absent (null, a reference to a free object) is absent.
    std::int32_t score = 0;
    for (SDF::DictIterator pos = doc_annot->DictBegin(); pos.HasNext(); pos.Next()) {
        const SDF::Name& key = *pos.Key();
        SDF::Obj* value = doc_annot->FindObj(key);
        if (value == nullptr || IsPassedOverByScore(key.GetName())) {
            continue;
        }
        SDF::Obj* other = record->FindObj(key);
        SDF::ObjCompareOptions options(m_tolerance);
        if (other == nullptr || !value->IsEqualDeep(other, true, options)) {
            ++score;
        }
    }
    for (SDF::DictIterator pos = record->DictBegin(); pos.HasNext(); pos.Next()) {
        const SDF::Name& key = *pos.Key();
        if (!IsPassedOverByScore(key.GetName()) && record->FindObj(key) != nullptr &&
            doc_annot->FindObj(key) == nullptr) {
            ++score;
        }
    }
    return score;
}

void IMPL_QEL_FDFDocPutAP(SDF::SDFDoc&, SDF::Obj* annot) {
    if (!SDF::ObjIsDict(annot) || !annot->HasKey("imagedata")) {
        return;
    }
    annot->Erase(SDF::Name("imagedata"));
    if (annot->FindObj(SDF::Name("AP")) != nullptr) {
        return;
    }
    Common::ReportWarning("false", 0, "PDF/Annot", "IMPL_QEL_FDFDocPutAP",
                          "Image data of XFDF cannot be turned into an appearance");
}

}  // namespace PDF
}  // namespace qel
