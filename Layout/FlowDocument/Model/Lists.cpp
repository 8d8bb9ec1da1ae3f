/*
 * Keeps the paragraphs of a list in document order and has them labelled. The manager owns the
 * lists in a map by id; a list holds plain pointers to its items and to the records that name it,
 * so both must be told when the list goes. Adding or removing an item marks the list changed, and
 * Renumber does the counting later, after it has filled in missing bullets. Teardown is written so
 * that the calls it makes may come back into the list or the manager.
 */
#include "Layout/FlowDocument/Model/Lists.h"

#include <algorithm>
#include <iterator>

#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Private/ElementPath.h"
#include "Layout/FlowDocument/Model/Private/ListNumbering.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"

namespace qel {
namespace Layout {

namespace {

// The bullet texts and their fonts by level index mod 3.
struct DefaultBullet {
    const char* m_text;
    const char* m_font;
};
constexpr DefaultBullet kDefaultBullets[3] = {
    {"\xE2\x80\xA2", "Symbol"},  // U+2022, the bullet of the Symbol face
    {"o", "Courier New"},
    {"\xE2\x96\xAA", "DejaVu Sans"},  // U+25AA, a small square
};

// The index of the root among the document's content roots; past them for another root.
std::size_t RootIndex(SimpleFlowDocument& document, const iContentElement* root) {
    const std::vector<iContentNode*> roots = document.GetContentRoots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (static_cast<const iContentElement*>(roots[i]) == root) {
            return i;
        }
    }
    // An index past the end sorts an unregistered root after the registered ones.
    return roots.size();
}

}  // namespace

// Follows both paths down from the root. Where they part, the two elements are siblings, and the
// walk along NextElement from a's side decides. Paths R, S, P1 and R, S, P2 part at depth 2, and
// the answer is true when P2 turns up after P1. A paragraph is not before itself, which the binary
// search in AddItem relies on.
bool IsBeforeInDocument(const SimpleParagraph& a, const SimpleParagraph& b) {
    const std::vector<iContentElement*> path_a = ElementPath(const_cast<SimpleParagraph*>(&a));
    const std::vector<iContentElement*> path_b = ElementPath(const_cast<SimpleParagraph*>(&b));
    if (path_a.front() != path_b.front()) {
        SimpleFlowDocument& document = a.GetResourceProvider().GetDocument();
        return RootIndex(document, path_a.front()) < RootIndex(document, path_b.front());
    }
    std::size_t depth = 1;
    while (depth < path_a.size() && depth < path_b.size() && path_a[depth] == path_b[depth]) {
        ++depth;
    }
    if (depth == path_a.size() || depth == path_b.size()) {
        // One holds the other: the holder comes first.
        return path_a.size() < path_b.size();
    }
    for (const iContentElement* c = path_a[depth]; c != nullptr; c = c->NextElement()) {
        if (c == path_b[depth]) {
            return true;
        }
    }
    return false;
}

SimpleList::SimpleList(SimpleListManager& owner, std::int32_t id, ListStyleHandle style)
    : m_id(id), m_style(std::move(style)), m_owner(&owner) {}

SimpleList::~SimpleList() {
    while (!m_items.empty()) {
        SimpleParagraph* item = m_items.back();
        // Taken out before the call, so a RemoveItem that comes back from LeaveList finds nothing
        // and the loop still moves on.
        m_items.pop_back();
        item->LeaveList(*this);
    }
    while (!m_records.empty()) {
        SimpleListItemInfo* record = m_records.back();
        record->ForgetList(*this);
        // ForgetList may already have taken the record out through ForgetRecord; popping without
        // this check would then drop a different record.
        if (!m_records.empty() && m_records.back() == record) {
            m_records.pop_back();
        }
    }
}

// Takes out one entry, the latest, so a record noted twice has to be forgotten twice.
// std::next(found).base() is the forward iterator to the element the reverse iterator stands on,
// which erase needs.
void SimpleList::ForgetRecord(const SimpleListItemInfo& record) {
    const auto found = std::find(m_records.rbegin(), m_records.rend(), &record);
    if (found != m_records.rend()) {
        m_records.erase(std::next(found).base());
    }
}

// The order is read from the document tree, so the paragraph must have its place there before it
// is added.
void SimpleList::AddItem(SimpleParagraph& paragraph) {
    if (std::find(m_items.begin(), m_items.end(), &paragraph) != m_items.end()) {
        return;
    }
    MarkChanged();
    // Paragraphs that arrive in document order are simply appended, without the search.
    if (m_items.empty() || IsBeforeInDocument(*m_items.back(), paragraph)) {
        m_items.push_back(&paragraph);
        return;
    }
    // Relies on m_items being sorted already. With P1 and P3 in the list, P2 goes in front of P3,
    // the first item that comes after it.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), &paragraph,
                                     [](const SimpleParagraph* p, const SimpleParagraph* item) {
                                         return IsBeforeInDocument(*p, *item);
                                     });
    m_items.insert(at, &paragraph);
}

// Changes the list's side alone; the paragraph and its record are not told.
void SimpleList::RemoveItem(const SimpleParagraph& paragraph) {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (*it == &paragraph) {
            m_items.erase(std::next(it).base());
            MarkChanged();
            return;
        }
    }
}

void SimpleList::Renumber() {
    if (!m_changed) {
        return;
    }
    // Bullets come first so that the levels have their format segments before the counter is made
    // and items are labelled.
    EnsureBulletDefaults();
    std::unique_ptr<ListCounter> counter = MakeListCounter(*this);
    // Labelling an item may make no item join or leave; a copy keeps the walk safe anyway.
    const std::vector<SimpleParagraph*> items = m_items;
    for (SimpleParagraph* paragraph : items) {
        const SimpleListItemInfo* record = ListItemInfoForNumbering(*paragraph, false);
        // A skipped item does not reach the counter and takes no number: with the second of three
        // items hidden and plain numbering from 1, the others get 1 and 2.
        if (record == nullptr || record->IsExcludedFromNumbering() ||
            (paragraph->GetFlags() & iContentElement::kHidden) != 0) {
            continue;
        }
        counter->CountAndLabelItem(*paragraph, m_id);
    }
    // Cleared last, so a mark set during the walk is cleared with it.
    m_changed = false;
}

// The segments go into the style itself, so other lists that hold the same handle get them too. A
// second call finds them there and skips the level.
void SimpleList::EnsureBulletDefaults() {
    if (!m_style) {
        return;
    }
    FrugalStyleManager& styles = m_owner->GetDocument().GetStyleManager();
    for (std::int32_t i = 0; i < m_style->GetLevelCount(); ++i) {
        SimpleListStyleLevel& level = m_style->GetLevel(i);
        if (level.IsOrdered() || !level.GetFormatSegments().empty()) {
            continue;
        }
        const DefaultBullet& bullet = kDefaultBullets[i % 3];
        level.AddFormatSegment(-1, bullet.m_text);
        iParagraphStyle* style = level.GetParagraphStyle().Resolve();
        if (style == nullptr) {
            StyleHandle made = styles.CreateParagraphStyle();
            style = made.Resolve();
            if (!m_items.empty()) {
                const iParagraphStyle& base = m_items.front()->GetStyle();
                // An indent counted in characters is turned into a length: 2 characters at font
                // size 10 give 20. The character count is then set to 0, as its amount is now in
                // the text indent.
                const double by_char = base.GetTextIndentChar() * base.GetFontSize();
                style->SetTextIndent(by_char != 0 ? by_char : base.GetTextIndent());
                style->SetTextIndentChar(0);
                style->SetStartIndent(base.GetStartIndent());
                style->SetEndIndent(base.GetEndIndent());
            }
            level.SetParagraphStyle(made);
        }
        // This also applies to a style the level already had; its other settings stay.
        style->SetFontFace(bullet.m_font);
    }
}

SimpleListManager::~SimpleListManager() {
    // A list that goes tells its items, whose records then find no list of this manager.
    while (!m_lists.empty()) {
        auto last = std::prev(m_lists.end());
        // The list leaves the map first and is destroyed at the end of the pass, so a GetList made
        // during its destructor does not find it.
        std::unique_ptr<SimpleList> list = std::move(last->second);
        m_lists.erase(last);
    }
}

SimpleList* SimpleListManager::GetList(std::int32_t id) {
    const auto found = m_lists.find(id);
    return found != m_lists.end() ? found->second.get() : nullptr;
}

const SimpleList* SimpleListManager::GetList(std::int32_t id) const {
    const auto found = m_lists.find(id);
    return found != m_lists.end() ? found->second.get() : nullptr;
}

SimpleList& SimpleListManager::CreateList(ListStyleHandle style) {
    std::int32_t id = 1;
    // The map is sorted, so its last key is the largest. Ids 1, 2 and 7 give 8. Gaps are filled
    // only when INT32_MAX is taken, where adding one would overflow.
    if (!m_lists.empty()) {
        const std::int32_t largest = m_lists.rbegin()->first;
        if (largest == INT32_MAX) {
            // No id above the largest: the first free one from 1.
            while (m_lists.count(id) != 0) {
                ++id;
            }
        } else {
            id = largest + 1;
        }
    }
    return GetOrCreateList(nullptr, std::move(style), id);
}

SimpleList& SimpleListManager::GetOrCreateList(SimpleParagraph* paragraph, ListStyleHandle style,
                                               std::int32_t id) {
    // operator[] makes an empty slot for a new id, which is filled right below. For an id in use
    // the style argument is ignored.
    std::unique_ptr<SimpleList>& slot = m_lists[id];
    if (!slot) {
        slot = std::make_unique<SimpleList>(*this, id, std::move(style));
    }
    if (paragraph != nullptr) {
        slot->AddItem(*paragraph);
    }
    return *slot;
}

// Comparing the pointers keeps a list of another manager that has the same id from destroying this
// one's. The list is destroyed on return, after its map entry is gone, and the caller's reference
// is then dead.
void SimpleListManager::RemoveList(const SimpleList& list) {
    const auto found = m_lists.find(list.GetId());
    if (found == m_lists.end() || found->second.get() != &list) {
        return;
    }
    std::unique_ptr<SimpleList> gone = std::move(found->second);
    m_lists.erase(found);
}

}  // namespace Layout
}  // namespace qel
