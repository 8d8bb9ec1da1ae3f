// The option list of choice fields: "Opt" with its export values and display texts.
#include <cstdint>
#include <cstring>

#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Field";

bool SameBytes(const SDF::Obj* a, const SDF::Obj* b) {
    return a->Size() == b->Size() &&
           (a->Size() == 0 || std::memcmp(a->GetBuffer(), b->GetBuffer(), a->Size()) == 0);
}

// Entry `index` of a pair entry when it is a string; none otherwise.
const SDF::Obj* PairString(const SDF::Obj* entry, std::uint32_t index) {
    if (!SDF::ObjIsArray(entry) || entry->Size() < 2) {
        return nullptr;
    }
    const SDF::Obj* item = entry->GetAt(index);
    return item != nullptr && item->IsString() ? item : nullptr;
}

UString TextOf(const SDF::Obj* string) {
    UString text;
    string->GetAsPDFText(text);
    return text;
}

}  // namespace

SDF::Obj* Field::GetOpt() const {
    SDF::Obj* named = FindNamedNode(mp_leaf_node);
    SDF::Obj* opt = named->FindObj(SDF::Name("Opt"));
    if (opt == nullptr) {
        return nullptr;
    }
    if (!opt->IsArray()) {
        Common::ReportWarning("node->IsArray()", 412, kFile, "GetOpt",
                              "Optional Opt object is not an array");
        return nullptr;
    }
    return opt;
}

UString Field::GetExportValue(const UString& display) const {
    const SDF::Obj* opt = GetOpt();
    const std::uint32_t count = opt != nullptr ? opt->Size() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SDF::Obj* entry = opt->GetAt(i);
        if (entry != nullptr && entry->IsString()) {
            if (TextOf(entry).IsEqual(display)) {
                return UString();
            }
        } else if (const SDF::Obj* shown = PairString(entry, 1)) {
            const SDF::Obj* exported = PairString(entry, 0);
            if (exported != nullptr && TextOf(shown).IsEqual(display)) {
                return TextOf(exported);
            }
        }
    }
    return UString();
}

UString Field::GetDisplayValue(const UString& export_value) const {
    const SDF::Obj* opt = GetOpt();
    const std::uint32_t count = opt != nullptr ? opt->Size() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SDF::Obj* entry = opt->GetAt(i);
        if (entry != nullptr && entry->IsString()) {
            if (TextOf(entry).IsEqual(export_value)) {
                return export_value;
            }
        } else if (const SDF::Obj* exported = PairString(entry, 0)) {
            const SDF::Obj* shown = PairString(entry, 1);
            if (shown != nullptr && TextOf(exported).IsEqual(export_value)) {
                return TextOf(shown);
            }
        }
    }
    return export_value;
}

std::int32_t Field::FindOptIndex(const SDF::Obj* value, const SDF::Obj* opt) {
    if (value == nullptr || !value->IsString() || !SDF::ObjIsArray(opt)) {
        return -1;
    }
    for (std::uint32_t i = 0; i < opt->Size(); ++i) {
        const SDF::Obj* entry = opt->GetAt(i);
        if (entry != nullptr && entry->IsString()) {
            if (SameBytes(entry, value)) {
                return static_cast<std::int32_t>(i);
            }
        } else if (const SDF::Obj* shown = PairString(entry, 1)) {
            if (SameBytes(shown, value)) {
                return static_cast<std::int32_t>(i);
            }
        }
    }
    return -1;
}

UString Field::GetOptDisplayText(const SDF::Obj* value, const SDF::Obj* opt) {
    if (value == nullptr || !value->IsString()) {
        return UString();
    }
    const std::uint32_t count = SDF::ObjIsArray(opt) ? opt->Size() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SDF::Obj* entry = opt->GetAt(i);
        if (entry != nullptr && entry->IsString()) {
            if (SameBytes(entry, value)) {
                break;
            }
        } else if (const SDF::Obj* exported = PairString(entry, 0)) {
            const SDF::Obj* shown = PairString(entry, 1);
            if (shown != nullptr && SameBytes(exported, value)) {
                return TextOf(shown);
            }
        }
    }
    return TextOf(value);
}

}  // namespace PDF
}  // namespace qel
