// Where a table finds room beside the floats of a page: the search for a band whose free span
// is wide enough for the table, the lower candidate positions it leaves for a retry, and the
// retry counters that a table raises while it places rows from such a candidate.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Floats/FloatManager.h"

namespace qel {
namespace Layout {

class PlacementContext;

// What the search asks of the page's floats; placement answers from the page's float manager,
// tests from a script.
class iTableFloatSource {
public:
    virtual ~iTableFloatSource() = default;
    // The free spans of the band (starts from the context's inline position); one span over the
    // whole band when no float meets it.
    virtual std::vector<FreeInterval> FreeSpans(const PlacementContext& context,
                                                const FloatBand& band) = 0;
    // Whether the float layout changes at or below `offset` (from the context's position), which
    // then becomes the offset where it does; an offset on a boundary moves one raster step on.
    virtual bool NextBoundary(const PlacementContext& context, std::int32_t& offset) = 0;
};

// The float source of the page that the context is placed on.
iTableFloatSource& PageFloatSource();

// The horizontal room of a table: its offset from the context's inline position and its width.
struct TableRoom {
    std::int32_t m_x = 0;
    std::int32_t m_width = 0;
};

// A lower position at which a table may be tried again: its room, its offset down from the
// table's first position and the height available there.
struct TableRetryEntry {
    std::int32_t m_x = 0;
    std::int32_t m_width = 0;
    std::int32_t m_offset = 0;
    std::int32_t m_height = 0;
};

// Whether a band of height `band` at or below the context's position has a span free of floats
// at least `need` wide; `room` becomes that span (less `first_inset`, the legacy inset of the
// table's first cell) and `offset` the distance down to it, kept within the available height.
// False, with `offset` the available height, when no band down the page has such a span. Each
// float boundary the band moves past whose band has room pushes a candidate on `retries`.
bool FindRoomBesideFloats(iTableFloatSource& floats, const PlacementContext& context,
                          std::int32_t band, std::int32_t need, std::int32_t first_inset,
                          TableRoom& room, std::int32_t& offset,
                          std::vector<TableRetryEntry>& retries);

// Whether no table is being placed from a retry candidate (the second retry counter is zero).
bool IsRetryFree(const PlacementContext& context);

// Raises the four retry counters of the context's page state by one for as long as it lives.
class ScopedRetryCounters {
public:
    explicit ScopedRetryCounters(PlacementContext& context);
    ~ScopedRetryCounters();
    ScopedRetryCounters(const ScopedRetryCounters&) = delete;
    ScopedRetryCounters& operator=(const ScopedRetryCounters&) = delete;

private:
    void Add(std::int32_t step);

    PlacementContext& m_context;
};

}  // namespace Layout
}  // namespace qel
