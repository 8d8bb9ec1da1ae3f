/*
 * Turns page area and content alignment numbers into their names, giving the name of the invalid
 * value for numbers out of range.
 */
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"

namespace qel {
namespace Layout {

namespace {

// Indexed by the PageArea value, so the order must follow the enumeration, and a new area needs
// its name at the same place.
const char* const kPageAreaNames[] = {
    "ePageAreaInvalid", "Page",           "Content",     "ContentAndHeaderFooter",
    "Column",           "Line",           "LastElement", "Paragraph",
    "LeadingMargin",    "TrailingMargin", "InnerMargin", "OuterMargin",
    "ParentContainer",  "TableCell",
};

const char* const kContentAlignmentNames[] = {
    "eContentAlignmentInvalid", "AlignmentBegin",   "AlignmentMiddle", "AlignmentEnd",
    "AlignmentInside",          "AlignmentOutside", "AlignmentNone",
};

}  // namespace

const char* PageAreaName(std::int32_t area) {
    // The number is signed, so both ends are checked: -1 and 14 both give "ePageAreaInvalid".
    if (area < 0 || area > kPageAreaTableCell) {
        return kPageAreaNames[kPageAreaInvalid];
    }
    return kPageAreaNames[area];
}

const char* ContentAlignmentName(std::uint8_t alignment) {
    if (alignment > kAlignmentNone) {
        return kContentAlignmentNames[kContentAlignmentInvalid];
    }
    return kContentAlignmentNames[alignment];
}

}  // namespace Layout
}  // namespace qel
