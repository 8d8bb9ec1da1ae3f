/*
 * Counts the items of a list and writes each item's number, old number and change mark into its
 * record. MakeListCounter picks a plain counter, or, when the document has tracked changes, one
 * that keeps two counts side by side: one as things stood before the changes, one with them
 * applied. Values carry over from item to item, so the items have to be passed in list order and
 * once each, either to CountItem or to CountAndLabelItem. The latter formats the text from the
 * counters as they stand after its own item.
 */
#include "Layout/FlowDocument/Model/Private/ListNumbering.h"

#include <algorithm>

#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/NumberLabels.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"

namespace qel {
namespace Layout {

namespace {

// The insertion side's kinds (inserted, moved here).
bool IsInsertionKind(std::uint8_t kind) {
    return kind == 1 || kind == 4;
}

const SimpleTrackChangesManager& ChangesOf(const SimpleParagraph& paragraph) {
    return paragraph.GetResourceProvider().GetDocument().GetTrackChangesManager();
}

std::size_t PrefixLength(const std::vector<ListCounter::Entry>& entries,
                         const SimpleListItemInfo& item) {
    // An item at level 2 may show the numbers of levels 0 to 2, so the length is 3, or less when
    // fewer counters exist.
    return std::min(entries.size(), static_cast<std::size_t>(item.GetIndentationLevel()) + 1);
}

}  // namespace

// Moves the counters on to this item. With every start at 1 and deeper levels restarting, items at
// levels 0, 0, 1, 0, 1 get the values 1, 2, 1, 3, 1 at their own level. An item without style, or
// deeper than its style's levels, leaves the counters untouched.
void ListCounter::AdvanceCounters(const SimpleListItemInfo& item) {
    const ListStyleHandle& style = item.GetListStyle();
    if (!style) {
        return;
    }
    const std::int32_t levels = style->GetLevelCount();
    const std::int32_t at = item.GetIndentationLevel();
    if (at >= levels) {
        return;
    }
    // Adds only the counters that are not there yet; existing ones keep their values even if this
    // item's own style has other start numbers.
    while (static_cast<std::int32_t>(m_entries.size()) < levels) {
        const auto next = static_cast<std::int32_t>(m_entries.size());
        m_entries.push_back(
            Entry{static_cast<std::int32_t>(style->GetLevel(next).GetNumberingStart()), false});
    }
    Entry& entry = m_entries[static_cast<std::size_t>(at)];
    if (item.GetRestartNumbering()) {
        // Not started means that the item shows the start number itself, as the step below is then
        // skipped.
        entry = Entry{static_cast<std::int32_t>(style->GetLevel(at).GetNumberingStart()), false};
    }
    if (entry.m_started) {
        // Wraps at the 32-bit range rather than overflowing.
        entry.m_value = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.m_value) + 1u);
    }
    entry.m_started = true;
    for (std::int32_t i = 0; i < levels; ++i) {
        Entry& other = m_entries[static_cast<std::size_t>(i)];
        if (i < at) {
            // A level passed over counts as used: if the first item is at level 1, level 0 stands
            // at its start 1, and the next item at level 0 gets 2.
            other.m_started = true;
        } else if (i > at && style->GetLevel(i).GetRestartLevel() >= at) {
            // A level with restart level 0 starts again after an item at level 0, but runs on
            // after one at level 1, since 0 >= 1 fails.
            other = Entry{static_cast<std::int32_t>(style->GetLevel(i).GetNumberingStart()), false};
        }
    }
}

void ListCounter::CountItem(SimpleParagraph& paragraph, std::int32_t /*list_id*/) {
    if (const SimpleListItemInfo* record = paragraph.GetListInfo()) {
        AdvanceCounters(*record);
    }
}

void ListCounter::CountAndLabelItem(SimpleParagraph& paragraph, std::int32_t /*list_id*/) {
    SimpleListItemInfo* record = paragraph.GetListInfo();
    if (record == nullptr) {
        return;
    }
    AdvanceCounters(*record);
    record->SetNumberText(FormatNumberText(*record, m_entries, PrefixLength(m_entries, *record)));
    // Clears what an earlier count with tracked changes may have left, which the label would
    // otherwise still show.
    record->SetOldNumberText(std::string());
    record->SetChangeMark(0);
}

// The inherited counters hold the state with the changes applied, m_prior the state before them.
// An inserted item moves only the first, a deleted one only the second, and an unchanged one both.
void TrackedChangesListCounter::CountItem(SimpleParagraph& paragraph, std::int32_t list_id) {
    const SimpleListItemInfo* record = ListItemInfoForNumbering(paragraph, false);
    if (record == nullptr) {
        return;
    }
    const SimpleTrackChangesManager& changes = ChangesOf(paragraph);
    if (const iTrackedChange* change = changes.GetInsertOrDelete(paragraph)) {
        if (IsInsertionKind(change->GetKind())) {
            AdvanceCounters(*record);
        } else {
            m_prior.AdvanceCounters(*record);
        }
        return;
    }
    if (changes.GetPropertyChange(paragraph) != nullptr) {
        const SimpleListItemInfo* prior = PriorListItemInfo(paragraph);
        // A property change may have moved the paragraph between lists, so each side counts only
        // if its record is of the list being numbered.
        if (prior != nullptr && prior->GetListId() == list_id) {
            m_prior.AdvanceCounters(*prior);
        }
        const SimpleListItemInfo* current = paragraph.GetListInfo();
        if (current != nullptr && current->GetListId() == list_id) {
            AdvanceCounters(*current);
        }
        return;
    }
    m_prior.AdvanceCounters(*record);
    AdvanceCounters(*record);
}

// If the second of three items numbered 1, 2, 3 is deleted, the prior counts are 1, 2, 3 and the
// final ones 1, 1, 2. The second item then shows 2 marked as deleted, and the third shows 2 with
// the old number 3.
void TrackedChangesListCounter::CountAndLabelItem(SimpleParagraph& paragraph,
                                                  std::int32_t list_id) {
    // For a paragraph that is no longer an item this is the prior record, which then receives the
    // label.
    SimpleListItemInfo* record = ListItemInfoForNumbering(paragraph, false);
    const SimpleListItemInfo* prior_record = ListItemInfoForNumbering(paragraph, true);
    if (record == nullptr || prior_record == nullptr) {
        return;
    }
    CountItem(paragraph, list_id);
    const std::vector<Entry>& prior_entries = m_prior.GetEntries();
    const std::vector<Entry>& final_entries = GetEntries();
    const std::string prior_text =
        FormatNumberText(*prior_record, prior_entries, PrefixLength(prior_entries, *record));
    const std::string final_text =
        FormatNumberText(*record, final_entries, PrefixLength(final_entries, *record));
    const bool is_item = paragraph.GetListInfo() != nullptr;
    record->SetNumberText(is_item ? final_text : prior_text);
    record->SetOldNumberText(std::string());
    record->SetChangeMark(0);
    const SimpleTrackChangesManager& changes = ChangesOf(paragraph);
    if (const iTrackedChange* change = changes.GetInsertOrDelete(paragraph)) {
        if (IsInsertionKind(change->GetKind())) {
            record->SetChangeMark(1);
        } else {
            record->SetNumberText(prior_text);
            record->SetChangeMark(2);
        }
        return;
    }
    const bool changed = changes.GetPropertyChange(paragraph) != nullptr;
    const bool has_prior = PriorListItemInfo(paragraph) != nullptr;
    // Numbering that the property change added counts as inserted, and numbering it took away as
    // deleted. An old number is kept only when neither holds and the two texts differ.
    if (changed && is_item && !has_prior) {
        record->SetChangeMark(1);
    } else if (changed && !is_item && has_prior) {
        record->SetChangeMark(2);
    } else if (final_text != prior_text) {
        record->SetOldNumberText(prior_text);
    }
}

std::unique_ptr<ListCounter> MakeListCounter(const SimpleList& list) {
    const std::vector<SimpleParagraph*>& items = list.GetItems();
    // The first item leads to the document that is asked for changes; an empty list has none to
    // ask through and gets the plain counter.
    if (!items.empty() && ChangesOf(*items.front()).HasChanges()) {
        return std::make_unique<TrackedChangesListCounter>();
    }
    return std::make_unique<ListCounter>();
}

// Each segment gives the number of the level it names, then its literal text. With counters 2 and
// 3, a segment for level 0 with the text "." and one for level 1 without text give "2.3".
std::string FormatNumberText(const SimpleListItemInfo& item,
                             const std::vector<ListCounter::Entry>& counters, std::size_t count) {
    const SimpleListStyleLevel* level = item.GetLevel();
    if (level == nullptr) {
        return std::string();
    }
    const ListStyleHandle& style = item.GetListStyle();
    const std::int32_t at = item.GetIndentationLevel();
    const StringRef locale = item.GetParagraph().GetStyle().GetLocale();
    count = std::min(count, counters.size());
    std::string text;
    for (const FormatSegment& segment : level->GetFormatSegments()) {
        const std::int32_t r = segment.m_level;
        // A segment naming no level, a level deeper than the item's, one without counter or one
        // that is not ordered leaves out the number, but its text is still added.
        if (r >= 0 && static_cast<std::size_t>(r) < count && r <= at &&
            style->GetLevel(r).IsOrdered()) {
            std::uint8_t code = style->GetLevel(r).GetNumberFormat();
            // Legal numbering sets every level's number in format 1, except that format 11 stays.
            if (level->GetLegalNumFormat()) {
                code = code == 11 ? 11 : 1;
            }
            text += FormatListNumber(counters[static_cast<std::size_t>(r)].m_value, code, locale);
        }
        text += segment.m_text;
    }
    return text;
}

SimpleListItemInfo* PriorListItemInfo(const SimpleParagraph& paragraph) {
    const iTrackedChange* change = ChangesOf(paragraph).GetPropertyChange(paragraph);
    // The kind is checked first because the cast below checks nothing itself; it holds only for a
    // change of kind 5.
    if (change == nullptr || change->GetKind() != 5) {
        return nullptr;
    }
    return static_cast<const ModifiedProps*>(change)->GetPriorListInfo();
}

// Either preference falls back to the other record, so the result is none only for a paragraph
// with neither.
SimpleListItemInfo* ListItemInfoForNumbering(const SimpleParagraph& paragraph, bool prefer_prior) {
    if (prefer_prior) {
        if (SimpleListItemInfo* prior = PriorListItemInfo(paragraph)) {
            return prior;
        }
    }
    if (SimpleListItemInfo* current = paragraph.GetListInfo()) {
        return current;
    }
    return PriorListItemInfo(paragraph);
}

// Searches from the last container back to the first, skipping paragraphs that are items of the
// same list. For keys 7, 9 and 12, where 9 and 12 belong to items of this list and 7 to something
// else, the answer is 7. A container without element or paragraph ends the search as well; 0 means
// that all were skipped or there were none.
std::int32_t FindContinuationKey(const std::vector<OpenContainer>& containers,
                                 const SimpleListItemInfo& item) {
    for (auto it = containers.rbegin(); it != containers.rend(); ++it) {
        const SimpleParagraph* paragraph =
            it->m_element != nullptr ? it->m_element->AsConst<SimpleParagraph>() : nullptr;
        const SimpleListItemInfo* info = paragraph != nullptr ? paragraph->GetListInfo() : nullptr;
        if (info != nullptr && info->GetListId() == item.GetListId()) {
            continue;
        }
        return it->m_key;
    }
    return 0;
}

}  // namespace Layout
}  // namespace qel
