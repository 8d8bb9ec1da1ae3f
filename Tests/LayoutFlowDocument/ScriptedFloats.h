// A float layout of the table tests, given as the free spans of the band from each scripted
// offset down to the next; the offsets are the float boundaries.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"

namespace qel {
namespace Layout {
namespace TestFixtures {

// No entry at 0: no float meets the top of the page.
class ScriptedFloats final : public iTableFloatSource {
public:
    explicit ScriptedFloats(std::map<std::int32_t, std::vector<FreeInterval>> spans)
        : m_spans(std::move(spans)) {}

    std::vector<FreeInterval> FreeSpans(const PlacementContext&, const FloatBand& band) override {
        m_queries.push_back(band.m_offset);
        auto at = m_spans.upper_bound(band.m_offset);
        if (at == m_spans.begin()) {
            return {FreeInterval{0, band.m_inline_extent}};
        }
        return std::prev(at)->second;
    }
    bool NextBoundary(const PlacementContext&, std::int32_t& offset) override {
        auto at = m_stuck ? m_spans.lower_bound(offset) : m_spans.upper_bound(offset);
        if (at == m_spans.end()) {
            return false;
        }
        offset = at->first;
        return true;
    }

    std::map<std::int32_t, std::vector<FreeInterval>> m_spans;
    std::vector<std::int32_t> m_queries;
    // Answers a boundary at the band itself, as a damaged float layout might.
    bool m_stuck = false;
};

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel
