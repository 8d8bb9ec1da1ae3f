// The break rules of a group that places its children with advanced breaking: what each placed
// child reports about its lines (keep-together, keep-with-next, orphan and widow limits, where it
// broke), and the choice of where the page must break instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

// The break facts of one placed child: a paragraph gives its lines and its style's limits, a
// table its rows of the page, any other child that is not blank one line.
struct BreakRecord {
    std::int32_t m_child_index = 0;
    std::uint32_t m_lines = 1;
    std::uint32_t m_orphan_limit = 1;
    std::uint32_t m_widow_limit = 1;
    bool m_keep_together = false;
    bool m_keep_with_next = false;
    // The line at which the child broke; -1 when it is complete.
    std::int32_t m_break_line = -1;
};

// What a child that places in lines (a paragraph) tells the break rules of its group, and the
// line limit they give it when placement restarts at it.
class iBreakRecordSource {
public:
    virtual ~iBreakRecordSource() = default;
    // The record of the child's last placement; the group sets the child index.
    virtual BreakRecord GetBreakRecord() const = 0;
    // Whether the last placement placed the child's last line.
    virtual bool IsFinal() const = 0;
    // The next placement commits at most `lines` lines.
    virtual void SetLineLimit(std::uint32_t lines) = 0;
};

// The records of a group page, with whether some record broke.
class BreakRecordList {
public:
    void Push(const BreakRecord& record);
    const std::vector<BreakRecord>& Records() const { return m_records; }
    bool AnyBroke() const { return m_any_broke; }
    void Clear();
    // Drops the records from position `count` on.
    void Truncate(std::size_t count);

private:
    std::vector<BreakRecord> m_records;
    bool m_any_broke = false;
};

// What ChooseBreak asks besides the records.
struct BreakChoiceInput {
    // The page area is empty (a break before the first record gains nothing).
    bool m_start_free = false;
    // The lines a trial placement of the last paragraph adds, else 0.
    std::uint32_t m_trial_lines = 0;
    // The last record may move whole to the next page.
    bool m_may_drop = true;
    // Only a break before the first record is wanted.
    bool m_first_only = false;
};

// Where placement restarts: the child index and the lines of that child that stay on the page
// (0 = the child moves whole to the next page); a child index of -1 keeps the page as it is.
struct BreakChoice {
    std::int32_t m_child_index = -1;
    std::uint32_t m_lines = 0;
    // The position in the list of the record that named the child; -1 with no child.
    std::int32_t m_record = -1;
};

BreakChoice ChooseBreak(const BreakRecordList& records, const BreakChoiceInput& input);

}  // namespace Layout
}  // namespace qel
