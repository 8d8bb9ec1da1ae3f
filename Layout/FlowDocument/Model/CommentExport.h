// The comment export: the comments whose anchored text a page shows, as the XFDF annotations the
// PDF output merges into its page (a highlight per comment, notes for replies and presenter
// comments, hidden status notes for a resolved state and for reactions).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Common/WorkerVar.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace Layout {

// An area a comment covers on a page, in layout units: x from the left page edge, y upward from
// the bottom page edge (the lower edge of the area), width and height.
struct CommentArea {
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_w = 0;
    std::int32_t m_h = 0;
};

// The areas of the comments of a page, by comment id, in drawing order.
using CommentAreaMap = std::map<std::int32_t, std::vector<CommentArea>>;
// The comment records of a document ("id", "author", "date" in days, "resolved", "parent",
// "reactions", "plain_text", "rich_text"), each root comment's id with the root and its replies
// in arrival order.
using CommentRecordMap = std::map<std::int32_t, std::vector<WorkerVar>>;

// Writes, as XFDF into `out`, the annotations of the comments that have areas on `page` (from 1;
// the annotations carry the page index, page - 1): per comment id with areas and records, in
// ascending order, overlapping areas merged into one quadrilateral, each root record a highlight
// and each reply or "Presenter" record a note, each followed by a hidden "Completed" note when
// resolved and an "Accepted" note per reaction. A page below 1 (an appearance or a stream, no
// page of the document) gets an XFDF without annotations. Gives the number of bytes written. A
// "rich_text" that is not well-formed XML raises the XML parser's error. A "date" that is no number
// or no day of the calendar the dates are formatted in (1400 to 10000) is left out of its comment,
// which the page keeps; the filter's errors pass. The records are not changed.
std::uint32_t ExportCommentAnnotations(const CommentAreaMap& areas,
                                       const CommentRecordMap& comments, std::int32_t page,
                                       Filters::Filter& out);

}  // namespace Layout
}  // namespace qel
