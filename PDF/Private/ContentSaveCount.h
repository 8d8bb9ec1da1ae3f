// The count of the graphics-state saves that a page's existing content leaves open: the
// in-front element writer closes them before its own content.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// The number of saves of the page's content, as the content reader reads it, that no restore
// closes; a restore with no save open restores nothing and is passed over, and saves inside
// nested forms or inline image data are not the page's. Content that cannot be read ends the
// count there: the saves counted so far are given.
std::int32_t CountOpenContentSaves(SDF::Obj& page);

}  // namespace PDF
}  // namespace qel
