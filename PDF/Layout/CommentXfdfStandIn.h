// Stand-in for the comment exporter of the flow document model: the XFDF of the comments that
// have areas on one page, which the flow output merges into its document as annotations.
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

// The areas of the comments of a page, by comment id.
using CommentAreaMap = std::map<std::int32_t, std::vector<CommentArea>>;
// The comment records of a document ("id", "author", "date", "resolved", "parent",
// "plain_text" ...), each root comment's id with the root and its replies in arrival order.
using CommentRecordMap = std::map<std::int32_t, std::vector<WorkerVar>>;

// Writes, as XFDF into `out`, the comments that have areas on `page` (from 1; the XFDF names
// page - 1): per comment id with areas, the root record as a highlight annotation over its
// areas ("rect" their union, "coords" one quadrilateral per area, in points) and each reply as
// a text annotation in reply to it, each with its author as "title" and its plain text as
// contents. A page below 1 (no page of the document) gets an XFDF without annotations. Gives
// the number of bytes written; the filter's errors pass.
std::uint32_t WriteCommentsXfdf(const CommentAreaMap& areas, const CommentRecordMap& comments,
                                std::int32_t page, Filters::Filter& out);

}  // namespace Layout
}  // namespace qel
