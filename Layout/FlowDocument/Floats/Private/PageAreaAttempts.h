// The attempts of one page area (a page body, a header or a footer): an attempt is repeated while
// the floats it placed changed the float layout that its content was laid out against.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class FloatManager;
class ResultBox;

// How many attempts an area makes before its last one stands, so that floats that never settle
// cannot hold the page.
constexpr std::int32_t kMaxAreaAttempts = 32;

// Whether the attempt just made must be repeated: its content met a float placed late, or a
// float moved.
bool AreaNeedsRetry(const FloatManager& floats);

// Prepares the next attempt: the box's content goes, the floats stay where this attempt put
// them and the page's float layout is built again from them.
void RetryArea(FloatManager& floats, ResultBox& box);

}  // namespace Layout
}  // namespace qel
