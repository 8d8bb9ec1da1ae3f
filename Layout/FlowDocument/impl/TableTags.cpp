// The structure tag texts of tables and table cells.
#include "Layout/FlowDocument/impl/TableTags.h"

#include <string>

#include "Common/AppendToStream.h"
#include "Layout/FlowDocument/impl/SimpleTable.h"
#include "Layout/FlowDocument/impl/SimpleTableCell.h"
#include "Layout/FlowDocument/impl/SimpleTableRow.h"

namespace qel {
namespace Layout {

namespace {

// The row flag of a header row.
constexpr std::uint32_t kHeaderRowFlag = 6;

bool IsHeaderCell(const SimpleTableCell& cell) {
    const SimpleTableRow* row = cell.RowNode();
    if (row != nullptr && row->HasRowFlag(kHeaderRowFlag)) {
        return true;
    }
    const SimpleTable* table = cell.Table();
    return cell.GetX() == 0 && table != nullptr && table->FirstColumnIsHeader();
}

}  // namespace

StringRef TableStructureTag(const SimpleTable& table, iStringStream& stream) {
    stream.Clear();
    AppendToStream(stream, "<<Table::" + std::to_string(table.GetTableId()) + ">>");
    return stream.GetContents();
}

StringRef CellStructureTag(const SimpleTableCell& cell, iStringStream& stream, StringRef prefix) {
    stream.Clear();
    AppendToStream(stream, "<<");
    AppendToStream(stream, prefix);
    AppendToStream(stream, IsHeaderCell(cell) ? "TH" : "TD");
    AppendToStream(stream,
                   "::[" + std::to_string(cell.GetX()) + "," + std::to_string(cell.GetY()) + "]>>");
    const std::uint32_t columns = cell.HorizontalSpan();
    const std::uint32_t rows = cell.VerticalSpan();
    if (columns > 1 || rows > 1) {
        AppendToStream(stream,
                       "{cs:" + std::to_string(columns) + ",rs:" + std::to_string(rows) + "}");
    }
    return stream.GetContents();
}

}  // namespace Layout
}  // namespace qel
