// Entries of the annotation handle beyond the basic ones: the border style of /BS and /Border,
// the modification date with its version counter, the custom data and the rotation.
#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/StdStringStream.h"
#include "Common/Tolerance.h"
#include "Common/Warning.h"
#include "Common/WorkerVarJson.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/Date.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kStyleNames[] = {"S", "D", "B", "I", "U"};

}  // namespace

Annot::BorderStyle Annot::GetBorderStyle() const {
    CheckValid("GetBorderStyle");
    BorderStyle style;
    SDF::Obj* border = mp_obj->FindObj(SDF::Name("Border"));
    const bool has_border = SDF::ObjIsArray(border);
    const std::uint32_t border_size = has_border ? border->Size() : 0;
    if (border_size >= 1) {
        style.m_horizontal_radius = border->GetAt(0)->GetNumber();
        style.m_vertical_radius = border_size > 1 ? border->GetAt(1)->GetNumber() : 0;
    }
    SDF::Obj* bs = mp_obj->FindObj(SDF::Name("BS"));
    if (SDF::ObjIsDict(bs)) {
        style.m_from_bs = true;
        SDF::Obj* width = bs->FindObj(SDF::Name("W"));
        style.m_width = SDF::ObjIsNumber(width) ? width->GetNumber() : 1;
        SDF::Obj* dash = bs->FindObj(SDF::Name("D"));
        if (SDF::ObjIsArray(dash)) {
            for (std::uint32_t i = 0; i < dash->Size(); ++i) {
                style.m_dash.push_back(dash->GetAt(i)->GetNumber());
            }
        }
        SDF::Obj* name = bs->FindObj(SDF::Name("S"));
        if (SDF::ObjIsName(name)) {
            for (std::int32_t kind = BorderStyle::e_dashed; kind <= BorderStyle::e_underline;
                 ++kind) {
                if (std::strcmp(name->GetName(), kStyleNames[kind]) == 0) {
                    style.m_style = kind;
                }
            }
        }
        return style;
    }
    if (border_size > 2) {
        style.m_width = border->GetAt(2)->GetNumber();
        if (border_size > 3) {
            SDF::Obj* dash = border->GetAt(3);
            if (SDF::ObjIsArray(dash)) {
                for (std::uint32_t i = 0; i < dash->Size(); ++i) {
                    const double value = dash->GetAt(i)->GetNumber();
                    if (value > 0) {
                        style.m_dash.push_back(value);
                    }
                }
            }
            if (!SDF::ObjIsArray(dash) || (dash->Size() > 0 && style.m_dash.empty())) {
                style.m_width = 0;
            }
        }
    }
    return style;
}

void Annot::SetBorderStyle(const BorderStyle& style) const {
    CheckValid("SetBorderStyle");
    SDF::Obj* border = mp_obj->PutArray("Border");
    border->PushBackNumber(style.m_horizontal_radius);
    border->PushBackNumber(style.m_vertical_radius);
    border->PushBackNumber(style.m_width);
    if (!style.m_dash.empty()) {
        SDF::Obj* dash = border->PushBackArray();
        for (const double value : style.m_dash) {
            dash->PushBackNumber(value);
        }
    }
    SDF::Obj* bs = mp_obj->PutDict("BS");
    bs->PutName("Type", "Border");
    bs->PutNumber("W", style.m_width);
    const bool listed =
        style.m_style >= BorderStyle::e_solid && style.m_style <= BorderStyle::e_underline;
    bs->PutName("S", kStyleNames[listed ? style.m_style : BorderStyle::e_solid]);
    if (!style.m_dash.empty()) {
        SDF::Obj* dash = bs->PutArray("D");
        for (const double value : style.m_dash) {
            dash->PushBackNumber(value);
        }
    }
}

void Annot::SetDate(Date& date) const {
    CheckValid("SetDate");
    SDF::Obj* old_entry = mp_obj->FindObj(SDF::Name("M"));
    const bool had_date = old_entry != nullptr;
    const std::string old_text = had_date ? old_entry->GetAsPDFText() : std::string();
    date.WriteToString(mp_obj->PutEmptyString("M"));
    if (!had_date) {
        return;
    }
    const std::string new_text = mp_obj->FindObj(SDF::Name("M"))->GetAsPDFText();
    if (new_text != old_text) {
        mp_obj->Erase(SDF::Name("__qelVersion"));
        return;
    }
    SDF::Obj* version = mp_obj->FindObj(SDF::Name("__qelVersion"));
    double count = 0;
    if (SDF::ObjIsNumber(version) && std::isfinite(version->GetNumber())) {
        count = std::trunc(version->GetNumber());
    }
    mp_obj->PutNumber("__qelVersion", count + 1);
}

namespace {

constexpr const char* kCustomDataKey = "QelCustomData";

StringRef RefOf(const std::string& text) {
    return StringRef(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

WorkerVar Annot::ReadCustomData() const {
    SDF::Obj* data = mp_obj != nullptr ? mp_obj->FindObj(SDF::Name(kCustomDataKey)) : nullptr;
    if (!SDF::ObjIsString(data)) {
        return WorkerVar();
    }
    UString text;
    data->GetAsPDFText(text);
    const std::string utf8 = text.ConvertToUtf8();
    return ParseJsonToWorkerVar(RefOf(utf8));
}

UString Annot::GetCustomData(const UString& key) const {
    CheckValid("GetCustomData");
    const WorkerVar data = ReadCustomData();
    if (data.AsDict() == nullptr) {
        return UString();
    }
    const std::string name = key.ConvertToUtf8();
    const WorkerVar value = data.DictGetByName(RefOf(name));
    if (value.GetKind() != WorkerVar::e_string) {
        return UString();
    }
    return UString(value.GetStringRef());
}

void Annot::DeleteCustomData(const UString& key) const {
    // An invalid handle has no custom data to change.
    if (!IsValid()) {
        return;
    }
    WorkerVar data = ReadCustomData();
    if (data.AsDict() == nullptr) {
        return;
    }
    const std::string name = key.ConvertToUtf8();
    data.DictEraseByName(RefOf(name));
    if (data.DictSize() == 0) {
        mp_obj->Erase(SDF::Name(kCustomDataKey));
        return;
    }
    StdStringStream stream;
    const StringRef json = WriteJsonCompact(data, stream);
    mp_obj->PutText(kCustomDataKey, UString(json));
}

namespace {

// Whether the rotation of the type lives in /MK.
bool RotatesThroughMK(Annot::Type type) {
    return type == Annot::e_widget || type == Annot::e_screen;
}

}  // namespace

void Annot::SetRotation(double degrees) const {
    CheckValid("SetRotation");
    SDF::Obj* holder = mp_obj;
    const char* key = "Rotate";
    if (RotatesThroughMK(GetType())) {
        holder = Annots::GetMKDict(mp_obj, true);
        key = "R";
    }
    if (AreAlmostEqual(degrees, 0)) {
        holder->Erase(SDF::Name(key));
    } else {
        holder->PutNumber(key, degrees);
    }
}

double Annot::GetRotationInternal() const {
    CheckValid("GetRotationInternal");
    SDF::Obj* holder = mp_obj;
    const char* key = "Rotate";
    if (RotatesThroughMK(GetType())) {
        holder = Annots::GetMKDict(mp_obj, false);
        key = "R";
        if (holder == nullptr) {
            return 0.0;
        }
    }
    SDF::Obj* rotation = holder->FindObj(SDF::Name(key));
    return rotation == nullptr ? 0.0 : rotation->GetNumber();
}

std::int32_t Annot::GetRotation() const {
    const double rounded = std::nearbyint(GetRotationInternal());
    if (std::isfinite(rounded) && std::fabs(rounded) < 2147483647.0 &&
        std::fmod(rounded, 90.0) == 0) {
        return static_cast<std::int32_t>(rounded);
    }
    Common::ReportWarning("false", 0, "PDF/Annot", "GetRotation",
                          "Rotation is not a multiple of 90");
    return 0;
}

}  // namespace PDF
}  // namespace qel
