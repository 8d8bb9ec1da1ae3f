// The body of a page with the page's footnote area: the notes whose references the body places
// on the page stand at the foot of the body area, above the footer, and the body is placed again
// with their room kept until they fit. Notes continued from the previous page come first; what
// does not fit goes on on the next page.
#include <algorithm>
#include <utility>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/Pagination/Private/FootnoteBodies.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

MutableSection* CopyOf(MutableSection& section, PlacementContext& context) {
    iMutableElement* copy = section.CloneMutablePart(context);
    return copy != nullptr ? copy->As<MutableSection>() : nullptr;
}

// What placing the body advances and a retry puts back: the counts of placement and the
// sections' page record.
struct PageStart {
    explicit PageStart(PaginationContext& pc)
        : m_counts(pc.SaveCounts()), m_page(pc.m_section_page) {}
    void Restore(PaginationContext& pc) const {
        pc.RestoreCounts(m_counts);
        pc.m_section_page = m_page;
    }

    PlacementCounts m_counts;
    SectionPageState m_page;
};

}  // namespace

void SimplePagination::PlaceBodyContentWithFootnotes(PlacementContext& context, ResultBox& page,
                                                     MutableSection* start) {
    // The body area of the section's page below its header and above its footer.
    const SimpleSectionDescription& description = m_body->GetDescription();
    const PaddingX4& margins = description.Margins();
    const std::int32_t width = UnitsFromPoints(description.GetPageWidth());
    const std::int32_t height = UnitsFromPoints(description.GetPageHeight());
    const std::int32_t area_width =
        SaturateUnits(std::int64_t(width) - margins.m_left - margins.m_right);
    const std::int32_t area_height = m_body->BodyAreaHeight();
    const std::int32_t area_bottom =
        SaturateUnits(std::int64_t(height) - margins.m_bottom - m_body->m_footer_extent);
    // The notes take the body's sides, which change places on even pages as the body's do.
    const bool mirrored = context.GetPaginationOptions().GetMirrorMargins() &&
                          m_context.GetPaginationState().m_last_page % 2 == 0;
    const std::int32_t notes_x = mirrored ? margins.m_right : margins.m_left;
    PlacementContext body(context);
    body.m_bounds = PaddingX4();
    body.m_bounds.At(body.m_secondary_direction) = area_width;
    body.m_bounds.At(body.m_primary_direction) = area_height;
    body.m_margins = PaddingX4();
    // The position stays the page's origin: each section puts its columns below the margins,
    // header and mirrored sides itself, and the page draws them there, so that float bands,
    // drawing and the float raster share one origin.

    // The notes continued from the previous page stay with the body's section until they are
    // placed; a retry starts from a copy of the page's start, which holds them.
    const iConstElement* continued = m_body->m_footnote_continuation;
    m_body->m_footnote_continuation = nullptr;
    // The notes take the columns of the section the page starts in.
    const DocumentSection& page_section = m_body->GetSection();
    const PageStart page_start(m_context);
    // Places the notes continued and those of `notes` at the foot of the body area, in a room of
    // `room`; gives their height and leaves the note counter after the page's references.
    auto place_notes = [&](ResultBox& box, const FootnoteList& notes, std::int32_t room) {
        const std::int32_t after_references = m_context.m_note_counter;
        PlacementContext area = MutableSection::ColumnContext(
            body, IntPoint{notes_x, area_bottom - room}, IntPoint{area_width, room});
        const std::int32_t placed = PlaceFootnoteChain(area, box, continued, notes, page_section);
        m_context.m_note_counter = after_references;
        return placed;
    };
    auto finish_notes = [&](ResultBox& box, std::int32_t placed) {
        box.SetPreMoveAndReturn(notes_x, area_bottom - placed);
        box.FinalizeContent(false);
        box.ReleaseBlock();
    };

    // Room the body keeps free for the notes, from the continuation's own height on.
    std::int32_t reserve = 0;
    const iConstElement* rest = nullptr;
    if (continued != nullptr) {
        ResultBox attempt(page, ResultBox::Detached{});
        attempt.SetPreMove(0, 0);
        ResultBox notes(attempt);
        reserve = place_notes(notes, {}, area_height);
        if (notes.HasOverstackNext()) {
            // The page holds nothing but notes; the body waits for the next page.
            rest = notes.m_overstack_next;
            finish_notes(notes, reserve);
            attempt.m_next_element = m_body;
            attempt.m_last_element = m_body;
            AcceptFootnoteAttempt(page, attempt);
            ++m_body->m_pages_placed;
            m_body->m_footnote_continuation = rest;
            m_context.m_footnote_reserve = 0;
            return;
        }
        // They leave room for the body: placed again below it, their height is kept free.
        notes.DiscardContentBlock();
        attempt.DiscardContentBlock();
    }

    const std::int32_t carried = reserve;
    // The last pass keeps half the area at most for the body and splits the notes where the room
    // below it ends: a note taller than the page starts below its reference and goes on.
    bool split = false;
    const auto split_from_now = [&] {
        reserve = std::max(carried, area_height / 2);
        split = true;
    };
    MutableSection* last = nullptr;
    for (std::int32_t pass = 1;; ++pass) {
        ResultBox attempt(page, ResultBox::Detached{});
        attempt.SetPreMove(0, 0);
        m_context.m_footnote_reserve = reserve;
        MutableSection* first = m_body;
        last = PlaceBodyContent(body, attempt);
        FootnoteCollector collector;
        ReplayContent(attempt.Block(), collector);
        const FootnoteList notes =
            last != nullptr
                ? FindFootnotes(collector.GetReferences(), first->GetSection(), &last->GetSection())
                : FootnoteList();
        // The room the body left free below it.
        const ContentBlock& block = attempt.Block();
        const std::int64_t body_bottom =
            std::int64_t(block.m_extents.m_bottom) + block.m_padding_extents.m_bottom;
        const std::int64_t free_below = area_bottom - body_bottom;
        if (notes.empty() && continued == nullptr) {
            // Room kept for the notes of an earlier pass that leaves the body not a line would
            // make a page of nothing, and every page after it the same: split them instead.
            if (split || pass == 1 || free_below < area_height) {
                AcceptFootnoteAttempt(page, attempt);
                break;
            }
            attempt.DiscardContentBlock();
            split_from_now();
        } else {
            // At least what the body kept.
            const std::int32_t below = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(free_below, reserve, area_height));
            ResultBox box(attempt);
            const std::int32_t placed = place_notes(box, notes, split ? below : area_height);
            const bool overflows = box.HasOverstackNext();
            const bool fits = !overflows && placed <= below;
            if (fits || split || pass == kMaxFootnotePasses) {
                rest = box.m_overstack_next;
                finish_notes(box, placed);
                AcceptFootnoteAttempt(page, attempt);
                break;
            }
            box.DiscardContentBlock();
            attempt.DiscardContentBlock();
            // Again from the page's start with the notes' room kept; notes that outgrow every
            // room the body could leave them are split.
            if (placed > reserve && placed < area_height && !overflows) {
                reserve = placed;
            } else {
                split_from_now();
            }
        }
        m_body = start != nullptr ? CopyOf(*start, context) : nullptr;
        if (m_body == nullptr) {
            RaiseLayoutAssert("body_clone != 0", 177, "Layout/FlowDocument/impl/PageFootnotes",
                              "PlaceBodyContentWithFootnotes");
        }
        // The copy's continued notes are those this page places.
        m_body->m_footnote_continuation = nullptr;
        m_context.BeginSection(m_body->GetSection());
        page_start.Restore(m_context);
    }
    // The footnote area of the page ends with it.
    m_context.m_footnote_reserve = 0;
    m_context.m_section_page.m_note_limit = -1;
    m_context.m_section_page.m_split_notes = false;

    // Notes left over go on on the next page, with the section placed there; when the body has
    // ended, its last section goes on to a page of notes only.
    if (rest != nullptr) {
        if (m_body == nullptr && last != nullptr) {
            m_body = CopyOf(*last, context);
            if (m_body != nullptr) {
                m_body->CarryOnEmpty(context);
            }
        }
        if (m_body == nullptr) {
            RaiseLayoutAssert("(m_context_core.m_first_footnote_section)", 200,
                              "Layout/FlowDocument/impl/PageFootnotes",
                              "PlaceBodyContentWithFootnotes");
        }
        m_body->m_footnote_continuation = rest;
    }
}

}  // namespace Layout
}  // namespace qel
