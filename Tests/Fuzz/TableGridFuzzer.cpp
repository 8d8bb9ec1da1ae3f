// Reads the input as operations on the tables of a new flow document: rows added and inserted,
// plain, merged and vertically merged cells, cells inserted, split, merged, deleted and given
// spans, rows copied, moved to a second table, hidden and deleted, whole tables copied, sizes
// distributed, positional formatting and collapsed borders asked for every position, template
// data (a JSON text) filled into a cell, the table written, its structure tree written and its
// children at positions asked for. After each operation the table's
// invariants are checked: one width per column, one height per row, every row at its own index,
// a spare grid row, and every grid entry's cell a live cell of the table. Sizes, operations and
// texts are bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/Exception.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/TreeWriting.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Fuzz/FuzzInput.h"

namespace {

using namespace qel::Layout;

// A longer input is turned away before a document is made.
constexpr std::size_t kMaxInputBytes = 1 << 14;
constexpr std::size_t kMaxOperations = 512;
// Past these sizes the run ends: every operation then stays small.
constexpr std::uint32_t kMaxColumns = 24;
// Inclusive, as the column bound is: a table of 24 rows goes on, one of 25 ends the run.
constexpr std::uint32_t kMaxRows = 24;
// Bounded apart from the table's rows, because the grid holds at least one row more than a table
// that has rows.
constexpr std::uint32_t kMaxGridRows = 64;

// Aborts instead of raising, so the catch around an operation cannot hide a broken rule, and it
// works in builds where assert is switched off.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads the table without changing it. Sizes come first, then the rows, then the grid entries, so
// the later loops run over counts already compared.
void CheckInvariants(const SimpleTable& table) {
    Require(table.ColumnWidths().size() == table.NumColumns());
    Require(table.HeightEntries().size() == table.NumRows());
    const CellArray& cells = table.GetCellArray();
    // A table without rows is exempt. Otherwise the comparison is strict: three rows need at least
    // four in the grid.
    Require(table.NumRows() == 0 || cells.NumRows() > table.NumRows());
    for (std::uint32_t y = 0; y < table.NumRows(); ++y) {
        const SimpleTableRow* row = table.GetRow(y);
        Require(row != nullptr && row->Index() == y && row->Table() == &table);
        Require(row->GetParent() == &table);
    }
    // Runs over the grid's rows, not the table's, so the spare rows at the end are checked as
    // well.
    for (std::uint32_t y = 0; y < cells.NumRows(); ++y) {
        for (std::uint32_t x = 0; x < cells.NumColumns(); ++x) {
            const SimpleTableCell* cell = cells.At(x, y).m_cell;
            // Only the default cell's entries carry the default flag.
            Require((cells.At(x, y).m_status & eDefaultCell) == 0 || cell == nullptr ||
                    table.IsDefaultCell(cell));
            // An empty entry has nothing to check, and the default cell stands in for a missing
            // one, so neither is asked for a parent row.
            if (cell == nullptr || table.IsDefaultCell(cell)) {
                continue;
            }
            // A cell of the table's grid lives in one of its rows.
            const iContentNodeBase* parent = cell->GetParent();
            Require(parent != nullptr && cell->Table() == &table);
            // The conversion gives null for a parent that is not a row, which the next test
            // catches. The row is not compared with y, since a vertically merged cell also fills
            // entries below its own row.
            const SimpleTableRow* row = parent->ElementPart().AsConst<SimpleTableRow>();
            Require(row != nullptr && row->GetParent() == &table);
        }
    }
}

// Splits one byte into both fields: 200 gives 2 and 66. The first is 0 to 2, the second a whole
// number from 0 to 85.
WidthValue Width(qel::Fuzz::InputBytes& input) {
    const std::uint8_t b = input.Byte();
    return WidthValue{b % 3, double(b / 3)};
}

// Both bytes are read before the size test, so the input is used up alike for an empty table, and
// the test keeps the modulo from dividing by zero. The default cell is filtered out because the
// operations change or delete what they get; callers must expect null.
SimpleTableCell* SomeCell(SimpleTable& table, qel::Fuzz::InputBytes& input) {
    const std::uint32_t x = input.Byte();
    const std::uint32_t y = input.Byte();
    if (table.NumColumns() == 0 || table.NumRows() == 0) {
        return nullptr;
    }
    return table.FilterDefaultCell(table.GetCell(x % table.NumColumns(), y % table.NumRows()));
}

// Null for a table without rows, after the byte has been read all the same.
SimpleTableRow* SomeRow(SimpleTable& table, qel::Fuzz::InputBytes& input) {
    const std::uint32_t y = input.Byte();
    return table.NumRows() != 0 ? table.GetRow(y % table.NumRows()) : nullptr;
}

// Carries out one operation. The table is passed as a reference to a pointer because one case
// replaces it with a copy, and the caller must go on with the new one. Operations that find no
// cell or row do nothing.
void Operate(SimpleFlowDocument& doc, SimpleTable*& table, SimpleTable& other,
             qel::Fuzz::InputBytes& input) {
    const std::uint8_t op = input.Byte();
    // Values 0 to 24 have cases of their own and 25 falls to the default, so byte 51 deletes a
    // row.
    switch (op % 26) {
        case 0:
            table->AddRow(ChildPosition::AtEnd());
            break;
        case 1:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                table->AddRow(ChildPosition::Before(row));
            }
            break;
        case 2:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                row->AddCell(Width(input));
            }
            break;
        case 3:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                // The span is 0 to 3, so the degenerate spans 0 and 1 are tried as well.
                row->AddHMergedCell(input.Byte() % 4, Width(input));
            }
            break;
        case 4:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                const std::uint32_t x_span = input.Byte() % 4;
                row->AddVMergedCell(x_span, input.Byte() % 4, Width(input));
            }
            break;
        case 5:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                row->BeginVMergedCell(input.Byte() % 3, Width(input));
            }
            break;
        case 6:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                // The byte goes in whole, and no BeginVMergedCell need have come before: the input
                // may finish a merge that was never begun, or begin one and leave it open.
                row->FinalizeVMergedCell(input.Byte());
            }
            break;
        case 7:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                if (input.Byte() % 2 == 0) {
                    row->BeginHMergedCell(Width(input));
                } else {
                    row->ContinueHMergedCell();
                }
            }
            break;
        case 8:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                iContentElement* child = row->FirstChild();
                // Steps up to seven cells along the row. If the row ends first, child is null and
                // the new cell goes to the end: five steps in a row of three cells append.
                for (std::uint8_t k = input.Byte() % 8; k > 0 && child != nullptr; --k) {
                    child = child->Next();
                }
                row->InsertCell(
                    child != nullptr ? ChildPosition::Before(child) : ChildPosition::AtEnd(),
                    Width(input));
            }
            break;
        case 9: {
            const std::uint8_t b = input.Byte();
            if (b % 2 == 0) {
                // Halved first, since the low bit chose the axis: byte 100 gives 50 and then 2
                // columns. The result is 0 to 23, so the table can shrink to nothing or grow, but
                // this call asks for no more than the bounds allow.
                table->SetNumColumns(b / 2 % kMaxColumns);
            } else {
                table->SetNumRows(b / 2 % kMaxRows);
            }
            break;
        }
        case 10:
            if (SimpleTableCell* cell = SomeCell(*table, input)) {
                const std::uint8_t axis = input.Byte();
                // The number is not reduced, so zero, negative and very large values reach the
                // cell.
                cell->SetProperty(axis % 2 == 0 ? 154 : 155,
                                  PropertyValue::Number(double(input.Int32())));
            }
            break;
        case 11: {
            SimpleTableCell* a = SomeCell(*table, input);
            SimpleTableCell* b = SomeCell(*table, input);
            if (a != nullptr && b != nullptr) {
                // Both picks may give the same cell, so a merge of a cell with itself is tried
                // too.
                a->MergeWithCell(*b, Width(input));
            }
            break;
        }
        case 12:
            if (SimpleTableCell* cell = SomeCell(*table, input)) {
                table->DeleteCell(cell);
            }
            break;
        case 13:
            // The position is bounded by the limits and not by the present size, so it may lie
            // outside the table.
            table->GetOrCreateCell(input.Byte() % kMaxColumns, input.Byte() % kMaxRows);
            break;
        case 14: {
            // The copy must be made while the source still exists, and the pointer must move to it
            // before returning, because the caller checks the invariants through it. If the
            // cloning raises, the pointer still names the old table.
            auto* copy = static_cast<SimpleTable*>(table->CloneInto(
                doc.GetCurrentSection(), input.Byte() & 0x13, ChildPosition::AtEnd()));
            doc.GetCurrentSection().DeleteChild(table);
            table = copy;
            break;
        }
        case 15:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                SimpleTableRow* at = SomeRow(*table, input);
                // The same row may be picked twice, so a row can be copied to the place right
                // behind itself.
                row->CloneInto(*table, 0,
                               at != nullptr ? ChildPosition::After(at) : ChildPosition::AtEnd());
            }
            break;
        case 16:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                // After these two calls the row must have the other table both as its parent and
                // as its Table(), which the check of that table tests. This is the one operation
                // that fills the second table.
                table->MoveChild(row, &other, ChildPosition::AtEnd());
                row->AttachToTable(&other);
            }
            break;
        case 17:
            if (SimpleTableCell* cell = SomeCell(*table, input)) {
                TemplateInfo info;
                info.m_kind = 1;
                SimpleTemplateNode* node = SimpleTemplateNode::Create(
                    *cell, info, doc.GetStyleManager().CreateParagraphStyle(),
                    ChildPosition::AtEnd());
                TemplateFillContext context;
                context.m_document = &doc;
                // Taken after the node is created, as the path leads to that node.
                context.m_path = FillPathTo(*node);
                node->Fill(qel::ParseJsonToWorkerVar(qel::StringRef(input.Text())), context);
            }
            break;
        case 18: {
            const double total = input.Int16();
            const std::uint32_t first = input.Byte();
            // A negative number turns into a huge count: -1 becomes 4294967295, and with a first
            // of 1 the sum wraps to 0 in 32 bits. Ranges far past the end are thus asked for as
            // well.
            const std::uint32_t count = static_cast<std::uint32_t>(input.Int32());
            if (input.Byte() % 2 == 0) {
                table->DistributeRows(total, first, count);
            } else {
                table->DistributeColumns(total, first, count);
            }
            break;
        }
        case 19: {
            const std::uint16_t used = input.UInt16();
            for (std::uint32_t i = 0; i < 13; ++i) {
                PositionalPrototype& prototype = table->GetPositionalPrototype(i);
                // One bit for each of the 13 prototypes: 0x0005 uses numbers 0 and 2, and the top
                // three bits are ignored.
                prototype.m_used = ((used >> i) & 1) != 0;
                prototype.m_cell->MarkExplicit(static_cast<std::uint8_t>(i * 7));
                // Each prototype gets a colour of its own, set before the prototypes are applied.
                prototype.m_cell->SetBackgroundColor(0xFF000000u | i);
            }
            table->ApplyPositionalPrototypes();
            for (std::uint32_t y = 0; y < table->NumRows(); ++y) {
                for (std::uint32_t x = 0; x < table->NumColumns(); ++x) {
                    // The answers are dropped; asking for all four sides at each position, edges
                    // included, is what exercises the collapsing of borders.
                    for (std::uint8_t side = 0; side < 4; ++side) {
                        table->CellBorder(x, y, side, true);
                    }
                    table->EffectiveBoxBorder(x, y);
                }
            }
            break;
        }
        case 20: {
            qel::BinaryKeyValueSerializer output;
            InliningTreeSerializer serializer;
            serializer.SetImpl(&output);
            WriteTyped(*table, serializer, input.Byte());
            break;
        }
        case 21:
            if (SimpleTableCell* cell = SomeCell(*table, input)) {
                cell->MergeWithNeighbour(input.Byte());
            }
            break;
        case 22:
            if (SimpleTableCell* cell = SomeCell(*table, input)) {
                if (auto* row = cell->GetParent()->ElementPart().As<SimpleTableRow>()) {
                    // Deletes through the row, where the earlier case goes through the table's
                    // DeleteCell; the grid must hold up after both.
                    row->DeleteChild(cell);
                }
            }
            break;
        case 23:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                HideTableRow(*row);
            }
            break;
        case 24: {
            // The structure tree, and the child at a position of the table.
            qel::BinaryKeyValueSerializer output;
            TreeSerializer serializer(output);
            table->SerializeTree(serializer);
            // Signed, so indexes from -128 to 127 are tried: byte 0xFF asks for -1. A null child
            // is accepted, but one that is returned must belong to this table.
            const std::int32_t index = static_cast<std::int8_t>(input.Byte());
            if (iContentElement* child = table->ChildAt(ChildPosition::AtIndex(index))) {
                Require(child->GetParent() == table);
            }
            break;
        }
        default:
            if (SimpleTableRow* row = SomeRow(*table, input)) {
                table->DeleteChild(row);
            }
            break;
    }
}

// Tested after an operation, so a table may pass a bound once before the run stops.
bool WithinLimits(const SimpleTable& table) {
    return table.NumColumns() <= kMaxColumns && table.NumRows() <= kMaxRows &&
           table.GetCellArray().NumRows() <= kMaxGridRows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    qel::Fuzz::InputBytes input(data, size);
    SimpleFlowDocument doc;
    SimpleTable* table = doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    // Starts without rows and receives them from the first table; its pointer stays the same for
    // the whole run.
    SimpleTable* other = doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    for (std::size_t n = 0; n < kMaxOperations && !input.AtEnd(); ++n) {
        try {
            Operate(doc, table, *other, input);
        } catch (const qel::Common::Exception&) {
        }
        // Also reached after a caught exception, so an operation that fails halfway must still
        // leave both tables consistent. Both are checked because a row can move between them, and
        // before the size test, so that an oversized table is checked too.
        CheckInvariants(*table);
        CheckInvariants(*other);
        if (!WithinLimits(*table) || !WithinLimits(*other)) {
            break;
        }
    }
    return 0;
}
