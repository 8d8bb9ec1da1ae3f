// What content placed apart from the flow gives the page: a content block keeps the inserters
// registered with it, and when the page's floats are inserted each draws its content where it
// belongs.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class ContentBlock;
class PlacementContext;

class iFloatingContentInserter {
public:
    virtual ~iFloatingContentInserter() = default;
    // Positions and draws the content held by `content`: the block registered with the inserter,
    // or the block it was registered on when none was.
    virtual void PlaceFloatingContent(PlacementContext& context, ContentBlock& content) = 0;
    // The id of the float; -1 for none.
    virtual std::int32_t GetFloatId() const { return -1; }
    // Whether the text of the flow wraps around the content.
    virtual bool ObstructsFlow() const { return false; }
};

}  // namespace Layout
}  // namespace qel
