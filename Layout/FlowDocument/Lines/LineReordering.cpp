// The second, visual-order pass of a line that holds right-to-left text: the elements placed on
// the first pass are recorded as copies taken before their placement, the text of each segment
// of the line (the part in one free interval beside floats) is split into visual runs by the
// bidirectional algorithm, and the line is built again from pieces of the copies in visual
// order, segment by segment in the intervals the first pass filled, each segment's trailing
// spaces left out.
#include <algorithm>
#include <string>

#include "Common/UString.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Text/BidiText.h"

namespace qel {
namespace Layout {

namespace {

// Signal kinds that stand for a tab position.
constexpr std::int32_t kSignalTab = 2;
constexpr std::int32_t kSignalTempTab = 6;

bool IsTab(const iMutableElement& element) {
    const MutableSignal* signal = element.AsConst<MutableSignal>();
    return signal != nullptr &&
           (signal->GetKind() == kSignalTab || signal->GetKind() == kSignalTempTab);
}

// A signal that ends the line: it closes the rebuilt line whatever run it was placed in.
bool IsLineBreak(const iMutableElement& element) {
    const MutableSignal* signal = element.AsConst<MutableSignal>();
    if (signal == nullptr) {
        return false;
    }
    switch (signal->GetKind()) {
        case 3:
        case 4:
        case 5:
        case 11:
        case 12:
        case 13:
        case 14:
        case 19:
            return true;
        default:
            return false;
    }
}

}  // namespace

iMutableElement* LineBuilder::CopyForReorder(PlacementContext& context,
                                             iMutableElement& element) const {
    // A flexible space comes from a tab or a separator signal, whose copy gives it again.
    if (m_reordered || element.As<FlexibleSpace>() != nullptr) {
        return nullptr;
    }
    return element.Clone(context, nullptr);
}

void LineBuilder::RecordForReorder(iMutableElement* copy, const iMutableElement& element,
                                   const ResultBox* box) {
    if (copy == nullptr) {
        return;
    }
    // A piece the line could not take, or one that goes on on the next line without being a
    // text run (only runs are cut into pieces), stays with the content after the line.
    const bool goes_on = box != nullptr && box->m_next_element == &element;
    if ((box != nullptr && (box->m_flags & ResultBox::kCannotPlace) != 0) ||
        (goes_on && copy->As<MutableTextRun>() == nullptr)) {
        copy->DestroySelf();
        return;
    }
    const std::uint32_t begin = static_cast<std::uint32_t>(m_reorder_text.size());
    if (const MutableTextRun* run = copy->As<MutableTextRun>()) {
        const StringRef text = run->GetRemainingText();
        std::uint32_t placed = text.Length();
        if (goes_on) {
            const std::uint32_t left =
                element.AsConst<MutableTextRun>()->GetRemainingText().Length();
            placed = left < placed ? placed - left : 0;
        }
        if (placed == 0) {
            copy->DestroySelf();
            return;
        }
        m_reorder_text.append(text.Data(), placed);
    } else if (IsTab(*copy)) {
        m_reorder_text.push_back('\t');
    }
    m_reorder_entries.push_back(ReorderEntry{
        copy, begin, static_cast<std::uint32_t>(m_reorder_text.size()), m_interval_index});
}

void LineBuilder::DropReorderRecord() {
    for (const ReorderEntry& entry : m_reorder_entries) {
        entry.m_copy->DestroySelf();
    }
    m_reorder_entries.clear();
    m_reorder_text.clear();
}

std::vector<BIDI::LevelSegment> LineBuilder::AppendSegmentText(std::size_t first, std::size_t last,
                                                               BidiText& text) const {
    std::vector<BIDI::LevelSegment> levels;
    bool after_tab = false;
    bool last_right_to_left = false;
    for (std::size_t i = first; i < last; ++i) {
        const ReorderEntry& entry = m_reorder_entries[i];
        const std::int32_t start = static_cast<std::int32_t>(text.GetUnits().size());
        text.Append(StringRef(m_reorder_text.data() + entry.m_begin, entry.m_end - entry.m_begin));
        const MutableTextRun* run = entry.m_copy->AsConst<MutableTextRun>();
        const bool right_to_left = run != nullptr && run->GetTextStyle()->GetRightToLeft();
        // The text is ordered in pieces: a new one where the runs' direction changes and after
        // each tab. A piece is right to left when its run is or when the paragraph is: the runs
        // of a right-to-left paragraph that carry no direction of their own read in its.
        if (levels.empty() || after_tab ||
            (run != nullptr && right_to_left != last_right_to_left)) {
            levels.push_back(BIDI::LevelSegment{
                static_cast<std::uint8_t>(m_right_to_left || right_to_left ? 1 : 0), start});
        }
        if (run != nullptr) {
            last_right_to_left = right_to_left;
        }
        after_tab = entry.m_end > entry.m_begin && m_reorder_text[entry.m_end - 1] == '\t';
    }
    return levels;
}

bool LineBuilder::ReorderLine(PlacementContext& context) {
    if (m_reorder_text.empty()) {
        DropReorderRecord();
        return false;
    }
    if (m_visual_runs == nullptr) {
        BIDI::CreateVisualRunBuilder(m_visual_runs);
    }
    // Each segment of the line, the entries recorded in one free interval, is ordered on its
    // own: its visual runs stay in its interval.
    struct Segment {
        std::size_t m_first;
        std::size_t m_last;
        // In bytes of the line's text.
        std::vector<BIDI::VisualRun> m_runs;
        // "{{R2LLineLen}}" and the runs' lengths in UTF-16 units, the last run's first.
        std::string m_lengths;
    };
    std::vector<Segment> segments;
    bool visual = false;
    for (std::size_t first = 0; first < m_reorder_entries.size();) {
        std::size_t last = first + 1;
        while (last < m_reorder_entries.size() &&
               m_reorder_entries[last].m_interval == m_reorder_entries[first].m_interval) {
            ++last;
        }
        Segment segment{first, last, {}, "{{R2LLineLen}}"};
        const std::uint32_t begin = m_reorder_entries[first].m_begin;
        const std::uint32_t end = m_reorder_entries[last - 1].m_end;
        if (end > begin) {
            BidiText text;
            const std::vector<BIDI::LevelSegment> levels = AppendSegmentText(first, last, text);
            const std::vector<std::uint16_t>& units = text.GetUnits();
            // The pieces of a right-to-left line stand from the right: its last piece first.
            m_visual_runs->Compute(UString(units.data(), static_cast<std::int32_t>(units.size())),
                                   levels.data(), static_cast<std::uint32_t>(levels.size()),
                                   m_right_to_left);
            for (std::uint32_t r = m_visual_runs->GetRunCount(); r > 0; --r) {
                const BIDI::VisualRun run = m_visual_runs->GetRun(r - 1);
                segment.m_lengths += std::to_string(run.right_to_left ? -run.length : run.length);
                segment.m_lengths += ',';
            }
            for (std::uint32_t r = 0; r < m_visual_runs->GetRunCount(); ++r) {
                // Runs count bytes of the segment's text from here on.
                BIDI::VisualRun run = m_visual_runs->GetRun(r);
                const std::vector<std::int32_t>& offsets = text.GetOffsets();
                const auto byte_at = [&](std::int32_t unit) -> std::int32_t {
                    const std::int32_t at =
                        std::min<std::int32_t>(unit, std::int32_t(offsets.size()));
                    return at <= 0 ? 0 : offsets[at - 1];
                };
                const std::int32_t from = byte_at(run.start);
                run.length = byte_at(run.start + run.length) - from;
                run.start = from + static_cast<std::int32_t>(begin);
                segment.m_runs.push_back(run);
            }
            visual = visual || segment.m_runs.size() > 1 ||
                     (segment.m_runs.size() == 1 && segment.m_runs[0].right_to_left);
        }
        segments.push_back(std::move(segment));
        first = last;
    }
    if (!visual) {
        DropReorderRecord();
        return false;
    }

    std::vector<iMutableElement*> chain;
    std::vector<iMutableElement*> breaks;
    std::vector<bool> taken(m_reorder_entries.size(), false);
    std::vector<std::size_t> starts;
    m_segment_run_lengths.clear();
    m_segments_opened = 0;
    m_segment_starts.clear();
    m_used_intervals.assign(std::max<std::size_t>(m_intervals.size(), 1), false);
    for (const Segment& segment : segments) {
        const std::size_t start = chain.size();
        // The end of the segment's text without its trailing spaces.
        const std::uint32_t seg_begin = m_reorder_entries[segment.m_first].m_begin;
        const std::uint32_t seg_end = m_reorder_entries[segment.m_last - 1].m_end;
        std::uint32_t trimmed = seg_end;
        while (trimmed > seg_begin && m_reorder_text[trimmed - 1] == ' ') {
            --trimmed;
        }
        if (segment.m_runs.empty()) {
            // A segment without text (an image or markers alone in its interval) keeps its
            // pieces in their order.
            for (std::size_t i = segment.m_first; i < segment.m_last; ++i) {
                taken[i] = true;
                iMutableElement* copy = m_reorder_entries[i].m_copy;
                (IsLineBreak(*copy) ? breaks : chain).push_back(copy);
            }
        }
        for (const BIDI::VisualRun& run : segment.m_runs) {
            const std::uint32_t begin = static_cast<std::uint32_t>(run.start);
            const std::uint32_t end = begin + static_cast<std::uint32_t>(run.length);
            std::vector<iMutableElement*> pieces;
            for (std::size_t i = segment.m_first; i < segment.m_last; ++i) {
                const ReorderEntry& entry = m_reorder_entries[i];
                if (taken[i]) {
                    continue;
                }
                MutableTextRun* text_run = entry.m_copy->As<MutableTextRun>();
                if (text_run != nullptr && entry.m_end > entry.m_begin) {
                    // The part of the run inside this visual run, without the segment's
                    // trailing spaces, made with the run's direction: a right-to-left piece
                    // reads its spans from its end.
                    const std::uint32_t from = std::max(entry.m_begin, begin);
                    const std::uint32_t to = std::min({entry.m_end, end, trimmed});
                    if (from < to) {
                        pieces.push_back(text_run->SplitRun(context, nullptr, from - entry.m_begin,
                                                            to - from, run.right_to_left));
                    }
                    continue;
                }
                // A tab is one character of the text; anything else goes with the run that holds
                // the character before it.
                const std::uint32_t anchor = entry.m_end > entry.m_begin
                                                 ? entry.m_begin
                                                 : (entry.m_begin == 0 ? 0 : entry.m_begin - 1);
                if (anchor < begin || anchor >= end) {
                    continue;
                }
                taken[i] = true;
                if (IsLineBreak(*entry.m_copy)) {
                    breaks.push_back(entry.m_copy);
                } else {
                    pieces.push_back(entry.m_copy);
                }
            }
            const bool lone_tab = m_right_to_left && run.length == 1 &&
                                  begin < m_reorder_text.size() && m_reorder_text[begin] == '\t';
            if (run.right_to_left || lone_tab) {
                std::reverse(pieces.begin(), pieces.end());
            }
            chain.insert(chain.end(), pieces.begin(), pieces.end());
        }
        // The second pass fills the intervals whose segments gave pieces, each segment in its
        // own.
        const std::size_t interval = m_reorder_entries[segment.m_first].m_interval;
        if (chain.size() > start && interval < m_used_intervals.size()) {
            m_used_intervals[interval] = true;
            starts.push_back(start);
            m_segment_run_lengths.push_back(segment.m_lengths);
        }
    }
    // The copies of text runs gave their pieces; other copies no run took are left out.
    for (std::size_t i = 0; i < m_reorder_entries.size(); ++i) {
        const ReorderEntry& entry = m_reorder_entries[i];
        if (!taken[i]) {
            entry.m_copy->DestroySelf();
        }
    }
    m_reorder_entries.clear();
    m_reorder_text.clear();
    chain.insert(chain.end(), breaks.begin(), breaks.end());
    if (chain.empty()) {
        return false;
    }

    // The rest of the paragraph follows the rebuilt line, and ends it on the second pass.
    const iConstElement* rest = m_current_el;
    DiscardPlacedLineContent(false);
    DetachFromPrev(rest);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->SetSibling(chain[i + 1]);
    }
    chain.back()->SetSibling(rest);
    if (rest != nullptr) {
        m_line_elements.insert(rest);
    }
    // Meeting the first piece of a further segment moves the line to that segment's interval.
    for (std::size_t k = 1; k < starts.size(); ++k) {
        m_segment_starts.push_back(chain[starts[k]]);
        m_line_elements.insert(chain[starts[k]]);
    }
    m_current_el = chain.front();
    return true;
}

bool LineBuilder::IsSegmentStart(const iConstElement* element) const {
    return m_reordered && std::find(m_segment_starts.begin(), m_segment_starts.end(), element) !=
                              m_segment_starts.end();
}

bool LineBuilder::IsUnusedInterval(std::size_t index) const {
    return m_reordered && index < m_used_intervals.size() && !m_used_intervals[index];
}

void LineBuilder::EmitVisualRunLengths(ContentBlock& block) {
    if (m_segments_opened < m_segment_run_lengths.size()) {
        block.HandleSignal(m_segment_run_lengths[m_segments_opened++]);
    }
}

}  // namespace Layout
}  // namespace qel
