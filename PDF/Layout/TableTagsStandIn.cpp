// The stand-in table tags: the attribute reader and the completion of a table row's tag.
#include "PDF/Layout/TableTagsStandIn.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Layout/FlowDocument/StructTagRecord.h"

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

std::vector<std::pair<StringRef, StringRef>> ReadStructAttributes(StringRef text) {
    std::vector<std::pair<StringRef, StringRef>> pairs;
    const std::uint32_t open = text.Find('{');
    if (open == StringRef::npos) {
        return pairs;
    }
    StringRef inner = text.Substr(static_cast<std::int32_t>(open + 1));
    const std::uint32_t close = inner.Find('}');
    if (close != StringRef::npos) {
        inner = inner.Substr(0, close);
    }
    for (const StringRef piece : inner.Split(',')) {
        const StringRef item = piece.Trim(' ');
        if (item.IsEmpty()) {
            continue;
        }
        if (!item.Contains(':')) {
            break;
        }
        const std::pair<StringRef, StringRef> split = item.SplitFirst(':');
        pairs.emplace_back(split.first.Trim(' '), split.second.Trim(' '));
    }
    return pairs;
}

void CompleteTableRow(iStructTagRecord& record) {
    if (record.GetType() != "TR") {
        return;
    }
    StringRef spacers;
    for (const auto& pair : ReadStructAttributes(record.GetAttributeText())) {
        if (pair.first == "spacer_cols") {
            spacers = pair.second;
            break;
        }
    }
    if (!spacers.IsEmpty()) {
        const std::string row = std::to_string(NumberOr0(record.GetIdText()));
        while (spacers.Length() > 2) {
            spacers.RemovePrefix(1);
            const std::uint32_t end = spacers.Find(';');
            const StringRef column = spacers.Substr(0, end);
            const std::string id =
                "[" + std::string(column.DataOrEmpty(), column.Length()) + "," + row + "]";
            record.AddChild("TD", StringRef(id), StringRef());
            if (end == StringRef::npos) {
                break;
            }
            spacers.RemovePrefix(end);
        }
    }
    const std::uint32_t count = record.GetChildCount();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    keyed.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        keyed.emplace_back(ColumnKey(record.GetChild(i).GetIdText()), i);
    }
    std::stable_sort(
        keyed.begin(), keyed.end(),
        [](const std::pair<std::uint32_t, std::uint32_t>& a,
           const std::pair<std::uint32_t, std::uint32_t>& b) { return a.first < b.first; });
    std::vector<std::uint32_t> order;
    order.reserve(count);
    for (const auto& entry : keyed) {
        order.push_back(entry.second);
    }
    if (count != 0) {
        record.ReorderChildren(order.data());
    }
}

}  // namespace Layout
}  // namespace qel
