/*
 * Fills one template placeholder with a value from the input data and later gives the placement
 * its elements. Fill picks the directive by dictionary key: table directives go to the table of
 * the enclosing cell, markup goes to the markup writer beside the node, and the rest passes
 * through FillFromDirective to ProcessImage or ProcessText. The fill context carries a path from
 * the root down to the current element; the table and markup directives depend on it, and
 * inserting rows moves it on. A value that yields no text marks the node as removed instead of
 * emptying it, and AsMutable then works from the node's state and children.
 */
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/Private/TemplateError.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/Template/SimpleTemplateNode";

[[noreturn]] void Raise(const char* condition, std::int32_t line, const char* function,
                        const std::string& message) {
    Template::RaiseTemplateError(condition, line, kFile, function, "Template error: " + message);
}

// The nearest table cell of a table on the path, from the node towards the root.
SimpleTableCell* FindParentCell(const std::vector<iContentElement*>& path) {
    // The search runs from the back of the path, so with nested tables the innermost cell wins. A
    // cell that belongs to no table is passed over and the search goes on outwards.
    for (auto entry = path.rbegin(); entry != path.rend(); ++entry) {
        SimpleTableCell* cell = (*entry)->As<SimpleTableCell>();
        if (cell != nullptr && cell->Table() != nullptr) {
            return cell;
        }
    }
    return nullptr;
}

}  // namespace

// Climbs the parent links and then reverses the result, so the root is at the front and the
// element at the back. FindParentCell and AdvanceFillPath rely on this order.
std::vector<iContentElement*> FillPathTo(iContentElement& element) {
    std::vector<iContentElement*> path;
    for (iContentElement* entry = &element; entry != nullptr;) {
        path.push_back(entry);
        iContentNodeBase* parent = entry->GetParent();
        entry = parent != nullptr ? &parent->ElementPart() : nullptr;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Moves the path one step in document order: to the first child if there is one, otherwise to the
// next sibling of the nearest entry that has one. It returns false, with the path unchanged, when
// the step would land on `stop`, when the climb meets `boundary` or the root, or when the path is
// empty. A null `stop` or `boundary` sets no limit.
bool AdvanceFillPath(std::vector<iContentElement*>& path, const iContentElement* stop,
                     const iContentElement* boundary) {
    if (path.empty()) {
        return false;
    }
    if (iContentNode* node = path.back()->AsNode()) {
        if (iContentElement* child = node->FirstChild()) {
            if (child == stop) {
                return false;
            }
            path.push_back(child);
            return true;
        }
    }
    std::size_t found = path.size() - 1;
    // Looks at the parent before climbing to it, so from inside the boundary element the walk
    // never goes on to that element's own siblings.
    while (path[found]->Next() == nullptr) {
        if (found == 0 || path[found - 1] == boundary) {
            return false;
        }
        --found;
    }
    iContentElement* next = path[found]->Next();
    if (next == stop) {
        return false;
    }
    // Entries below the one that moves are dropped. From root, table, row, cell, paragraph, where
    // the paragraph has no next sibling but the cell has, `found` is 3 and the path becomes root,
    // table, row, next cell; the next call enters that cell.
    path.resize(found + 1);
    path[found] = next;
    return true;
}

SimpleTemplateNode::SimpleTemplateNode(iContentNodeBase& parent, const TemplateInfo& info,
                                       const StyleHandle& style)
    : iContentNode(parent), m_text_style(style), m_info(info) {}

SimpleTemplateNode* SimpleTemplateNode::Create(iContentNode& parent, const TemplateInfo& info,
                                               const StyleHandle& style, ChildPosition position) {
    return parent.Create<SimpleTemplateNode>(position, info, style);
}

// Gives "a,b" for the names a and b, and an empty string when the node has no name list.
std::string SimpleTemplateNode::JoinNameList() const {
    std::string joined;
    if (m_info.m_names == nullptr) {
        return joined;
    }
    for (const std::string& name : m_info.m_names->GetNames()) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
    }
    return joined;
}

const iTextStyle* SimpleTemplateNode::GetTextStyle() const {
    return m_text_style.ResolveText();
}

// The keys are tried in a fixed order, and the first one found decides: table_cells, insert_rows,
// markdown, html, then those of FillFromDirective. The context's path must lead to this node, as
// the enclosing cell and the paragraph are read from it.
void SimpleTemplateNode::Fill(const WorkerVar& value, TemplateFillContext& context) {
    if (value.GetKind() != WorkerVar::e_dict) {
        FillFromDirective(value, context);
        return;
    }
    if (value.DictHasName("table_cells")) {
        const WorkerVar rows = value.DictGetByName("table_cells");
        if (rows.GetKind() != WorkerVar::e_array) {
            Raise("rows_data.is_array()", 120, "Fill",
                  "Table cell directive input must be two-dimensional array");
        }
        SimpleTableCell* cell = FindParentCell(context.m_path);
        if (cell == nullptr) {
            Raise("parent_cell", 124, "Fill",
                  "Table cell directive outside of predefined table cell");
        }
        // The enclosing cell is the top left corner of the filled area. For a cell at column 1 of
        // row 2, the second data row goes to row 3, starting at column 1.
        cell->Table()->TemplateTableCells(*this, static_cast<std::uint32_t>(cell->GetY()),
                                          static_cast<std::uint32_t>(cell->GetX()), rows, context);
        return;
    }
    if (value.DictHasName("insert_rows")) {
        const WorkerVar rows = value.DictGetByName("insert_rows");
        if (rows.GetKind() != WorkerVar::e_array) {
            Raise("rows_data.is_array()", 135, "Fill",
                  "Insert rows directive input must be two-dimensional array");
        }
        SimpleTableCell* cell = FindParentCell(context.m_path);
        SimpleTableRow* template_row = cell != nullptr ? cell->RowNode() : nullptr;
        // This covers both a missing cell and a cell without a row, so `cell` can be used without
        // a check from here on.
        if (template_row == nullptr) {
            Raise("parent_cell", 139, "Fill",
                  "Insert rows directive outside of predefined table cell");
        }
        // Each inserted copy of the row is filled from column 0, so the directive has to stand in
        // that column.
        if (cell->GetX() != 0) {
            Raise("parent_cell->GetX() == 0", 143, "Fill", "Use the first column to insert rows");
        }
        // TemplateInsertRows sets this flag on the copies it makes and fills their cells through
        // Fill again. An insert_rows value nested in the row data therefore ends here instead of
        // inserting rows from a copy.
        if ((template_row->GetFlags() & kTemplateInserted) != 0) {
            Raise("!template_row->CheckFlag(eTemplateInserted)", 148, "Fill",
                  "Can have only a single insert row directive per cell");
        }
        // The walk of the fill goes on after the inserted rows, not through them.
        const iContentElement* following = template_row->Next();
        // `following` has to be taken before the insertion: the copies are placed directly after
        // the template row, whose next sibling would then be the first copy.
        SimpleTable* table = cell->Table();
        table->TemplateInsertRows(*this, template_row->Index(), rows, context);
        // Runs the path to the last element before `following`, so that one more step reaches it.
        // When the template row was the last one, `following` is null and the table as boundary
        // ends the loop at the last element inside the table.
        while (AdvanceFillPath(context.m_path, following, table)) {
        }
        return;
    }
    // Stays 0 when there is neither a markdown nor an html key; the value is then treated as a
    // plain directive.
    std::int32_t kind = 0;
    WorkerVar markup;
    if (value.DictHasName("markdown")) {
        markup = value.DictGetByName("markdown");
        if (markup.GetKind() != WorkerVar::e_string && markup.GetKind() != WorkerVar::e_empty) {
            Raise("val.is_string() || val.is_undefined()", 160, "GetMarkupInput",
                  "Markdown replacement value must be a string in the input JSON. Tag: '" +
                      m_info.m_tag + "'.");
        }
        kind = static_cast<std::int32_t>(Template::MarkupKind::kMarkdown);
    } else if (value.DictHasName("html")) {
        markup = value.DictGetByName("html");
        if (markup.GetKind() != WorkerVar::e_string && markup.GetKind() != WorkerVar::e_empty) {
            Raise("val.is_string() || val.is_undefined()", 168, "GetMarkupInput",
                  "HTML replacement value must be a string in the input JSON. Tag: '" +
                      m_info.m_tag + "'.");
        }
        kind = static_cast<std::int32_t>(Template::MarkupKind::kHTML);
    }
    if (kind == 0) {
        FillFromDirective(value, context);
        return;
    }
    // Markup is written beside the placeholder, not into it, so the node itself is marked as
    // removed. With empty markup this mark is the whole effect.
    SetFlags(kTemplateRemoved);
    const StringRef text = markup.GetStringRef();
    if (text.IsEmpty()) {
        return;
    }
    if (context.m_document == nullptr) {
        RaiseLayoutAssert("context.m_document", 186, kFile, "Fill");
    }
    // Works on a copy, because the entries change below while the caller's path must still end at
    // this node.
    std::vector<iContentElement*> path = context.m_path;
    // Three entries are the least that can hold the node, its paragraph and something above the
    // paragraph.
    if (path.size() < 3 || path.back() != this ||
        path[path.size() - 2]->As<SimpleParagraph>() == nullptr) {
        Raise("path.back() == this", 190, "Fill",
              "Markup needs the template node in a paragraph. Tag: '" + m_info.m_tag + "'.");
    }
    path.pop_back();
    iContentNode* parent = path.back()->AsNode();
    // The insertion point is an empty copy of the placeholder run; a node without one (as table
    // rows make them) inserts at an empty run in the node's own text style.
    iContentElement* first = FirstChild();
    iContentElement* clone =
        first != nullptr && first->As<iTextStyledElement>() != nullptr
            ? first->CloneInto(*parent, 1, ChildPosition::After(this))
            : parent->InsertTextRun(StringRef(), m_text_style, ChildPosition::After(this));
    clone->SetFlags(kTemplateInserted);
    path.push_back(clone);
    Template::InsertMarkup(text, kind, *context.m_document, path, context.m_diagnostics);
    // If the markup left the insertion run without text, the run has done its work as a position
    // and is deleted, so no empty run stays in the paragraph.
    const iTextRun* run = clone->As<iTextRun>();
    if (run != nullptr && run->GetText().IsEmpty()) {
        parent->DeleteChild(clone);
    }
}

// Image keys come before text, and text before text_lines. A dictionary with none of these keys
// goes to ProcessText whole and is refused there, as a dictionary is not a string.
void SimpleTemplateNode::FillFromDirective(const WorkerVar& value, TemplateFillContext& context) {
    if (value.GetKind() != WorkerVar::e_dict) {
        ProcessText(value);
        return;
    }
    if (value.DictHasName("image_url") || value.DictHasName("qr_code") ||
        value.DictHasName("_qel_image_buffer")) {
        ProcessImage(value, context);
    } else if (value.DictHasName("text")) {
        ProcessText(value.DictGetByName("text"));
    } else if (value.DictHasName("text_lines")) {
        const WorkerVar lines = value.DictGetByName("text_lines");
        if (lines.GetKind() != WorkerVar::e_array) {
            Raise("var_dict.is_array()", 230, "FillFromDirective",
                  "text_lines directive requires an array");
        }
        std::string joined;
        // An item that is not a string still takes up its line: "a", 5, "b" gives "a", an empty
        // line and "b". An empty array gives empty text, which removes the placeholder.
        for (std::uint32_t i = 0; i < lines.ArraySize(); ++i) {
            if (i != 0) {
                joined += '\n';
            }
            const WorkerVar& line = lines.ArrayAt(i);
            if (line.GetKind() == WorkerVar::e_string) {
                const StringRef text = line.GetStringRef();
                joined.append(text.Data(), text.Length());
            }
        }
        ProcessText(WorkerVar::FromStdString(joined));
    } else {
        ProcessText(value);
    }
}

// Undefined, null and the empty string all mark the node as removed and leave its children alone.
// Numbers and booleans are refused, not converted to text.
void SimpleTemplateNode::ProcessText(const WorkerVar& value) {
    const WorkerVar::Kind kind = value.GetKind();
    if (kind != WorkerVar::e_string && kind != WorkerVar::e_empty && kind != WorkerVar::e_null) {
        Raise("val.is_string() || val.is_undefined() || val.is_null()", 260, "ProcessText",
              "Text replacement value must be a string in the input JSON. Tag: '" + m_info.m_tag +
                  "'.");
    }
    const StringRef text = kind == WorkerVar::e_string ? value.GetStringRef() : StringRef();
    if (text.IsEmpty()) {
        SetFlags(kTemplateRemoved);
        return;
    }
    // Replacing the text inside the existing run keeps that run in place; children after the first
    // are not touched.
    if (iContentElement* first = FirstChild()) {
        if (iTextRun* run = first->As<iTextRun>()) {
            run->SetText(text);
            return;
        }
        // A placeholder that is no run keeps its place; the text follows it.
    }
    InsertTextRun(text, m_text_style, ChildPosition::AtEnd());
}

iMutableElement* SimpleTemplateNode::AsMutable(iMutableElement* previous,
                                               PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    // A node that is skipped or has no children still puts a null element between `previous` and
    // its next sibling, so the chain has an element for it.
    if (IsSkipped(nullptr) || FirstChild() == nullptr) {
        return NullElement::Make(*context, previous, Next());
    }
    iMutableElement* head = MakeChildrenInPlace(*FirstChild(), previous, *context, Next());
    // Text filled in for the node marks its box with the node's names in the output.
    MutableTextRun* run = head != nullptr ? head->As<MutableTextRun>() : nullptr;
    // The names go on the first element made, and just when that is a text run; a node whose first
    // child becomes something else gets no box name.
    if (run != nullptr && m_info.m_names) {
        run->SetTemplateBoxName(JoinNameList());
    }
    return head;
}

void SimpleTemplateNode::SerializeProperties(iTreeSerializer& serializer,
                                             std::uint32_t flags) const {
    if (!m_info.m_tag.empty()) {
        serializer.PutString("Tag", m_info.m_tag);
    }
    iContentNode::SerializeProperties(serializer, flags);
}

iContentElement* SimpleTemplateNode::CloneInto(iContentNode& target, std::uint32_t options,
                                               ChildPosition position) const {
    SimpleTemplateNode* copy = Create(target, m_info, m_text_style, position);
    if (copy == nullptr) {
        return nullptr;
    }
    // The flags travel with the copy, so a copy of a removed placeholder is marked as removed too.
    // `m_source` then records the node it was copied from.
    copy->AssignFlags(GetFlags());
    FinishCopy(*copy, options);
    copy->m_source = this;
    copy->m_extra = m_extra;
    return copy;
}

}  // namespace Layout
}  // namespace qel
