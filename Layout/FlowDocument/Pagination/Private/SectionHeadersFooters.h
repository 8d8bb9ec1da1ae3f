// The headers and footers of a section's pages and its page border: which header and footer a
// page takes, their placement before the body with the room they take from it, and the border
// drawn around a page area, and the structure tag of a header or footer.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

class iStringStream;

namespace Layout {

class DocumentSection;
class iContentHandler;
class MutableSection;
class PlacementContext;

// How often a header or footer is placed again while the room it takes keeps growing with floats
// that change the float layout of its margin; the last placement stands.
constexpr std::int32_t kMaxHeaderFooterPasses = 32;

// The header of `section` for the page with displayed number `page_number`: the first-page
// header on the section's first page (in emulation mode 2 on displayed page 1) when there is one,
// else the odd or even one by the number; none when the slot holds no section.
const DocumentSection* HeaderForPage(const DocumentSection& section, PlacementContext& context,
                                     std::int32_t page_number, bool first_page);
// The same for footers.
const DocumentSection* FooterForPage(const DocumentSection& section, PlacementContext& context,
                                     std::int32_t page_number, bool first_page);

// Places the header and the footer of the current page of `section` onto `page` (at the page's
// origin) and sets the section's header extent, header reserve and footer extent from the room
// they take: a header below the section's top margin, a footer above its bottom margin; a
// header or footer whose description has its free flag set takes no room. Each is placed in
// attempts repeated while its floats change the float layout; a header that needs more than the
// top margin, or a footer whose room changed, while their floats changed the float layout of
// their margin (a footer also once the page was retried for floats, from compatibility level
// 15) is placed once more with the room it recorded; raises Layout::LayoutAssertException
// "(clone != 0)" when an attempt to repeat has no copy of the area's section.
void PlaceHeaderAndFooter(MutableSection& section, PlacementContext& context,
                          iContentHandler& page);

// Whether the page border of the section's node applies to its current page: rule 1 the page of
// index 1, rule 2 every other page, rule 3 every page; a border measured against the whole
// page area (value 3) once per pagination.
bool ShowsPageBorder(const MutableSection& section, PlacementContext& context);
// Draws the section's page border into the page's current float buffer, in a float layer above
// every other float (order 4294967295), around the page area its measuring value names, read
// from the reference rectangles of the current page; gives true.
bool InsertPageBorder(const MutableSection& section, PlacementContext& context);

// Clears the stream and gives its new content: "<<*Header:" (or "<<*Footer:"), the physical
// page the section is on (its current page index) and ":>>".
StringRef HeaderFooterTag(const MutableSection& section, bool is_footer, iStringStream& stream);

}  // namespace Layout
}  // namespace qel
