// Tabs in a line: the stop a tab signal goes to (the paragraph's stops, the implicit stop at the
// start indent, the list tab of a list item's first line), and what it gives there: a space up
// to a left stop, filled with the stop's leader, or a pending right, centre or decimal tab that
// the pieces behind it complete. A line built again in visual order replays the spaces its
// first pass gave.
#include <algorithm>
#include <cmath>
#include <string>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::int32_t kSignalTempTab = 6;

// Placement-context bits: the room is taken whatever is left, and placement is forced.
constexpr std::uint32_t kTakesWhatIsLeft = 0x8;
constexpr std::uint32_t kForcedPlacement = 0x201;
// The bit that keeps meta text out, which also keeps a stop beyond the line from stretching it.
constexpr std::uint32_t kNoMetaText = 0x400000;
// The element bit of the tab after a list number.
constexpr std::uint32_t kListNumberTab = 0x8;

// A stop beyond the line stretches it by this much under the oldest emulation (72,000 pt).
constexpr std::int32_t kStretchedLine = 2880000;

// A left stop without leader at `position`.
Tab LeftStop(std::int32_t position) {
    Tab stop(position);
    stop.SetAlignment(Tab::kLeft);
    return stop;
}

}  // namespace

std::int32_t LineBuilder::TabPosition() const {
    return SaturateUnits(std::int64_t(m_segment_offset) + m_advance);
}

void LineBuilder::ClearPendingTab() {
    m_pending_tab.CopyFrom(Tab(0));
    m_tab_element = nullptr;
    m_tab_link.clear();
    m_tab_deferred.clear();
    m_tab_segment = 0;
    m_decimal_position = -1;
    m_decimal_search = eDecimalTabOff;
}

void LineBuilder::SelectTabReplay() {
    m_tab_replay = 0;
    while (m_tab_replay < m_tabs.size() && m_tabs[m_tab_replay].m_interval != m_interval_index) {
        ++m_tab_replay;
    }
    m_tab_replay_end = m_tab_replay;
    while (m_tab_replay_end < m_tabs.size() &&
           m_tabs[m_tab_replay_end].m_interval == m_interval_index) {
        ++m_tab_replay_end;
    }
}

const iConstElement* LineBuilder::HandleTab(PlacementContext& context, MutableSignal& signal,
                                            const iConstElement* next) {
    const iParagraphStyle& style = Style();
    const SimpleFlowDocument& document = m_pagination.GetDocument();
    const std::int32_t mode = document.GetLayoutMode();
    const std::int32_t a = TabPosition();
    const std::vector<Tab>& stops = style.GetTabStops();
    // A dropped tab leaves the line; the paragraph ends when nothing follows it.
    const auto drop = [this, next]() -> const iConstElement* {
        if (next == nullptr) {
            m_current_el = nullptr;
        }
        return next;
    };
    if (m_lines_finished == 0 && !m_tab_seen) {
        if (mode == 3 && !stops.empty() && stops.front().GetIsListIndentTab()) {
            if (a < stops.front().GetPosition()) {
                return PlaceTab(context, signal, next, stops.front());
            }
            return drop();
        }
        const SimpleListItemInfo* item = m_paragraph->GetParagraphNode().GetEffectiveListInfo();
        const SimpleListStyleLevel* level = item != nullptr ? item->GetLevel() : nullptr;
        if (level != nullptr && level->GetLegacySpacing().m_present) {
            const LegacySpacingInfo& legacy = level->GetLegacySpacing();
            const std::int64_t after_label = std::int64_t(a) + UnitsFromPoints(legacy.m_space);
            const std::int64_t indented =
                std::int64_t(m_start_indent) +
                std::max<std::int64_t>(std::int64_t(UnitsFromPoints(FirstLineIndent(style))) +
                                           UnitsFromPoints(legacy.m_indent),
                                       0);
            return PlaceTab(context, signal, next,
                            LeftStop(SaturateUnits(std::max(after_label, indented))));
        }
    }
    Tab stop = style.GetNextTabStop(a);
    const bool list_number_tab = mode == 1 && (signal.GetFlags() & kListNumberTab) != 0;
    const bool list_tab_option = m_pagination.GetPaginationOptions().GetListTab();
    if (list_number_tab) {
        if (a == m_start_indent && !list_tab_option) {
            return drop();
        }
        if (std::any_of(stops.begin(), stops.end(),
                        [a](const Tab& tab) { return tab.GetPosition() == a; })) {
            return drop();
        }
        stop.SetAlignment(Tab::kLeft);
    }
    // A tab in the hanging part of a first line goes to the start indent.
    const bool hanging = a < m_start_indent && signal.GetKind() != kSignalTempTab;
    const bool default_stop = stop.GetExtraFlag() != 0;
    const bool before_stop = m_start_indent < stop.GetPosition();
    const bool to_indent = list_number_tab && list_tab_option
                               ? default_stop && before_stop && hanging
                               : (default_stop ? hanging : before_stop && hanging);
    if (to_indent) {
        stop = LeftStop(m_start_indent);
    }
    if (mode == 1 && document.GetEmulationVersion() < 15 && stop.GetAlignment() != Tab::kLeft &&
        stop.GetPosition() > m_full_width) {
        const std::int32_t grow = stop.GetPosition() - m_full_width;
        const std::uint8_t forward = context.m_secondary_direction;
        context.m_bounds.At(forward) =
            SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + grow);
        if (m_interval_index < m_intervals.size()) {
            std::int32_t& width = m_intervals[m_interval_index].m_length;
            width = SaturateUnits(std::int64_t(width) + grow);
        }
    }
    return PlaceTab(context, signal, next, stop);
}

const iConstElement* LineBuilder::PlaceTab(PlacementContext& context, MutableSignal& signal,
                                           const iConstElement* next, Tab stop) {
    m_tab_seen = true;
    const iTextStyle* signal_style = signal.GetTextStyle();
    if (signal_style == nullptr && next != nullptr && MutableOf(next) != nullptr) {
        signal_style = MutableOf(next)->GetTextStyle();
    }
    FontState& fonts = m_pagination.GetFontState();
    if (signal_style != nullptr) {
        fonts.LoadFontForStyle(*signal_style, false);
    }
    const SimpleFlowDocument& document = m_pagination.GetDocument();
    const std::int32_t mode = document.GetLayoutMode();
    const StringRef link = signal.GetLinkTarget();
    const auto make_space = [&](std::int32_t width, StringRef leader,
                                const iConstElement* after) -> FlexibleSpace* {
        FlexibleSpace* space =
            MakeFlexibleSpace(context,
                              FlexibleSpaceSetup{leader, fonts.GetCurrentStyle(), Style(), width,
                                                 mode == 1, true, link},
                              after);
        if ((signal.GetFlags() & kListNumberTab) != 0) {
            space->AddFlags(kListNumberTab);
        }
        return space;
    };

    if (ReplaysTabs()) {
        if (m_tab_replay >= m_tab_replay_end) {
            if (next == nullptr) {
                m_status = eLineComplete;
                m_current_el = nullptr;
            }
            return next;
        }
        // A left-to-right paragraph replays its tabs from the first, a right-to-left one from
        // the last. A tab that came again after its space in the first pass already stands
        // again after its copy in a line rebuilt in visual order (taken again on the line, or
        // in the rest of the paragraph): there the space is followed by what follows the copy,
        // so that the line consumes the tab it places.
        const std::size_t index = m_right_to_left ? --m_tab_replay_end : m_tab_replay++;
        const TabEntry entry = m_tabs[index];
        return make_space(entry.m_width, StringRef(entry.m_leader),
                          entry.m_requeue && !m_reordered ? &signal : next);
    }

    const std::uint8_t forward = context.m_secondary_direction;
    std::int32_t a = TabPosition();
    std::int32_t room = SaturateUnits(context.RoomAlongLine());
    std::int32_t d = SaturateUnits(std::int64_t(stop.GetPosition()) - a);
    const bool left = stop.GetAlignment() == Tab::kLeft;
    if (mode == 1) {
        const std::uint32_t either = context.m_axis_state[0] | context.m_axis_state[1];
        if (document.GetEmulationVersion() >= 15 && stop.GetPosition() > m_full_width) {
            if (!(left && m_pieces_placed > 0)) {
                d = std::min(d, room);
            }
        } else if (stop.GetExtraFlag() == 0 && room < d && (either & kNoMetaText) == 0) {
            const bool whole_line =
                m_intervals.size() <= 1 &&
                (m_intervals.empty() || m_intervals[0].m_length >= m_line_width);
            std::int32_t grow = 0;
            if (document.GetEmulationVersion() <= 14) {
                grow = kStretchedLine;
                m_no_alignment_offset = true;
            } else if (whole_line && left) {
                // The line goes on in an interval of its own from the stop to the line's full
                // width, where the tab's stretch ends at once; a line without intervals gets its
                // whole room as the one it is in.
                if (m_intervals.empty()) {
                    m_intervals.push_back(FreeInterval{0, m_line_width});
                    m_interval_index = 0;
                }
                m_intervals.push_back(
                    FreeInterval{SaturateUnits(std::int64_t(stop.GetPosition()) - m_interval_base),
                                 SaturateUnits(std::int64_t(m_full_width) - stop.GetPosition())});
                if (!m_right_to_left && m_interval_index + 2 == m_intervals.size()) {
                    MoveToNextInterval(context);
                    a = TabPosition();
                }
            } else if (whole_line) {
                grow = SaturateUnits(std::int64_t(m_full_width) - room);
            }
            context.m_bounds.At(forward) =
                SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + grow);
            if (m_interval_index < m_intervals.size()) {
                std::int32_t& width = m_intervals[m_interval_index].m_length;
                width = SaturateUnits(std::int64_t(width) + grow);
            }
            room = SaturateUnits(context.RoomAlongLine());
            d = SaturateUnits(std::int64_t(stop.GetPosition()) - a);
            m_justification.m_positions = 0;
        }
    }

    if (!left) {
        if (next == nullptr) {
            m_status = eLineComplete;
            m_current_el = nullptr;
        }
        m_pending_tab.CopyFrom(stop);
        m_pending_tab.SetPosition(
            stop.GetAlignment() == Tab::kCenter ? SaturateUnits(2 * std::int64_t(d)) : d);
        m_tab_element = &signal;
        m_tab_link = link.ToString();
        m_tab_bounds = context.m_bounds;
        m_tab_margins = context.m_margins;
        m_tab_pen[0] = context.m_position[0];
        m_tab_pen[1] = context.m_position[1];
        m_tab_deferred.clear();
        m_tab_segment = 0;
        m_decimal_position = -1;
        m_decimal_search =
            stop.GetAlignment() == Tab::kDecimal ? eDecimalTabSearching : eDecimalTabOff;
        ++m_breaks;
        return next;
    }

    // While placement is forced the tab is placed whatever the room, so that a stop beyond the
    // line cannot send the tab on from line to line.
    const bool forced = (context.m_axis_state[AxisOf(forward)] & kForcedPlacement) != 0;
    const bool fits = (context.m_axis_state[0] & kTakesWhatIsLeft) != 0 || d <= room || forced;
    if (fits) {
        m_tabs.push_back(TabEntry{d, stop.GetFillString().ToString(), false, m_interval_index});
        return make_space(d, stop.GetFillString(), next);
    }
    // The stop lies beyond the room left: a space without leader, and the tab again after it.
    m_tabs.push_back(TabEntry{d, std::string(), true, m_interval_index});
    return make_space(d, StringRef(), &signal);
}

}  // namespace Layout
}  // namespace qel
