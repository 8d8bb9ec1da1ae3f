// The placement callback that marks where the content of a footnote starts while a page is
// filled.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class PlacementContext;
struct PlacementResult;

// Called by placement when the content it belongs to is placed.
class iContentPlacementCallback {
public:
    virtual ~iContentPlacementCallback() = default;
    // `unused` is not read.
    virtual void OnPlaced(PlacementContext& context, const void* unused,
                          PlacementResult& result) = 0;
};

// Held by shared reference by the placement code, one per footnote whose content is placed.
class FootnoteStartCallback final : public iContentPlacementCallback {
public:
    explicit FootnoteStartCallback(std::int32_t footnote) : m_footnote(footnote) {}

    // Counts one more started footnote, makes this footnote current and sets the status 4.
    void OnPlaced(PlacementContext& context, const void* unused, PlacementResult& result) override;

    std::int32_t GetFootnote() const { return m_footnote; }

private:
    std::int32_t m_footnote;
};

}  // namespace Layout
}  // namespace qel
