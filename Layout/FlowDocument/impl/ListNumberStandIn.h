// Stand-in for the number labels of the paragraph layout: the text of a list number in the
// forms that list numbering asks for.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// A minus sign for a negative value, then the value as format 1 decimal, 2 lower-case roman,
// 4 lower-case letters, 5 upper-case letters or 11 two-digit decimal; other formats give
// decimal, and so do roman numerals for 0 and above 3999 and letters for 0 and above 780. The
// locale chooses nothing here.
std::string FormatListNumber(std::int32_t value, std::uint8_t format, StringRef locale);

}  // namespace Layout
}  // namespace qel
