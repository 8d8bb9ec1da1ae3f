/*
 * Keeps the break records of a group page and picks the place where the page must break instead.
 * The records stand in placement order, and m_any_broke tells whether some record has a break line
 * other than -1, which gives ChooseBreak an early way out. ChooseBreak walks all records but the
 * last, keeping the latest allowed split as a candidate, then tries the last record and turns to
 * the candidate when that one cannot take the break.
 */
#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"

#include <algorithm>

namespace qel {
namespace Layout {

void BreakRecordList::Push(const BreakRecord& record) {
    m_records.push_back(record);
    if (record.m_break_line != -1) {
        m_any_broke = true;
    }
}

void BreakRecordList::Clear() {
    m_records.clear();
    m_any_broke = false;
}

void BreakRecordList::Truncate(std::size_t count) {
    if (count >= m_records.size()) {
        return;
    }
    m_records.resize(count);
    // A dropped record may have been the sole broken one, so the flag is worked out again from
    // what is left.
    m_any_broke = std::any_of(m_records.begin(), m_records.end(),
                              [](const BreakRecord& r) { return r.m_break_line != -1; });
}

BreakChoice ChooseBreak(const BreakRecordList& list, const BreakChoiceInput& input) {
    const std::vector<BreakRecord>& records = list.Records();
    const std::uint32_t b = input.m_trial_lines;
    if (records.empty()) {
        return {};
    }
    const BreakRecord& last = records.back();
    const std::int32_t last_at = static_cast<std::int32_t>(records.size() - 1);
    if (!list.AnyBroke() && !last.m_keep_with_next && b == 0) {
        return {};
    }
    // The candidate split: before the first record unless the area is empty.
    std::int32_t f = input.m_start_free ? -1 : records.front().m_child_index;
    std::int32_t f_at = input.m_start_free ? -1 : 0;
    std::uint32_t g = 0;
    // Set when a record broke where its own rules allow no split; the first split allowed from
    // there on is then returned at once.
    bool stuck = false;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const BreakRecord& r = records[i];
        if (r.m_break_line != -1) {
            if (r.m_keep_together) {
                stuck = true;
            } else {
                std::uint32_t t = static_cast<std::uint32_t>(r.m_break_line);
                if (t + 1 < r.m_orphan_limit) {
                    t = std::min(r.m_lines - 1, r.m_orphan_limit - 1);
                }
                if (r.m_lines - t > r.m_widow_limit) {
                    return {r.m_child_index, t + 1, static_cast<std::int32_t>(i)};
                }
                stuck = true;
            }
        }
        if (!r.m_keep_with_next) {
            f = records[i + 1].m_child_index;
            f_at = static_cast<std::int32_t>(i + 1);
            g = 0;
            if (stuck) {
                return {f, 0, f_at};
            }
        } else if (!r.m_keep_together && r.m_lines > r.m_widow_limit &&
                   r.m_lines - r.m_widow_limit >= r.m_orphan_limit) {
            f = r.m_child_index;
            f_at = static_cast<std::int32_t>(i);
            // Sends just the widow limit along with the next child: 10 lines with a widow limit of
            // 2 leave 8 on the page.
            g = r.m_lines - r.m_widow_limit;
            if (stuck && r.m_break_line == -1) {
                return {f, g, f_at};
            }
        }
    }
    if (!last.m_keep_together) {
        std::uint32_t h = stuck ? 0 : static_cast<std::uint32_t>(last.m_break_line);
        if (h != static_cast<std::uint32_t>(-1) || stuck) {
            if (h + 1 < last.m_orphan_limit) {
                h = std::min(last.m_orphan_limit - 1, last.m_lines + b - 1);
            }
            if (last.m_lines + b - h > last.m_widow_limit) {
                return {last.m_child_index, h + 1, last_at};
            }
        }
    }
    bool drop_last = false;
    if (last.m_keep_together) {
        if (f != -1) {
            return {f, g, f_at};
        }
        if (input.m_may_drop) {
            if (records.size() > 1) {
                drop_last = true;
            } else if (b == 0) {
                return {-1, g, -1};
            }
        }
    }
    if (!drop_last) {
        const std::uint32_t lines = last.m_lines;
        const std::uint32_t orphan = last.m_orphan_limit;
        const std::uint32_t widow = last.m_widow_limit;
        if (lines >= orphan && b + lines - orphan >= widow) {
            // Pulls back just enough lines to meet the widow limit: 5 lines, 1 trial line and a
            // limit of 2 keep 4. Once the trial lines meet the limit alone, the page stays as it
            // is.
            g = lines - widow + b;
            if (lines <= g) {
                return {};
            }
            f = last.m_child_index;
            f_at = last_at;
        }
        if (f != -1) {
            return {f, g, f_at};
        }
    }
    if (records.size() <= 1 || input.m_first_only) {
        return {-1, g, -1};
    }
    return {last.m_child_index, 0, last_at};
}

}  // namespace Layout
}  // namespace qel
