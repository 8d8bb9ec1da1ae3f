#include "Layout/FlowDocument/impl/TemplateNodeStandIn.h"

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/impl/NullElement.h"
#include "Layout/FlowDocument/impl/SimpleTable.h"
#include "Layout/FlowDocument/impl/SimpleTableCell.h"
#include "Layout/FlowDocument/impl/SimpleTableRow.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kFile = "Layout/FlowDocument/Template/SimpleTemplateNode";

// The innermost table cell among the nodes that enclose `node`, or none.
SimpleTableCell* EnclosingCell(iContentNodeBase* node) {
    for (iContentNodeBase* n = node; n != nullptr; n = n->ElementPart().GetParent()) {
        if (SimpleTableCell* cell = n->ElementPart().As<SimpleTableCell>()) {
            return cell;
        }
    }
    return nullptr;
}

}  // namespace

SimpleTemplateNode::SimpleTemplateNode(iContentNodeBase& parent, std::int32_t kind, StringRef key,
                                       TemplateContext context)
    : iContentNode(parent), m_kind(kind), m_key(key.ToString()), m_context(std::move(context)) {}

iMutableElement* SimpleTemplateNode::AsMutable(iMutableElement* previous,
                                               PlacementContext* context) {
    if (context != nullptr && IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return nullptr;
}

void SimpleTemplateNode::SerializeProperties(iTreeSerializer& serializer,
                                             std::uint32_t flags) const {
    iContentNode::SerializeProperties(serializer, flags);
}

iContentElement* SimpleTemplateNode::CloneInto(iContentNode& target, std::uint32_t options,
                                               ChildPosition position) const {
    SimpleTemplateNode* copy =
        target.Create<SimpleTemplateNode>(position, m_kind, StringRef(m_key), m_context);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->AssignFlags(GetFlags());
    FinishCopy(*copy, options);
    copy->m_origin = this;
    copy->m_template_value = m_template_value;
    return copy;
}

void SimpleTemplateNode::FillFromDict(const WorkerVar& value, void* fill_context) {
    if (value.GetKind() == WorkerVar::e_dict) {
        if (value.DictHasName("table_cells")) {
            const WorkerVar rows_data = value.DictGetByName("table_cells");
            if (rows_data.GetKind() != WorkerVar::e_array) {
                throw TemplateException(
                    "rows_data.is_array()", 211, kFile, "FillFromDict",
                    "Template error: Table cell directive input must be two-dimensional array");
            }
            SimpleTableCell* parent_cell = EnclosingCell(this);
            if (parent_cell == nullptr || parent_cell->Table() == nullptr) {
                throw TemplateException(
                    "parent_cell", 216, kFile, "FillFromDict",
                    "Template error: Table cell directive outside of predefined table cell");
            }
            parent_cell->Table()->TemplateTableCells(
                *this, static_cast<std::uint32_t>(parent_cell->GetY()),
                static_cast<std::uint32_t>(parent_cell->GetX()), rows_data, fill_context);
            return;
        }
        if (value.DictHasName("insert_rows")) {
            const WorkerVar rows_data = value.DictGetByName("insert_rows");
            SimpleTableCell* parent_cell = EnclosingCell(this);
            if (rows_data.GetKind() != WorkerVar::e_array) {
                throw TemplateException(
                    "rows_data.is_array()", 231, kFile, "FillFromDict",
                    "Template error: Insert rows directive input must be two-dimensional array");
            }
            if (parent_cell == nullptr || parent_cell->Table() == nullptr) {
                throw TemplateException(
                    "parent_cell", 235, kFile, "FillFromDict",
                    "Template error: Insert rows directive outside of predefined table cell");
            }
            if (parent_cell->GetX() != 0) {
                throw TemplateException("parent_cell->GetX() == 0", 239, kFile, "FillFromDict",
                                        "Template error: Use the first column to insert rows");
            }
            SimpleTableRow* template_row = parent_cell->RowNode();
            if (template_row == nullptr) {
                throw TemplateException(
                    "parent_cell", 235, kFile, "FillFromDict",
                    "Template error: Insert rows directive outside of predefined table cell");
            }
            if ((template_row->GetFlags() & kTemplateInserted) != 0) {
                throw TemplateException(
                    "!template_row->CheckFlag(eTemplateInserted)", 244, kFile, "FillFromDict",
                    "Template error: Can have only a single insert row directive per cell");
            }
            parent_cell->Table()->TemplateInsertRows(*this, template_row->Index(), rows_data,
                                                     fill_context);
            return;
        }
    }
    m_filled.push_back(value);
}

}  // namespace Layout
}  // namespace qel
