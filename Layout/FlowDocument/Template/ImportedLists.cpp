// The lists of imported markup.
#include "Layout/FlowDocument/Template/ImportedLists.h"

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"

namespace qel {
namespace Layout {

void ListImportContext::OpenSourceList(const SimpleParagraph* opener) {
    // Raising the count first gives the first list number 1 and keeps 0 free for SourceListOf's
    // "none". Closing a list does not lower the count, so a later list cannot meet the m_lists
    // entries of a closed one.
    m_open.emplace_back(++m_count, opener);
}

void ListImportContext::CloseSourceList() {
    if (!m_open.empty()) {
        m_open.pop_back();
    }
}

std::int32_t ListImportContext::SourceListOf(const SimpleList* list) const {
    // The innermost opener that is not an item of the list: lists nested in each other keep
    // every opener in the one document list, so only the opener's own list is looked at, and the
    // cost stays with the depth, whatever the number of items.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        const SimpleListItemInfo* info =
            it->second != nullptr ? it->second->GetListInfo() : nullptr;
        // A missing opener, or one without list info, counts as not an item of `list`. Say source
        // list 1 was opened by a plain paragraph and 2 by an item of document list 5: for list 5,
        // 2 is passed over and 1 returned; for list 6 the answer is 2.
        if (list == nullptr || info == nullptr || info->GetList() != list) {
            return it->first;
        }
    }
    return 0;
}

SimpleList* ListImportContext::FindList(SimpleListManager& lists, std::int32_t source,
                                        std::int32_t list_id) const {
    const auto it = m_lists.find({source, list_id});
    // The map keeps ids, not pointers, so a list that the manager no longer has gives null here.
    return it != m_lists.end() ? lists.GetList(it->second) : nullptr;
}

void ListImportContext::SetList(std::int32_t source, std::int32_t list_id, const SimpleList& list) {
    m_lists[{source, list_id}] = list.GetId();
}

// Must run before the new list's first item is mapped: ListForImportedItem then finds the list
// itself. Without these entries it would make a second list and the item would move there.
void ListImportContext::AdoptList(const SimpleList& list) {
    for (const auto& open : m_open) {
        SetList(open.first, list.GetId(), list);
    }
}

SimpleList* ListForImportedItem(ListImportContext& context, SimpleListItemInfo& item) {
    SimpleList* current = item.GetList();
    if (current == nullptr) {
        return nullptr;
    }
    const std::int32_t source = context.SourceListOf(current);
    if (source == 0) {
        return current;
    }
    SimpleListManager& lists = current->GetManager();
    if (SimpleList* found = context.FindList(lists, source, current->GetId())) {
        return found;
    }
    SimpleList& made = lists.CreateList(current->GetListStyle());
    // Without this entry the next item of the same source and current list would get yet another
    // list.
    context.SetList(source, current->GetId(), made);
    return &made;
}

void MapImportedElement(iContentElement& element, ListImportContext& context) {
    if ((element.GetFlags() & iContentElement::kHidden) != 0) {
        return;
    }
    if (iContentNode* node = element.AsNode()) {
        bool hidden_last = false;
        bool contributes = false;
        for (iContentElement* child = node->FirstChild(); child != nullptr && !contributes;
             child = child->Next()) {
            if ((child->GetFlags() & iContentElement::kHidden) != 0) {
                hidden_last = true;
            } else if (child->IsLineNeutral()) {
                hidden_last = false;
            } else {
                contributes = true;
            }
        }
        // The last child decides only when none contributes: neutral then hidden hides the
        // element, hidden then neutral does not, nor does a node without children. The early
        // return also leaves a paragraph's list as it was.
        if (!contributes && hidden_last) {
            HideTableRow(element);
            return;
        }
    }
    if (SimpleParagraph* paragraph = element.As<SimpleParagraph>()) {
        if (SimpleListItemInfo* item = paragraph->GetListInfo()) {
            if (SimpleList* list = ListForImportedItem(context, *item)) {
                item->SetListId(list->GetId());
            }
        }
    }
}

}  // namespace Layout
}  // namespace qel
