#include "PDF/Forms/FieldAttributeComparisons.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Common/UString.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/ObjValueText.h"

namespace qel {
namespace PDF {

namespace {

// Numbers within this of each other are equal.
constexpr double kTolerance = 0.006;

// The flag bits compared for every type, and per type.
constexpr std::uint32_t kCommonFlags = 0x7;
constexpr std::uint32_t kButtonFlags = 0x201c007;
constexpr std::uint32_t kTextFlags = 0x3d03007;
constexpr std::uint32_t kChoiceFlags = 0x46e0007;

SDF::Obj* Own(const SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

SDF::Obj* Inherited(SDF::Obj* widget, const char* key) {
    SDF::Obj* node = widget;
    return FindInheritableAttribute(node, key);
}

bool SameValue(const SDF::Obj* a, const SDF::Obj* b) {
    SDF::ObjCompareOptions options(kTolerance);
    return a->IsEqualDeep(b, true, options);
}

// Two strings of the same text once their line ends are line feeds: the text equality of the
// XFDF difference count.
bool SameTextOrLines(const SDF::Obj* a, const SDF::Obj* b) {
    UString text_a;
    UString text_b;
    a->GetAsPDFText(text_a);
    b->GetAsPDFText(text_b);
    return text_a.EqualsIgnoringLineEnds(text_b);
}

bool IsEmptyText(const SDF::Obj* obj) {
    return obj->IsString() && obj->Size() == 0;
}

// An empty text, an empty name or an empty array.
bool IsEmptyValue(const SDF::Obj* obj) {
    return IsEmptyText(obj) || (obj->IsName() && obj->GetName()[0] == '\0') ||
           (obj->IsArray() && obj->Size() == 0);
}

std::uint32_t FlagWord(const SDF::Obj* ff) {
    if (ff == nullptr || !ff->IsNumber() || !std::isfinite(ff->GetNumber())) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(ff->GetNumber())));
}

}  // namespace

bool SameFieldTooltip(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget) {
    const SDF::Obj* doc_value = Field::GetWidgetFieldAttribute(doc_widget, "TU");
    const SDF::Obj* xfdf_value = Own(xfdf_widget, "TU");
    if (xfdf_value == nullptr) {
        return doc_value == nullptr || IsEmptyText(doc_value);
    }
    if (doc_value == nullptr) {
        return IsEmptyText(xfdf_value);
    }
    return SameValue(doc_value, xfdf_value);
}

bool SameFieldDefaultValue(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget) {
    const SDF::Obj* doc_value = Field::GetWidgetFieldAttribute(doc_widget, "DV");
    const SDF::Obj* xfdf_value = Own(xfdf_widget, "DV");
    if (doc_value != nullptr && xfdf_value != nullptr) {
        if (doc_value->IsString() && xfdf_value->IsString()) {
            return SameTextOrLines(doc_value, xfdf_value);
        }
        return ObjToText(doc_value) == ObjToText(xfdf_value);
    }
    if (doc_value != nullptr) {
        return IsEmptyValue(doc_value);
    }
    return xfdf_value == nullptr || IsEmptyValue(xfdf_value);
}

bool SameFieldQuadding(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget) {
    const SDF::Obj* doc_value = Inherited(doc_widget, "Q");
    const SDF::Obj* xfdf_value = Own(xfdf_widget, "Q");
    if (doc_value != nullptr && xfdf_value != nullptr) {
        return SameValue(doc_value, xfdf_value);
    }
    const SDF::Obj* present = doc_value != nullptr ? doc_value : xfdf_value;
    return present == nullptr || (present->IsNumber() && present->GetNumber() == 0);
}

bool SameFieldType(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget) {
    const SDF::Obj* doc_value = Inherited(doc_widget, "FT");
    const SDF::Obj* xfdf_value = Own(xfdf_widget, "FT");
    if (doc_value != nullptr && xfdf_value != nullptr) {
        return SameValue(doc_value, xfdf_value);
    }
    return doc_value == nullptr && xfdf_value == nullptr;
}

bool SameFieldFlags(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget) {
    const SDF::Obj* doc_flags = Field::GetWidgetFieldAttribute(doc_widget, "Ff");
    const SDF::Obj* xfdf_flags = Own(xfdf_widget, "Ff");
    const SDF::Obj* type = Inherited(doc_widget, "FT");
    const char* type_name = type != nullptr && type->IsName() ? type->GetName() : "";
    std::uint32_t mask = 0;
    if (std::strcmp(type_name, "Btn") == 0) {
        mask = kButtonFlags;
    } else if (std::strcmp(type_name, "Tx") == 0) {
        mask = kTextFlags;
    } else if (std::strcmp(type_name, "Ch") == 0) {
        mask = kChoiceFlags;
    } else if (std::strcmp(type_name, "Sig") == 0) {
        mask = kCommonFlags;
    } else {
        return doc_flags == nullptr && xfdf_flags == nullptr;
    }
    return (FlagWord(doc_flags) & mask) == (FlagWord(xfdf_flags) & mask);
}

SDF::Obj* GetFieldAdditionalAction(SDF::Obj* widget, const char* trigger) {
    const SDF::Obj* actions = Field::GetWidgetFieldAttribute(widget, "AA");
    return SDF::ObjIsDict(actions) ? actions->FindObj(SDF::Name(trigger)) : nullptr;
}

}  // namespace PDF
}  // namespace qel
