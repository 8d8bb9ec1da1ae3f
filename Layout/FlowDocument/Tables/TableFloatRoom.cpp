/*
 * Searches downwards for a place where a table of a needed width fits beside the page's floats.
 * The search asks a float source for the free spans of a band and, while none is wide enough,
 * moves the band to the next float boundary and asks again. Places found after such a move are
 * also recorded as retry entries. A scoped counter marks the pagination state for its lifetime,
 * and IsRetryFree reads one of the counters it raises.
 */
#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

namespace {

// Has no fields and reaches the page through the context of each call, so one static instance can
// serve all tables.
class PageFloats final : public iTableFloatSource {
public:
    std::vector<FreeInterval> FreeSpans(const PlacementContext& context,
                                        const FloatBand& band) override {
        return context.GetPaginationContext().GetPageLayoutContext().FreeIntervalsOfBand(context,
                                                                                         band);
    }
    // The first boundary at or below `offset`; a band lying on a boundary moves one raster
    // step past it, where the float that ends there no longer meets it.
    bool NextBoundary(const PlacementContext& context, std::int32_t& offset) override {
        return context.GetPaginationContext().GetPageLayoutContext().NextFloatBoundary(context,
                                                                                       offset);
    }
};

// Whether the spans are the whole band: no float meets it.
bool IsWholeBand(const std::vector<FreeInterval>& spans, std::int32_t width) {
    // A span may overhang the band: with width 500, start -10 and length 520 end at 510, which
    // still covers it.
    return spans.empty() || (spans.size() == 1 && spans[0].m_start <= 0 &&
                             std::int64_t(spans[0].m_start) + spans[0].m_length >= width);
}

const FreeInterval* FirstWideEnough(const std::vector<FreeInterval>& spans, std::int32_t need) {
    for (const FreeInterval& span : spans) {
        if (span.m_length >= need) {
            return &span;
        }
    }
    return nullptr;
}

}  // namespace

iTableFloatSource& PageFloatSource() {
    static PageFloats floats;
    return floats;
}

bool FindRoomBesideFloats(iTableFloatSource& floats, const PlacementContext& context,
                          std::int32_t band, std::int32_t need, std::int32_t first_inset,
                          TableRoom& room, std::int32_t& offset,
                          std::vector<TableRetryEntry>& retries) {
    const RoomSize available = ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
    const std::int32_t width =
        AxisOf(context.m_secondary_direction) == 0 ? available.m_width : available.m_height;
    const std::int32_t height =
        AxisOf(context.m_primary_direction) == 0 ? available.m_width : available.m_height;
    room = TableRoom{0, width};
    offset = 0;
    // The query offset follows the boundaries reached, while `offset` sums the distance moved for
    // the caller.
    FloatBand query{width, band, 0};
    std::vector<FreeInterval> spans = floats.FreeSpans(context, query);
    if (IsWholeBand(spans, width)) {
        return true;
    }
    for (;;) {
        room = TableRoom{0, width};
        if (IsWholeBand(spans, width)) {
            offset = std::min(offset, height);
            return true;
        }
        if (const FreeInterval* span = FirstWideEnough(spans, need)) {
            // The start moves back by the inset but the length stays: a span at 200 with inset 15
            // gives a room at 185.
            room = TableRoom{span->m_start - first_inset, span->m_length};
            offset = std::min(offset, height);
            return true;
        }
        std::int32_t moved = query.m_offset;
        // A boundary that does not lie below the band would hold the search in place.
        if (!floats.NextBoundary(context, moved) || moved <= query.m_offset) {
            offset = height;
            return false;
        }
        offset = SaturateUnits(std::int64_t(offset) + moved - query.m_offset);
        query.m_offset = moved;
        spans = floats.FreeSpans(context, query);
        if (IsWholeBand(spans, width)) {
            // The entry keeps the unclamped offset; the next pass accepts the same spans and
            // limits only the returned offset to the height.
            retries.push_back(TableRetryEntry{0, width, offset, band});
        } else if (const FreeInterval* span = FirstWideEnough(spans, need)) {
            retries.push_back(
                TableRetryEntry{span->m_start - first_inset, span->m_length, offset, band});
        }
    }
}

bool IsRetryFree(const PlacementContext& context) {
    return context.GetPaginationContext().m_placement.m_page_state.m_groups[1][0] == 0;
}

// Raises the first counter of each group until destruction, so the context must outlive this
// object.
ScopedRetryCounters::ScopedRetryCounters(PlacementContext& context) : m_context(context) {
    Add(1);
}

ScopedRetryCounters::~ScopedRetryCounters() {
    Add(-1);
}

void ScopedRetryCounters::Add(std::int32_t step) {
    PageStateEntry& state = m_context.GetPaginationContext().m_placement.m_page_state;
    for (auto& group : state.m_groups) {
        group[0] += step;
    }
}

}  // namespace Layout
}  // namespace qel
