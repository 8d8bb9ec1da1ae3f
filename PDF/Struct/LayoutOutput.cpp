/*
 * Appends marked-content numbers to structure elements and finds the element that an earlier table
 * tag produced. A table is looked up by its text in a map, while rows and cells are picked from
 * the kids of the parent passed in, by the index that the text carries.
 */
#include "PDF/Struct/LayoutOutput.h"

#include <charconv>

#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Struct {

namespace {

// Reads decimal digits at `pos` into `value`; false when none stand there or they overflow.
bool ReadNumber(const char*& pos, const char* end, std::uint32_t& value) {
    const std::from_chars_result result = std::from_chars(pos, end, value);
    if (result.ec != std::errc()) {
        return false;
    }
    pos = result.ptr;
    return true;
}

// Kid `index` of `parent` as an element handle; empty when it is no structure element.
SElement StructKid(const SElement& parent, std::uint32_t index) {
    SDF::Obj* const kid = parent.GetKid(index);
    return IsStructElem(kid) ? SElement(kid) : SElement();
}

}  // namespace

void AppendMarkedContentIds(SElement& element, const std::vector<std::uint32_t>& ids) {
    if (ids.empty() || !element.IsValid()) {
        return;
    }
    SDF::Obj* const kids = GetKidsAsArray(*element.GetSDFObj());
    for (const std::uint32_t id : ids) {
        kids->PushBackNumber(id);
    }
    // A handle reads "K" only when it is constructed, so it is built anew here; the old one would
    // still hold the kids from before the array was made.
    element = SElement(element.GetSDFObj());
}

SElement FindTableStructElement(const TableStructMap& tables, StringRef tag_name,
                                StringRef tag_text, const SElement& parent) {
    const char* pos = tag_text.Data();
    const char* const end = tag_text.End();
    if (tag_name == StringRef("Table")) {
        const auto found = tables.find(tag_text.ToString());
        return found != tables.end() ? found->second : SElement();
    }
    if (tag_name == StringRef("TR")) {
        std::uint32_t row = 0;
        if (ReadNumber(pos, end, row) &&
            parent.GetNumKids() == static_cast<std::uint64_t>(row) + 1) {
            return StructKid(parent, row);
        }
        return SElement();
    }
    if (tag_name == StringRef("TD") || tag_name == StringRef("TH")) {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        // For "[2,5" this reads 2 and 5 and returns kid 2. The second number must be readable but
        // has no part in the choice.
        if (pos != end && *pos == '[' && ReadNumber(++pos, end, first) && pos != end &&
            *pos == ',' && ReadNumber(++pos, end, second) && first < parent.GetNumKids()) {
            return StructKid(parent, first);
        }
    }
    return SElement();
}

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
