// The page areas and content alignments that floats and transformations are placed by
// (SimpleFloatingBox's ranges, size limits and alignments).
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Page areas: 0 invalid, 1 "Page", 2 "Content", 3 "ContentAndHeaderFooter", 4 "Column",
// 5 "Line", 6 "LastElement", 7 "Paragraph", 8 "LeadingMargin", 9 "TrailingMargin",
// 10 "InnerMargin", 11 "OuterMargin", 12 "ParentContainer", 13 "TableCell".
enum PageArea : std::int32_t {
    kPageAreaInvalid = 0,
    kPageAreaPage = 1,
    kPageAreaContent = 2,
    kPageAreaContentAndHeaderFooter = 3,
    kPageAreaColumn = 4,
    kPageAreaLine = 5,
    kPageAreaLastElement = 6,
    kPageAreaParagraph = 7,
    kPageAreaLeadingMargin = 8,
    kPageAreaTrailingMargin = 9,
    kPageAreaInnerMargin = 10,
    kPageAreaOuterMargin = 11,
    kPageAreaParentContainer = 12,
    kPageAreaTableCell = 13,
};

// Content alignments: 0 invalid, 1 "AlignmentBegin", 2 "AlignmentMiddle", 3 "AlignmentEnd",
// 4 "AlignmentInside", 5 "AlignmentOutside" (4 and 5 by the page's parity), 6 "AlignmentNone".
enum ContentAlignment : std::uint8_t {
    kContentAlignmentInvalid = 0,
    kAlignmentBegin = 1,
    kAlignmentMiddle = 2,
    kAlignmentEnd = 3,
    kAlignmentInside = 4,
    kAlignmentOutside = 5,
    kAlignmentNone = 6,
};

}  // namespace Layout
}  // namespace qel
