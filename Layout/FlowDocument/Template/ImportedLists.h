// The lists of imported markup: the import context a markup reader keeps of its source lists,
// and the mapping of each read element onto the document, by which every source list becomes
// one document list per document list its items came in.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qel {
namespace Layout {

class iContentElement;
class SimpleList;
class SimpleListItemInfo;
class SimpleListManager;
class SimpleParagraph;

class ListImportContext {
public:
    // Opens a source list, numbered from 1 in reading order, by the paragraph current where it
    // opens (none when there is none).
    void OpenSourceList(const SimpleParagraph* opener);
    // Closes the innermost open source list; nothing when none is open.
    void CloseSourceList();
    // The number of the innermost open source list whose opening paragraph is not an item of
    // `list`; 0 when there is none.
    std::int32_t SourceListOf(const SimpleList* list) const;
    // The document list of the source list for items that came in the document list of the id,
    // when the manager still has it; else none.
    SimpleList* FindList(SimpleListManager& lists, std::int32_t source, std::int32_t list_id) const;
    // Makes `list` the document list of the source list for items of the document list of the id.
    void SetList(std::int32_t source, std::int32_t list_id, const SimpleList& list);
    // Makes a list the reader started the document list of every open source list for its own
    // items.
    void AdoptList(const SimpleList& list);

private:
    std::vector<std::pair<std::int32_t, const SimpleParagraph*>> m_open;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_lists;
    std::int32_t m_count = 0;
};

// The list an imported item belongs in: its current list outside any source list, else the
// document list made for its source list and current list, made on first request (a new list of
// the current list's style). None for an item without list.
SimpleList* ListForImportedItem(ListImportContext& context, SimpleListItemInfo& item);

// Settles one read element in the document: nothing for a hidden element (flag 0x400); a node
// whose last child but those that contribute nothing to a line is hidden is hidden too; a list
// item paragraph moves to ListForImportedItem's list.
void MapImportedElement(iContentElement& element, ListImportContext& context);

}  // namespace Layout
}  // namespace qel
