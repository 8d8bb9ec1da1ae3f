// The page areas and content alignments that floats and transformations are placed by, with
// the names their dumps write.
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
    kPageAreaLastElement = 6,
    kPageAreaTableCell = 13,
};

// Content alignments: 0 invalid, 1 "AlignmentBegin", 2 "AlignmentMiddle", 3 "AlignmentEnd",
// 4 "AlignmentInside", 5 "AlignmentOutside", 6 "AlignmentNone".
enum ContentAlignment : std::uint8_t {
    kContentAlignmentInvalid = 0,
    kAlignmentBegin = 1,
    kAlignmentMiddle = 2,
    kAlignmentEnd = 3,
    kAlignmentInside = 4,
    kAlignmentOutside = 5,
    kAlignmentNone = 6,
};

// The name of a page area; a value outside the enumeration gives the invalid one's name.
const char* PageAreaName(std::int32_t area);
// The name of a content alignment; a value outside the enumeration gives the invalid one's name.
const char* ContentAlignmentName(std::uint8_t alignment);

}  // namespace Layout
}  // namespace qel
