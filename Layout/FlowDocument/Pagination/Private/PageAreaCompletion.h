// The completion of a page area (a page body, a header or footer, a table cell with floats):
// its deferred content placed, its box decorated and finished, its float content committed.
#pragma once

namespace qel {
namespace Layout {

class FloatManager;
class iConstElement;
class PlacementContext;
class ResultBox;

// Places the area's pending element (none skips it) into the current float buffer, passes the
// buffer's pending move on, draws the area box's decoration around its content, finalises the
// area block, then commits the float buffers and promotes the float records. Raises
// Layout::LayoutAssertException "(block.m_state == eComplete)" when a block stays incomplete.
void PlaceDeferredContent(FloatManager& manager, iConstElement* pending, PlacementContext& context,
                          ResultBox& area);

}  // namespace Layout
}  // namespace qel
