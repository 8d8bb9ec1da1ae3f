// Lists of a flow document: the paragraphs numbered together in document order with their list
// style, and the document's manager of its lists by id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/Model/ListStyle.h"

namespace qel {
namespace Layout {

class SimpleFlowDocument;
class SimpleListItemInfo;
class SimpleListManager;
class SimpleParagraph;

class SimpleList {
public:
    SimpleList(SimpleListManager& owner, std::int32_t id, ListStyleHandle style);
    SimpleList(const SimpleList&) = delete;
    SimpleList& operator=(const SimpleList&) = delete;
    // Tells every item, last to first, that it leaves the list: the paragraph drops its list
    // item record; every other record that names the list (of a paragraph detached from it,
    // or kept by a tracked change) names none afterwards.
    ~SimpleList();

    std::int32_t GetId() const { return m_id; }
    // The paragraphs of the list, in document order.
    const std::vector<SimpleParagraph*>& GetItems() const { return m_items; }
    // Inserts the paragraph where document order puts it and marks the list changed; nothing
    // when it is an item already.
    void AddItem(SimpleParagraph& paragraph);
    // Removes the paragraph, searching from the last item, and marks the list changed; nothing
    // when it is no item.
    void RemoveItem(const SimpleParagraph& paragraph);
    // Counts the items again and gives each its number text when the list is marked changed;
    // clears the mark.
    void Renumber();
    const ListStyleHandle& GetListStyle() const { return m_style; }
    void MarkChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }
    // Gives every unordered level without format segments a bullet (by level index mod 3: the
    // bullet U+2022 in "Symbol", "o" in "Courier New", the small square U+25AA in "DejaVu Sans",
    // each a character its face draws) in the font
    // face of the level's paragraph style, made when the level has none with the indents of
    // the first item's paragraph style.
    void EnsureBulletDefaults();
    SimpleListManager& GetManager() const { return *m_owner; }
    // The records that name the list, items or not.
    void NoteRecord(SimpleListItemInfo& record) { m_records.push_back(&record); }
    void ForgetRecord(const SimpleListItemInfo& record);

private:
    std::vector<SimpleParagraph*> m_items;
    std::vector<SimpleListItemInfo*> m_records;
    std::int32_t m_id;
    bool m_changed = false;
    ListStyleHandle m_style;
    SimpleListManager* m_owner;
};

// The lists of one document by id.
class SimpleListManager {
public:
    explicit SimpleListManager(SimpleFlowDocument& document) : m_document(&document) {}
    SimpleListManager(const SimpleListManager&) = delete;
    SimpleListManager& operator=(const SimpleListManager&) = delete;
    ~SimpleListManager();

    // The list of exactly that id, or none.
    SimpleList* GetList(std::int32_t id);
    const SimpleList* GetList(std::int32_t id) const;
    // A new list of the style under the id above the largest one (1 for the first).
    SimpleList& CreateList(ListStyleHandle style);
    // The list of the id, made with the style when there is none; the paragraph, when given,
    // joins its items.
    SimpleList& GetOrCreateList(SimpleParagraph* paragraph, ListStyleHandle style, std::int32_t id);
    // Destroys the list of the list's id.
    void RemoveList(const SimpleList& list);
    SimpleFlowDocument& GetDocument() const { return *m_document; }

private:
    SimpleFlowDocument* m_document;
    std::map<std::int32_t, std::unique_ptr<SimpleList>> m_lists;
};

// Whether `a` comes before `b` in document order: in an earlier content root (the document's
// order of roots), or before it in their common root, an ancestor before what it holds.
bool IsBeforeInDocument(const SimpleParagraph& a, const SimpleParagraph& b);

}  // namespace Layout
}  // namespace qel
