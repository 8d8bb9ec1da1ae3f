// Stand-in for the content reader's count of the graphics-state saves that a page's existing
// content leaves open: the in-front element writer closes them before its own content.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// The number of "q" operators of the page's "Contents" (a stream or an array of streams) that
// no "Q" closes; a "Q" with no save open is passed over, as it restores nothing. A stream that
// cannot be read or tokenized ends the count there: the saves counted so far are given.
std::int32_t CountOpenContentSaves(SDF::Obj& page);

}  // namespace PDF
}  // namespace qel
