// The numbering of list items: counters per level that follow each level's start and restart
// rules, the number text made from a level's format segments, and, with tracked changes, the
// numbering before the changes beside the one with them applied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel {
namespace Layout {

class SimpleList;
class SimpleListItemInfo;
class SimpleParagraph;
class iConstElement;

// One pass of counting over a list's items.
class ListCounter {
public:
    struct Entry {
        std::int32_t m_value;
        bool m_started;
    };

    virtual ~ListCounter() = default;
    // Advances the counters for the paragraph's list item record.
    virtual void CountItem(SimpleParagraph& paragraph, std::int32_t list_id);
    // Advances the counters and gives the paragraph's record its number text; no old number
    // text and no change mark.
    virtual void CountAndLabelItem(SimpleParagraph& paragraph, std::int32_t list_id);

    // The counting rule for one item: the counters grow to the style's levels, the item's level
    // restarts when the item asks, then counts (its first item shows the start value); the
    // levels above it are marked started and the levels below that restart after it restart.
    void AdvanceCounters(const SimpleListItemInfo& item);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// Counts the numbering with every change applied in its own entries and the numbering before
// the changes in a second counter.
class TrackedChangesListCounter final : public ListCounter {
public:
    // Insertions and moves here count only with the changes, deletions and moves away only
    // before them; a property change counts its prior record before and the current one after
    // when they are of the list; everything else counts in both.
    void CountItem(SimpleParagraph& paragraph, std::int32_t list_id) override;
    // Counts, then gives the record the number with the changes (before them for a paragraph
    // that left the list), mark 1 for an inserted number, mark 2 and the prior number for a
    // deleted one, else the prior number as old number text when it differs.
    void CountAndLabelItem(SimpleParagraph& paragraph, std::int32_t list_id) override;

private:
    ListCounter m_prior;
};

// A counter for one pass over the list: one with the numbering before the changes when the
// document of the list's first item has tracked changes.
std::unique_ptr<ListCounter> MakeListCounter(const SimpleList& list);

// The number text of the item over a prefix of a counter's entries: for each format segment
// of the item's level, the number of the segment's level when that level is ordered, counted
// and not deeper than the item's level, then the segment's text.
std::string FormatNumberText(const SimpleListItemInfo& item,
                             const std::vector<ListCounter::Entry>& counters, std::size_t count);

// The prior list item record kept by the paragraph's tracked property change, or none.
SimpleListItemInfo* PriorListItemInfo(const SimpleParagraph& paragraph);
// The prior record when `prefer_prior` and there is one; else the current record; else the
// prior record.
SimpleListItemInfo* ListItemInfoForNumbering(const SimpleParagraph& paragraph, bool prefer_prior);

// An open container of a conversion and the key under which its lists are kept.
struct OpenContainer {
    const iConstElement* m_element;
    std::int32_t m_key;
};

// From the innermost container outwards, the key of the first container that is no list item
// of the item's list; 0 when there is none.
std::int32_t FindContinuationKey(const std::vector<OpenContainer>& containers,
                                 const SimpleListItemInfo& item);

}  // namespace Layout
}  // namespace qel
