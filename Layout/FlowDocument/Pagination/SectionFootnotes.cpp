// The footnote area of a section's columns in the older compatibility mode: the notes whose
// references land in a column are placed at its foot, the column is placed again with their
// room kept until the two agree, and notes that do not fit continue on the next page.
#include <algorithm>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/FootnoteBodies.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

// Bits of the axis state words of footnote placement.
constexpr std::uint32_t kNoteArea = 0x1020;
constexpr std::uint32_t kUnlimited = 0x1000;
// The paragraph break marks of content that balanced columns share.
constexpr std::uint32_t kBreakMarks = 0x20000;

// The room of a placement context along the block axis.
std::int32_t RoomDown(const PlacementContext& context) {
    return context.m_bounds.m_top + context.m_bounds.m_bottom - context.m_margins.m_top -
           context.m_margins.m_bottom;
}

}  // namespace

struct MutableSection::FootnoteArea {
    std::int32_t m_state = 0;
    std::int32_t m_start_note_count = 0;
    // The references collected from the column, with their note numbers.
    FootnoteList m_notes;
    std::int32_t m_note_limit = -1;
    bool m_split = false;
    std::int32_t m_reserve = 0;
    bool m_done = false;
    bool m_continuation_overflows = false;
    const iConstElement* m_continuation = nullptr;
    // The height the notes continued from the previous page take at the foot of the column.
    std::int32_t m_continuation_height = 0;
    // Settling: the notes that a column with a limit attaches would stand over its content,
    // so the column gives up room instead, `m_step` more each pass, until every note whose
    // reference it holds starts below its content.
    bool m_settling = false;
    std::int32_t m_step = 0;
};

iMutableElement* MutableSection::PlaceColumnContentWithFootnotes(ResultBox& given, IntPoint origin,
                                                                 PlacementContext& context,
                                                                 IntPoint size, bool& float_pending,
                                                                 std::int32_t& used_height) {
    PaginationContext& pc = context.GetPaginationContext();
    SectionPageState& page = pc.m_section_page;
    FootnoteArea area;
    iMutableElement* put_off = nullptr;
    for (std::int32_t pass = 0; pass < kMaxFootnotePasses; ++pass) {
        const Snapshot snapshot = TakeSnapshot(context);
        // Detached, so that its content stays in its block to be looked through for notes.
        ResultBox column(given, ResultBox::Detached{});
        PlacementContext notes = ColumnContext(context, origin, size);
        // The notes are no part of the body that balanced columns share out: their lines mark
        // no breaks.
        notes.m_axis_state[0] &= ~kBreakMarks;
        notes.m_axis_state[1] &= ~kBreakMarks;
        if (m_footnote_continuation != nullptr) {
            area.m_continuation = m_footnote_continuation;
            m_footnote_continuation = nullptr;
            PlaceFootnoteContinuation(area, column, notes);
        }
        if (area.m_continuation_overflows) {
            // The page holds nothing but the notes: the body waits for the next page.
            given.m_overstack_next = m_body;
            given.m_flags |= ResultBox::kOOBContent;
            column.SetPreMoveAndReturn(origin.x, origin.y);
            column.FinalizeContent(false);
            given.AttachChild(column);
            column.ReleaseBlock();
            used_height = size.y;
            break;
        }
        // The column keeps the room of the notes continued at its foot and, apart from it, the
        // room the notes of its own references reserve.
        const std::int32_t kept = area.m_continuation_height + area.m_reserve;
        pc.m_footnote_reserve = kept;
        page.m_note_limit = area.m_note_limit;
        page.m_split_notes = area.m_split;
        area.m_start_note_count = pc.m_note_counter;
        put_off = PlaceColumnContent(column, origin, context,
                                     IntPoint{size.x, std::max(0, size.y - kept)}, float_pending,
                                     used_height);
        CollectAndPlaceFootnotes(area, column, notes, pass + 1 == kMaxFootnotePasses);
        if (area.m_done) {
            AcceptFootnoteAttempt(given, column);
            break;
        }
        column.DiscardContentBlock();
        RestoreSnapshot(snapshot, context);
    }
    given.SetPreMove(0, 0);
    m_footnote_continuation = area.m_continuation;
    pc.m_footnote_reserve = 0;
    page.m_note_limit = -1;
    page.m_split_notes = false;
    return put_off;
}

void MutableSection::CollectAndPlaceFootnotes(FootnoteArea& area, ResultBox& column,
                                              PlacementContext& notes, bool last_pass) {
    PaginationContext& pc = notes.GetPaginationContext();
    SectionPageState& page = pc.m_section_page;
    FootnoteCollector collector;
    ReplayContent(column.Block(), collector);
    page.m_note_break = false;
    const auto& found = collector.GetReferences();
    if (pc.m_note_counter - static_cast<std::int32_t>(found.size()) != area.m_start_note_count) {
        area.m_done = true;
        area.m_continuation = nullptr;
        return;
    }
    FootnoteList collected = FindFootnotes(found, *m_section);

    // The note bodies make their own numbers current while they are placed; the numbering goes
    // on after the column's references.
    const std::int32_t state_value = pc.m_note_counter;
    ResultBox box(column);
    PlacementContext context(notes);
    ++context.m_depth;
    context.m_axis_state[0] |= kNoteArea;
    context.m_axis_state[1] |= kNoteArea;
    std::int32_t room = RoomDown(context) - area.m_continuation_height;
    const std::int32_t content = column.Block().VerticalExtent();
    const bool older = pc.GetDocument().GetEmulationVersion() < 15;
    std::int32_t height = 0;
    bool attach = false;
    // Places the area's notes in the room below the column content, split where it ends; tells
    // whether every one of them starts there: each makes its number current as it starts, so
    // the counter goes back to where the column's numbers began.
    const auto place_below_content = [&] {
        context.m_bounds.m_top = 0;
        context.m_bounds.m_bottom = std::max(0, room - content);
        pc.m_note_counter = area.m_start_note_count;
        height = PlaceFootnotes(area, context, box, nullptr);
        return pc.m_note_counter ==
               area.m_start_note_count + static_cast<std::int32_t>(area.m_notes.size());
    };
    if (area.m_settling || last_pass) {
        area.m_notes.swap(collected);
        if (area.m_notes.empty()) {
            area.m_done = true;
            area.m_continuation = nullptr;
            return;
        }
        // The column keeps at least half its room, so that the body goes on; notes that do not
        // start there continue on the next page with the rest.
        const std::int32_t most = room / 2;
        if (place_below_content() || last_pass || area.m_reserve >= most) {
            attach = true;
        } else {
            box.DiscardContentBlock();
            area.m_reserve = std::min(most, area.m_reserve + area.m_step);
        }
    } else {
        switch (area.m_state) {
            case 0:
                area.m_notes.swap(collected);
                if (area.m_notes.empty() && area.m_continuation_height == 0) {
                    area.m_done = true;
                    area.m_continuation = nullptr;
                    return;
                }
                height = PlaceFootnotes(area, context, box, nullptr);
                // The notes reach the limit: the number after the column's last note is past
                // the limit's index (no limit, -1, is never reached). Counted from the column's
                // first note, the limit of a later column or page would never be reached, and
                // its retries would go round until the last pass.
                if (area.m_note_limit >= 0 &&
                    std::int64_t(area.m_start_note_count) + std::int64_t(area.m_notes.size()) >
                        area.m_note_limit) {
                    if (content + height <= room) {
                        attach = true;
                    } else {
                        // Attached at the foot, the notes would cover the column's last lines.
                        box.DiscardContentBlock();
                        // The column keeps room for the notes' full height, and gives up a further
                        // piece of them (their first line) each pass they do not all start.
                        ResultBox piece(column);
                        PlacementContext none(context);
                        none.m_bounds.m_top = 0;
                        none.m_bounds.m_bottom = 0;
                        area.m_step = std::max(1, PlaceFootnotes(area, none, piece, nullptr));
                        piece.DiscardContentBlock();
                        area.m_settling = true;
                        area.m_note_limit = -1;
                        area.m_split = false;
                        // A first line taller than half the room leaves the reserve at the
                        // half, where the next pass attaches.
                        area.m_reserve = std::min(std::max(height, area.m_step), room / 2);
                    }
                } else if (collector.Found() ||
                           (older &&
                            (column.HasOverstackNext() || column.m_next_element != nullptr)) ||
                           content + height > room) {
                    box.DiscardContentBlock();
                    area.m_reserve = height;
                    area.m_state = 1;
                } else {
                    attach = true;
                }
                break;
            case 1:
                if (collected.size() < area.m_notes.size()) {
                    area.m_reserve = 0;
                    area.m_state = 2;
                    area.m_split = true;
                    area.m_note_limit = area.m_start_note_count +
                                        static_cast<std::int32_t>(area.m_notes.size()) - 1;
                    box.DiscardContentBlock();
                } else {
                    height = PlaceFootnotes(area, context, box, nullptr);
                    attach = true;
                }
                break;
            case 2: {
                // The notes of the first try, split where the room below the content ends.
                const bool all_start = place_below_content();
                box.DiscardContentBlock();
                if (all_start) {
                    area.m_note_limit = -1;
                    area.m_reserve = height;
                    area.m_state = 3;
                } else {
                    area.m_reserve = 0;
                    area.m_split = false;
                    area.m_state = 0;
                }
                break;
            }
            case 3:
                if (collected.size() >= area.m_notes.size()) {
                    area.m_notes.swap(collected);
                    place_below_content();
                    attach = true;
                } else {
                    box.DiscardContentBlock();
                    area.m_reserve = 0;
                    area.m_state = 0;
                    area.m_split = false;
                    area.m_note_limit = area.m_start_note_count +
                                        static_cast<std::int32_t>(area.m_notes.size()) - 1;
                }
                break;
            default:
                attach = true;
                break;
        }
    }
    if (!attach) {
        return;
    }
    area.m_continuation = box.m_overstack_next;
    box.SetPreMoveAndReturn(0, RoomDown(notes) - area.m_continuation_height - height);
    box.FinalizeContent(false);
    box.ReleaseBlock();
    pc.m_note_counter = state_value;
    area.m_done = true;
}

void MutableSection::PlaceFootnoteContinuation(FootnoteArea& area, ResultBox& column,
                                               PlacementContext& notes) {
    PaginationContext& pc = notes.GetPaginationContext();
    ResultBox box(column);
    PlacementContext context(notes);
    context.m_axis_state[0] |= kUnlimited;
    context.m_axis_state[1] |= kUnlimited;
    const std::int32_t room = RoomDown(context);
    const iConstElement* continuation = area.m_continuation;
    area.m_continuation = nullptr;
    // Notes of the previous page that start here make their numbers current only while they
    // are placed. Only they: the notes the area collected on an earlier pass belong below this
    // pass's content, and placed here too they would stand twice and continue without end.
    const std::int32_t note_counter = pc.m_note_counter;
    const std::int32_t height = PlaceFootnoteChain(context, box, continuation, {}, *m_section);
    pc.m_note_counter = note_counter;
    area.m_continuation_height = height;
    if (box.HasOverstackNext()) {
        area.m_continuation = box.m_overstack_next;
        area.m_continuation_overflows = true;
    }
    box.SetPreMoveAndReturn(0, std::max(0, room - height));
    box.FinalizeContent(false);
    box.ReleaseBlock();
}

std::int32_t MutableSection::PlaceFootnotes(FootnoteArea& area, PlacementContext& context,
                                            ResultBox& box, const iConstElement* first) {
    // The limit is the index of the last note that may be placed; note n has index n - 1.
    FootnoteList placed;
    for (const auto& note : area.m_notes) {
        if (area.m_note_limit >= 0 && note.second - 1 > area.m_note_limit) {
            break;
        }
        placed.push_back(note);
    }
    return PlaceFootnoteChain(context, box, first, placed, *m_section);
}

}  // namespace Layout
}  // namespace qel
