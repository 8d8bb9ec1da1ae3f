// The template directives that fill tables: data written into existing rows, rows inserted from
// a template row with their spans, and the filling of one row's cells.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/WorkerVar.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kTableFile = "Layout/FlowDocument/impl/SimpleTable";
constexpr const char* kRowFile = "Layout/FlowDocument/impl/SimpleTableRow";

template <typename... tArgs>
[[noreturn]] void Refuse(const char* condition, std::int32_t line, const char* file,
                         const char* function, const char* format, tArgs... args) {
    char message[512];
    std::snprintf(message, sizeof(message), format, args...);
    throw TemplateException(condition, line, file, function, message);
}

// A span value: an integer, or a string of at most 32 bytes that strtoll with base 0 reads
// whole (the empty string reads 0); the value must lie in the signed 32-bit range.
bool WorkerVarParseIntegerInto(const WorkerVar& value, std::int64_t& out) {
    if (value.GetKind() == WorkerVar::e_int) {
        out = value.GetInt();
        return true;
    }
    if (value.GetKind() != WorkerVar::e_string) {
        return false;
    }
    const std::string text = value.GetStdString();
    if (text.size() > 32) {
        return false;
    }
    if (text.empty()) {
        out = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (end != text.c_str() + text.size() || errno == ERANGE || parsed < INT32_MIN ||
        parsed > INT32_MAX) {
        return false;
    }
    out = parsed;
    return true;
}

// Reads the span under `key` of a dictionary item into `span` (left as it is when absent).
void ReadSpan(const WorkerVar& item, const char* key, std::int64_t& span, const char* parse_check,
              const char* parse_message, const char* positive_check, const char* positive_message) {
    if (item.GetKind() != WorkerVar::e_dict || !item.DictHasName(key)) {
        return;
    }
    const WorkerVar requested = item.DictGetByName(key);
    std::int64_t read = 0;
    if (!WorkerVarParseIntegerInto(requested, read)) {
        const std::string text =
            requested.GetKind() == WorkerVar::e_string ? requested.GetStdString() : std::string();
        Refuse(parse_check, 1523, kTableFile, "TemplateInsertRows", parse_message, text.c_str());
    }
    if (read < 1) {
        Refuse(positive_check, 1527, kTableFile, "TemplateInsertRows", positive_message,
               static_cast<int>(read));
    }
    span = read;
}

// Removes the text runs of every paragraph in the subtree, without entering paragraphs' own
// nodes.
void ClearTextRuns(iContentNode& node) {
    if ((node.GetTypeMask() & TypeBit::kParagraph) != 0) {
        iContentElement* child = node.FirstChild();
        while (child != nullptr) {
            iContentElement* next = child->Next();
            if ((child->GetTypeMask() & TypeBit::kTextRun) != 0) {
                node.DeleteChild(child);
            }
            child = next;
        }
        return;
    }
    for (iContentElement* child = node.FirstChild(); child != nullptr; child = child->Next()) {
        if (iContentNode* inner = child->AsNode()) {
            ClearTextRuns(*inner);
        }
    }
}

}  // namespace

void SimpleTableRow::AutoFillRow(SimpleTemplateNode& node, const WorkerVar& row_data,
                                 std::uint32_t first_column, TemplateFillContext& context) {
    if (m_table == nullptr) {
        return;
    }
    const std::uint32_t len = row_data.ArraySize();
    const std::uint32_t num_cols = m_table->NumColumns();
    if (!(len <= num_cols)) {
        Refuse("len <= num_cols", 611, kRowFile, "AutoFillRow",
               "Template error: Not enough table columns (%d available) to display autofill row "
               "content (%d required)",
               static_cast<int>(num_cols), static_cast<int>(len));
    }
    // Nodes made here have the plain kind, no tag and no template-box names.
    TemplateInfo filler_info;
    filler_info.m_kind = 1;
    std::uint32_t k = 0;
    for (iContentElement* child = FirstChild(); child != nullptr; child = child->Next()) {
        SimpleTableCell* cell = child->As<SimpleTableCell>();
        if (cell == nullptr || cell->GetX() < std::int64_t(first_column) ||
            cell->GetY() != std::int64_t(m_index)) {
            continue;
        }
        ClearTextRuns(*cell);
        iContentNode* target = cell;
        while (target->LastChild() != nullptr && target->LastChild()->AsNode() != nullptr) {
            target = target->LastChild()->AsNode();
        }
        SimpleTemplateNode* filler = target->As<SimpleTemplateNode>();
        if (filler == nullptr) {
            filler = SimpleTemplateNode::Create(*target, filler_info, node.GetTemplateTextStyle(),
                                                ChildPosition::AtEnd());
            filler->SetFlags(SimpleTemplateNode::kTemplateInserted);
        }
        // The filler is filled on its own path, in the same document with the same diagnostics.
        TemplateFillContext filler_context;
        filler_context.m_document = context.m_document;
        filler_context.m_diagnostics = context.m_diagnostics;
        filler_context.m_path = FillPathTo(*filler);
        filler->Fill(k < len ? row_data.ArrayAt(k) : WorkerVar(), filler_context);
        ++k;
    }
}

void SimpleTable::TemplateTableCells(SimpleTemplateNode& node, std::uint32_t first_row,
                                     std::uint32_t first_column, const WorkerVar& rows_data,
                                     TemplateFillContext& context) {
    const std::uint32_t n = rows_data.ArraySize();
    for (std::uint32_t i = 0; i < n; ++i) {
        const WorkerVar& row_data = rows_data.ArrayAt(i);
        if (row_data.GetKind() != WorkerVar::e_array) {
            throw TemplateException("row_data.is_array()", 1461, kTableFile, "TemplateTableCells",
                                    "Template error: Table cells directive input data must be a "
                                    "two-dimensional array");
        }
        // Data for rows past the end of the table has no row to go to: the filling stops.
        SimpleTableRow* row = GetRow(static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t(first_row) + i, 0xFFFFFFFFu)));
        if (row == nullptr) {
            return;
        }
        row->AutoFillRow(node, row_data, first_column, context);
    }
}

void HideTableRow(iContentElement& element) {
    if ((element.GetFlags() & iContentElement::kHidden) == 0) {
        element.SetFlags(iContentElement::kHidden);
    }
    SimpleTableRow* row = element.As<SimpleTableRow>();
    SimpleTable* table = row != nullptr ? row->Table() : nullptr;
    if (table != nullptr && table->GetRow(row->Index()) == row) {
        table->RemoveGridRow(row->Index());
    }
}

void SimpleTable::TemplateInsertRows(SimpleTemplateNode& node, std::uint32_t b,
                                     const WorkerVar& rows_data, TemplateFillContext& context) {
    SimpleTableRow* const template_row = GetRow(b);
    if (template_row == nullptr) {
        return;
    }
    const std::uint32_t n = rows_data.ArraySize();
    const std::uint32_t c = NumColumns();
    const std::int32_t height = b < m_sizes_y.size() ? m_sizes_y[b] : -1;
    if (n == 0) {
        HideTableRow(*template_row);
        return;
    }
    const std::vector<CellArrayEntry> backup(m_cells.Row(b), m_cells.Row(b) + c);
    // How many grid rows were opened after the template row, and how many of the data rows
    // have their copy in the row list.
    std::uint32_t opened = 0;
    std::uint32_t placed = 0;
    // The cells merged over more than one position, with their ranges.
    std::vector<std::pair<SimpleTableCell*, TableRange2D>> merges;
    // The grid rows of data that got no copy go again; without any copy the template row keeps
    // its grid row with its entries. A merge that reaches into those rows is cut back to the
    // rows that stay first (a vertical merge of its first row alone is undone), so that no merge
    // is left without its end.
    const auto restore = [&] {
        const std::uint32_t kept = std::max<std::uint32_t>(placed, 1);
        if (opened >= kept) {
            const std::uint32_t end = b + kept;
            for (const auto& [cell, range] : merges) {
                if (range.Y().End() > end && range.Y().Index() < end) {
                    MergeCellsSkipChecks(
                        cell,
                        TableRange2D(range.X(),
                                     TableRange(range.Y().Index(), end - range.Y().Index())),
                        WidthValue());
                }
            }
            RemoveGridRow(b + kept, opened - kept + 1);
        }
        if (placed == 0) {
            std::copy(backup.begin(), backup.end(), m_cells.Row(b));
        }
    };
    try {
        // All at once: opening them one by one would move the later rows once per data row.
        if (n > 1) {
            OpenGridRow(b + 1, n - 1);
            opened = n - 1;
        }
        for (std::uint32_t r = b; r < b + n; ++r) {
            std::fill(m_cells.Row(r), m_cells.Row(r) + c, CellArrayEntry());
        }
        iContentElement* prev = template_row;
        for (std::uint32_t i = 0; i < n; ++i) {
            const WorkerVar& row_data = rows_data.ArrayAt(i);
            if (row_data.GetKind() != WorkerVar::e_array) {
                throw TemplateException(
                    "row_data.is_array()", 1502, kTableFile, "TemplateInsertRows",
                    "Template error: Insert rows directive input must be two-dimensional array");
            }
            iContentElement* made = template_row->CloneInto(*this, 5, ChildPosition::After(prev));
            SimpleTableRow* copy = made != nullptr ? made->As<SimpleTableRow>() : nullptr;
            if (copy == nullptr) {
                break;
            }
            copy->SetFlags(SimpleTemplateNode::kTemplateInserted);
            prev = copy;
            const std::uint32_t y = b + i;
            m_rows[y] = copy;
            copy->SetIndex(y);
            m_sizes_y[y] = height;
            ++placed;

            std::uint32_t column = 0;
            std::uint32_t k = 0;
            iContentElement* child = copy->FirstChild();
            while (child != nullptr && column < c) {
                if ((m_cells.At(column, y).m_status & eVMerged) != 0) {
                    ++column;
                    continue;
                }
                SimpleTableCell* cell = child->As<SimpleTableCell>();
                if (cell == nullptr) {
                    child = child->Next();
                    continue;
                }
                cell->SetX(static_cast<std::int32_t>(column));
                cell->SetY(static_cast<std::int32_t>(y));
                m_cells.At(column, y) = CellArrayEntry{eValid, cell};
                std::int64_t col_span = 0;
                std::int64_t row_span = 1;
                const WorkerVar& item = row_data.ArrayAt(k);
                ReadSpan(item, "col_span", col_span,
                         "WorkerVarParseIntegerInto(req_col_span, col_span)",
                         "Template error: The provided col_span is not an integer: %s",
                         "col_span > 0", "Template error: Provided col_span %d must be positive");
                ReadSpan(item, "row_span", row_span,
                         "WorkerVarParseIntegerInto(req_row_span, row_span)",
                         "Template error: The provided row_span is not an integer: %s",
                         "row_span > 0", "Template error: Provided row_span %d must be positive");
                if ((backup[column].m_status & eVMerged) != 0) {
                    throw TemplateException(
                        "!backup_cell.m_status.IsSet(CellFlags::eVMerged)", 1541, kTableFile,
                        "TemplateInsertRows",
                        "Template error: The template row for insert_rows cannot contain any "
                        "vertically-merged cells.");
                }
                if (col_span == 0) {
                    // The whole run of the template row's cell at this column.
                    const SimpleTableCell* held = backup[column].m_cell;
                    std::uint32_t start = column;
                    std::uint32_t end = column + 1;
                    if (held != nullptr) {
                        while (start > 0 && backup[start - 1].m_cell == held) {
                            --start;
                        }
                        while (end < c && backup[end].m_cell == held) {
                            ++end;
                        }
                    }
                    col_span = end - start;
                }
                if (!(column + col_span - 1 < std::int64_t(c))) {
                    Refuse("col_index + col_span - 1 < num_cols", 1553, kTableFile,
                           "TemplateInsertRows",
                           "Template error: The cell in column %d has col_span %d which causes "
                           "the inserted row to overflow the table width %d",
                           static_cast<int>(column), static_cast<int>(col_span),
                           static_cast<int>(c));
                }
                if (!(i + row_span - 1 < std::int64_t(n))) {
                    Refuse("insert_rows_arg_i + row_span - 1 < len", 1558, kTableFile,
                           "TemplateInsertRows",
                           "Template error: The cell in inserted row %d has row_span %d which "
                           "causes the cell to overflow the %d inserted rows",
                           static_cast<int>(i), static_cast<int>(row_span), static_cast<int>(n));
                }
                if (row_span > 1 || col_span > 1) {
                    const TableRange2D range(
                        TableRange(column, static_cast<std::uint32_t>(col_span)),
                        TableRange(y, static_cast<std::uint32_t>(row_span)));
                    MergeCellsSkipChecks(cell, range, WidthValue());
                    merges.emplace_back(cell, range);
                }
                column += static_cast<std::uint32_t>(col_span);
                ++k;
                child = child->Next();
            }
            copy->AutoFillRow(node, row_data, 0, context);
        }
    } catch (...) {
        restore();
        throw;
    }
    if (placed < n) {
        restore();
        return;
    }
    // The first copy holds the template row's grid row now, so only the flag changes.
    HideTableRow(*template_row);
}

}  // namespace Layout
}  // namespace qel
