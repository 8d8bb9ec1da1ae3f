/*
 * Finds the positions in "Opt" of the values a choice field holds. Each string of the value is
 * looked up separately by its bytes, and strings without a match are passed over.
 */
#include "PDF/Forms/SelectedOptions.h"

#include <cstring>

#include "Common/Exception.h"
#include "PDF/Forms/Field.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/SelectedOptions";

// Raw bytes are compared, so one text in two encodings does not match: "A" is one byte in
// PDFDocEncoding but four in UTF-16 with its byte order mark. Empty strings match without touching
// their buffers.
bool SameBytes(const SDF::Obj& a, const SDF::Obj& b) {
    return a.Size() == b.Size() &&
           (a.Size() == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.Size()) == 0);
}

// The index of the option whose export value is the string `value`, or -1.
std::int32_t OptionIndex(const SDF::Obj& value, const SDF::Obj& opt) {
    for (std::uint32_t i = 0; i < opt.Size(); ++i) {
        const SDF::Obj* option = opt.GetAt(i);
        // For [(1) (One)] the value "1" matches, "One" does not. A one-element array stays an
        // array and matches nothing.
        if (SDF::ObjIsArray(option) && option->Size() >= 2) {
            option = option->GetAt(0);
        }
        if (SDF::ObjIsString(option) && SameBytes(*option, value)) {
            // The first match wins when two options share an export value.
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void AddIndexOf(const SDF::Obj* value, const SDF::Obj& opt, std::vector<std::int32_t>& indices) {
    if (!SDF::ObjIsString(value)) {
        return;
    }
    const std::int32_t index = OptionIndex(*value, opt);
    if (index >= 0) {
        indices.push_back(index);
    }
}

}  // namespace

std::vector<std::int32_t> GetSelectedOptionIndices(SDF::Obj* widget) {
    std::vector<std::int32_t> indices;
    if (!Field::FindInheritableFT(widget)) {
        return indices;
    }
    const SDF::Obj* const value = Field(widget).GetValue();
    SDF::Obj* node = widget;
    const SDF::Obj* const opt = FindInheritableAttribute(node, "Opt");
    if (value == nullptr || opt == nullptr) {
        return indices;
    }
    if (!SDF::ObjIsArray(opt)) {
        throw Common::FormatException("opt->IsArray()", 0, kFile, "GetSelectedOptionIndices",
                                      "Optional Opt object is not an array");
    }
    if (SDF::ObjIsArray(value)) {
        // With "Opt" [(a) (b) (c)] and the value [(c) (x) (a)] the result is 2, 0: not sorted, and
        // a repeated value repeats its index.
        for (std::uint32_t i = 0; i < value->Size(); ++i) {
            AddIndexOf(value->GetAt(i), *opt, indices);
        }
    } else {
        AddIndexOf(value, *opt, indices);
    }
    return indices;
}

}  // namespace PDF
}  // namespace qel
