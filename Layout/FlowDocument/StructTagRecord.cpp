// The completion of a table row's structure-tag record: spacer cells and cells in column order.
#include "Layout/FlowDocument/StructTagRecord.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/StructAttrReader.h"

namespace qel {
namespace Layout {

namespace {

// The number of a view of decimal digits (blanks may lead), 0 when it does not read so.
std::uint32_t NumberOr0(StringRef text) {
    std::uint32_t value = 0;
    return text.ParseUInt32(value) ? value : 0;
}

// The column of a cell id "[" column ...: the digits after the "[", 0 without them.
std::uint32_t ColumnKey(StringRef id) {
    if (!id.ConsumePrefix('[')) {
        return 0;
    }
    std::uint32_t column = 0;
    return id.ConsumeUInt32(column) ? column : 0;
}

}  // namespace

void iStructTagRecord::CompleteTableRow() {
    if (GetType() != "TR") {
        return;
    }
    StringRef spacers = StructAttrReader(GetAttributeText()).Find("spacer_cols");
    if (!spacers.IsEmpty()) {
        const std::string row = std::to_string(NumberOr0(GetIdText()));
        // Each entry is a column followed by ";"; the byte dropped first is the "[" or the ";"
        // that ended the entry before.
        while (spacers.Length() > 2) {
            spacers.RemovePrefix(1);
            const std::uint32_t end = spacers.Find(';');
            const StringRef column = spacers.Substr(0, end);
            const std::string id = "[" + column.ToString() + "," + row + "]";
            AddChild("TD", StringRef(id), StringRef());
            if (end == StringRef::npos) {
                break;
            }
            spacers.RemovePrefix(end);
        }
    }
    const std::uint32_t count = GetChildCount();
    if (count == 0) {
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    keyed.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        keyed.emplace_back(ColumnKey(GetChild(i).GetIdText()), i);
    }
    // A stable sort keeps children of one column, and those without a cell id, in their order.
    std::stable_sort(
        keyed.begin(), keyed.end(),
        [](const std::pair<std::uint32_t, std::uint32_t>& a,
           const std::pair<std::uint32_t, std::uint32_t>& b) { return a.first < b.first; });
    std::vector<std::uint32_t> order;
    order.reserve(count);
    for (const auto& entry : keyed) {
        order.push_back(entry.second);
    }
    ReorderChildren(order.data());
}

}  // namespace Layout
}  // namespace qel
