// Template data in tables: rows filled from arrays, rows inserted from a template row with their
// spans, the errors of each directive, and the table left consistent after an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/WorkerVarDict.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"

namespace qel {
namespace Layout {
namespace {

WorkerVar Json(const char* text) {
    return ParseJsonToWorkerVar(StringRef(text));
}

// A plain template node at the end of `parent`.
SimpleTemplateNode* MakeNode(iContentNode& parent) {
    TemplateInfo info;
    info.m_kind = 1;
    return SimpleTemplateNode::Create(parent, info, parent.GetStyleManager().CreateParagraphStyle(),
                                      ChildPosition::AtEnd());
}

// The context of filling `node` where it stands.
TemplateFillContext ContextOf(SimpleTemplateNode& node) {
    TemplateFillContext context;
    context.m_path = FillPathTo(node);
    return context;
}

void Fill(SimpleTemplateNode& node, const char* json) {
    TemplateFillContext context = ContextOf(node);
    node.Fill(Json(json), context);
}

// A table of `rows` rows of three cells; the cell at (0, 1) holds the directive's node.
struct TemplateTable {
    SimpleFlowDocument m_doc;
    SimpleTable* m_table = nullptr;
    SimpleTemplateNode* m_node = nullptr;

    explicit TemplateTable(std::uint32_t rows = 3, bool wide_first = false) {
        m_table = m_doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        for (std::uint32_t y = 0; y < rows; ++y) {
            SimpleTableRow* row = m_table->AddRow(ChildPosition::AtEnd());
            if (wide_first && y == 1) {
                row->AddHMergedCell(2, WidthValue());
            } else {
                row->AddCell(WidthValue());
                row->AddCell(WidthValue());
            }
            row->AddCell(WidthValue());
        }
        m_node = MakeNode(*m_table->GetCell(0, 1));
    }

    // The message of the template error of filling the directive's node with `json`.
    std::string FailureOf(const char* json) {
        try {
            Fill(*m_node, json);
        } catch (const TemplateException& e) {
            return e.GetMessage();
        }
        return std::string();
    }

    // Whether every row entry is a row at its own index whose anchored cells name it, and
    // every vertical merge of a column starts and ends in the table.
    bool Consistent() const {
        for (std::uint32_t x = 0; x < m_table->NumColumns(); ++x) {
            bool open = false;
            for (std::uint32_t y = 0; y < m_table->NumRows(); ++y) {
                const std::uint32_t status = m_table->GetCellArray().At(x, y).m_status;
                if ((status & eVMerged) == 0) {
                    if (open) {
                        return false;
                    }
                    continue;
                }
                if ((status & eVStart) != 0) {
                    if (open) {
                        return false;
                    }
                    open = true;
                } else if (!open) {
                    return false;
                }
                if ((status & eVEnd) != 0) {
                    open = false;
                }
            }
            if (open) {
                return false;
            }
        }
        for (std::uint32_t y = 0; y < m_table->NumRows(); ++y) {
            const SimpleTableRow* row = m_table->GetRow(y);
            if (row == nullptr || row->Index() != y) {
                return false;
            }
            for (std::uint32_t x = 0; x < m_table->NumColumns(); ++x) {
                const CellArrayEntry& entry = m_table->GetCellArray().At(x, y);
                if (entry.m_cell != nullptr && IsCellAnchor(entry.m_status) &&
                    !m_table->IsDefaultCell(entry.m_cell) &&
                    entry.m_cell->GetY() != std::int32_t(y)) {
                    return false;
                }
            }
        }
        return m_table->HeightEntries().size() == m_table->NumRows();
    }
};

// What the template node at the end of a cell's content shows: its text, "<hidden>" when the
// fill hid it, "<none>" without a node there.
std::string FilledTextOf(SimpleTableCell* cell) {
    iContentNode* target = cell;
    while (target->LastChild() != nullptr && target->LastChild()->AsNode() != nullptr) {
        target = target->LastChild()->AsNode();
    }
    SimpleTemplateNode* node = target->As<SimpleTemplateNode>();
    if (node == nullptr) {
        return "<none>";
    }
    if ((node->GetFlags() & SimpleTemplateNode::kTemplateRemoved) != 0) {
        return "<hidden>";
    }
    iContentElement* first = node->FirstChild();
    const iTextRun* run = first != nullptr ? first->As<iTextRun>() : nullptr;
    return run != nullptr ? run->GetText().ToString() : "<no text>";
}

TEST(TableTemplates, InsertedRowsReplaceTheTemplateRowAndTakeTheData) {
    TemplateTable t;
    SimpleTableRow* template_row = t.m_table->GetRow(1);
    SimpleTableRow* footer = t.m_table->GetRow(2);
    Fill(*t.m_node, R"({"insert_rows": [["a", "b", "c"], ["d", "e"]]})");
    EXPECT_TRUE(t.Consistent());
    EXPECT_EQ(t.m_table->NumRows(), 4u);
    EXPECT_EQ(footer->Index(), 3u);
    EXPECT_NE((template_row->GetFlags() & iContentElement::kHidden), 0);
    SimpleTableRow* second = t.m_table->GetRow(2);
    EXPECT_NE((second->GetFlags() & SimpleTemplateNode::kTemplateInserted), 0);
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(0, 1)), "a");
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(1, 2)), "e");
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(2, 2)), "<hidden>");

    // A second directive in an inserted row is refused.
    SimpleTemplateNode* inner = t.m_table->GetCell(0, 1)->LastChild()->As<SimpleTemplateNode>();
    ASSERT_NE(inner, nullptr);
    try {
        Fill(*inner, R"({"insert_rows": [[1]]})");
        FAIL() << "no refusal";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(),
                     "Template error: Can have only a single insert row directive per cell");
    }
}

// The last element of a subtree in document order.
iContentElement* LastElementOf(iContentNode& node) {
    iContentElement* last = &node;
    while (last->AsNode() != nullptr && last->AsNode()->LastChild() != nullptr) {
        last = last->AsNode()->LastChild();
    }
    return last;
}

TEST(TableTemplates, TheFillPathGoesOnAfterTheInsertedRows) {
    TemplateTable t;
    SimpleTableRow* footer = t.m_table->GetRow(2);
    TemplateFillContext context = ContextOf(*t.m_node);
    t.m_node->Fill(Json(R"({"insert_rows": [["a"], ["b"]]})"), context);
    // On the last element of the last inserted row; the next step reaches the following row.
    EXPECT_EQ(context.m_path.back(), LastElementOf(*t.m_table->GetRow(2)));
    ASSERT_TRUE(AdvanceFillPath(context.m_path, nullptr, nullptr));
    EXPECT_EQ(context.m_path.back(), footer);
    EXPECT_EQ(context.m_path, FillPathTo(*footer));

    // A template row that was the last one leaves the path on the table's last element.
    TemplateTable last(2);
    context = ContextOf(*last.m_node);
    last.m_node->Fill(Json(R"({"insert_rows": [["a"], ["b"]]})"), context);
    EXPECT_EQ(context.m_path.back(), LastElementOf(*last.m_table));
    EXPECT_EQ(context.m_path, FillPathTo(*context.m_path.back()));
}

TEST(TableTemplates, AnEmptyInsertionDropsAndHidesTheTemplateRow) {
    TemplateTable t;
    SimpleTableRow* template_row = t.m_table->GetRow(1);
    SimpleTableRow* footer = t.m_table->GetRow(2);
    Fill(*t.m_node, R"({"insert_rows": []})");
    EXPECT_EQ(t.m_table->NumRows(), 2u);
    EXPECT_EQ(t.m_table->GetRow(1), footer);
    EXPECT_EQ(footer->Index(), 1u);
    EXPECT_EQ(footer->GetCell(0)->GetY(), 1);
    EXPECT_NE((template_row->GetFlags() & iContentElement::kHidden), 0);
    EXPECT_TRUE(t.Consistent());
}

TEST(TableTemplates, SpansMergeCopiedCells) {
    TemplateTable wide(3, true);
    Fill(*wide.m_node,
         R"({"insert_rows": [["a", "b"], [{"col_span": 1, "text": "x"}, "y", "z"]]})");
    EXPECT_TRUE(wide.Consistent());
    EXPECT_EQ(wide.m_table->GetCell(0, 1)->GetRange2D().X(), TableRange(0, 2));
    EXPECT_EQ(wide.m_table->GetCell(0, 2)->GetRange2D().X(), TableRange(0, 1));
    EXPECT_EQ(wide.m_table->GetCell(1, 2)->GetX(), 1);

    TemplateTable tall;
    Fill(*tall.m_node,
         R"({"insert_rows": [[{"row_span": 2, "text": "a"}, "b", "c"], ["e", "f"]]})");
    EXPECT_TRUE(tall.Consistent());
    SimpleTableCell* merged = tall.m_table->GetCell(0, 1);
    EXPECT_EQ(merged->GetRange2D().Y(), TableRange(1, 2));
    SimpleTableRow* second = tall.m_table->GetRow(2);
    EXPECT_EQ(second->GetCell(0), merged);
    EXPECT_EQ(second->GetCell(1)->GetParent(), second);
    EXPECT_EQ(second->GetCell(1)->GetX(), 1);
    // The third cell found no column left and stays out of the grid.
    EXPECT_EQ(second->GetCell(2)->GetParent(), second);
    EXPECT_EQ(second->GetCell(2), second->FirstChild()->Next());
}

TEST(TableTemplates, SpanValuesAreIntegersOrWholeIntegerTexts) {
    const struct {
        const char* m_span;
        const char* m_message;
    } cases[] = {
        {R"("3")", ""},
        {R"(" 3")", ""},
        {R"("0x2")", ""},
        {R"("3 ")", "Template error: The provided col_span is not an integer: 3 "},
        {R"("4294967297")", "Template error: The provided col_span is not an integer: 4294967297"},
        {"0", "Template error: Provided col_span 0 must be positive"},
        {R"("")", "Template error: Provided col_span 0 must be positive"},
        {"-1", "Template error: Provided col_span -1 must be positive"},
        {"4",
         "Template error: The cell in column 0 has col_span 4 which causes the inserted row to "
         "overflow the table width 3"},
    };
    for (const auto& c : cases) {
        TemplateTable t;
        const std::string json =
            std::string(R"({"insert_rows": [[{"text": "a", "col_span": )") + c.m_span + "}]]}";
        EXPECT_EQ(t.FailureOf(json.c_str()), c.m_message) << c.m_span;
        EXPECT_TRUE(t.Consistent()) << c.m_span;
    }
    // A real number is no integer, whatever its value; its text is empty.
    TemplateTable real;
    WorkerVar item = WorkerVar::MakeDict();
    WorkerVarDict::PutDouble(item, "col_span", 3.0);
    WorkerVar row = WorkerVar::MakeArray();
    row.ArrayResize(1);
    row.ArraySetAt(0, item);
    WorkerVar rows = WorkerVar::MakeArray();
    rows.ArrayResize(1);
    rows.ArraySetAt(0, row);
    try {
        TemplateFillContext context = ContextOf(*real.m_node);
        real.m_table->TemplateInsertRows(*real.m_node, 1, rows, context);
        FAIL() << "no refusal";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(), "Template error: The provided col_span is not an integer: ");
        EXPECT_EQ(e.GetCondition(), "WorkerVarParseIntegerInto(req_col_span, col_span)");
    }
    TemplateTable hex;
    Fill(*hex.m_node, R"({"insert_rows": [[{"col_span": "0x2", "text": "a"}, "b"]]})");
    EXPECT_EQ(hex.m_table->GetCell(0, 1)->GetRange2D().X(), TableRange(0, 2));
}

TEST(TableTemplates, ErrorsLeaveAConsistentTable) {
    const struct {
        const char* m_json;
        const char* m_message;
    } cases[] = {
        {R"({"insert_rows": [["a"], [{"row_span": 2}]]})",
         "Template error: The cell in inserted row 1 has row_span 2 which causes the cell to "
         "overflow the 2 inserted rows"},
        {R"({"insert_rows": [["a"], 7, ["c"]]})",
         "Template error: Insert rows directive input must be two-dimensional array"},
        {R"({"insert_rows": [7]})",
         "Template error: Insert rows directive input must be two-dimensional array"},
        {R"({"insert_rows": [["a", "b", "c", "d"]]})",
         "Template error: Not enough table columns (3 available) to display autofill row content "
         "(4 required)"},
        // A cell value is filled as a template value: spans alone are no text.
        {R"({"insert_rows": [[{"col_span": 1}]]})",
         "Template error: Text replacement value must be a string in the input JSON. Tag: ''."},
        // The first copy's cell is merged down into the second row before its fill fails.
        {R"({"insert_rows": [[{"row_span": 2}], ["b"]]})",
         "Template error: Text replacement value must be a string in the input JSON. Tag: ''."},
        {R"({"insert_rows": 5})",
         "Template error: Insert rows directive input must be two-dimensional array"},
        {R"({"table_cells": [["a"], 5]})",
         "Template error: Table cells directive input data must be a two-dimensional array"},
        {R"({"table_cells": 5})",
         "Template error: Table cell directive input must be two-dimensional array"},
    };
    for (const auto& c : cases) {
        TemplateTable t;
        SimpleTableRow* template_row = t.m_table->GetRow(1);
        EXPECT_EQ(t.FailureOf(c.m_json), c.m_message) << c.m_json;
        EXPECT_TRUE(t.Consistent()) << c.m_json;
        EXPECT_EQ(t.m_table->GetRow(2)->Index(), 2u);
        if (std::string(c.m_json).find("[7]") != std::string::npos) {
            EXPECT_EQ(t.m_table->GetRow(1), template_row);
            EXPECT_EQ(t.m_table->GetCell(0, 1), template_row->GetCell(0));
        }
    }
}

TEST(TableTemplates, ATemplateRowWithAVerticallyMergedCellInsertsNoRows) {
    // The template row's last cell reaches down into the row after it.
    SimpleFlowDocument doc;
    SimpleTable* table = doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    for (std::uint32_t x = 0; x < 3; ++x) {
        table->AddRow(ChildPosition::AtEnd())->AddCell(WidthValue());
    }
    for (std::uint32_t y = 0; y < 3; ++y) {
        SimpleTableRow* row = table->GetRow(y);
        row->AddCell(WidthValue());
        if (y == 1) {
            row->AddVMergedCell(1, 2, WidthValue());
        } else if (y == 0) {
            row->AddCell(WidthValue());
        }
    }
    ASSERT_EQ(table->NumColumns(), 3u);
    SimpleTemplateNode* node = MakeNode(*table->GetCell(0, 1));
    try {
        Fill(*node, R"({"insert_rows": [["a", "b", "c"]]})");
        ADD_FAILURE() << "no error";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(),
                     "Template error: The template row for insert_rows cannot contain any "
                     "vertically-merged cells.");
    }
    // The rows stay three, each at its own index.
    ASSERT_EQ(table->NumRows(), 3u);
    for (std::uint32_t y = 0; y < 3; ++y) {
        ASSERT_NE(table->GetRow(y), nullptr);
        EXPECT_EQ(table->GetRow(y)->Index(), y);
    }
}

TEST(TableTemplates, DirectivesNeedACellOfTheirOwn) {
    TemplateTable t;
    SimpleTemplateNode* loose = MakeNode(t.m_doc.GetCurrentSection());
    try {
        Fill(*loose, R"({"insert_rows": [[1]]})");
        FAIL() << "no refusal";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(),
                     "Template error: Insert rows directive outside of predefined table cell");
    }
    SimpleTemplateNode* second_column = MakeNode(*t.m_table->GetCell(1, 1));
    try {
        Fill(*second_column, R"({"insert_rows": [[1]]})");
        FAIL() << "no refusal";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(), "Template error: Use the first column to insert rows");
    }
}

TEST(TableTemplates, MarkupFillsCellsThatHadNoTemplateNode) {
    TemplateTable t;
    std::vector<SimpleParagraph*> paragraphs;
    for (std::uint32_t x : {1u, 2u}) {
        SimpleTableCell* cell = t.m_table->GetCell(x, 0);
        paragraphs.push_back(cell->InsertParagraph(cell->GetStyleHandle(), ChildPosition::AtEnd()));
        paragraphs.back()->InsertTextRun("old", paragraphs.back()->GetStyleHandle(),
                                         ChildPosition::AtEnd());
    }
    SimpleTemplateNode* node = MakeNode(*t.m_table->GetCell(0, 0));
    TemplateFillContext context = ContextOf(*node);
    context.m_document = &t.m_doc;
    node->Fill(Json(R"({"table_cells": [[null, {"html": "<b>x</b> y"}, {"markdown": "*m*"}]]})"),
               context);
    EXPECT_EQ(TestFixtures::DescribeParagraphs(*t.m_table->GetCell(1, 0)), "[?|*x*| y]");
    EXPECT_EQ(TestFixtures::DescribeParagraphs(*t.m_table->GetCell(2, 0)), "[?|/m/]");

    // A cell without paragraph has no place for markup: refused.
    SimpleTemplateNode* loose = MakeNode(*t.m_table->GetCell(2, 2));
    TemplateFillContext loose_context = ContextOf(*loose);
    loose_context.m_document = &t.m_doc;
    try {
        loose->Fill(Json(R"({"html": "<b>x</b>"})"), loose_context);
        FAIL() << "no refusal";
    } catch (const TemplateException& e) {
        EXPECT_STREQ(e.GetMessage(),
                     "Template error: Markup needs the template node in a paragraph. Tag: ''.");
    }
}

TEST(TableTemplates, TableCellsReplaceTextAndFillFromTheCellOn) {
    TemplateTable t;
    SimpleTableCell* cell = t.m_table->GetCell(1, 1);
    SimpleParagraph* paragraph =
        cell->InsertParagraph(cell->GetStyleHandle(), ChildPosition::AtEnd());
    paragraph->InsertTextRun("old", paragraph->GetStyleHandle(), ChildPosition::AtEnd());
    SimpleTemplateNode* node = MakeNode(*t.m_table->GetCell(0, 0));
    Fill(*node, R"({"table_cells": [["a", "b"], ["c", "d"], ["e"], ["x"]]})");
    EXPECT_EQ(paragraph->FirstChild()->As<SimpleTemplateNode>() != nullptr, true);
    EXPECT_EQ(FilledTextOf(cell), "d");
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(0, 0)), "a");
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(0, 1)), "c");
    EXPECT_EQ(FilledTextOf(t.m_table->GetCell(1, 2)), "<hidden>");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
