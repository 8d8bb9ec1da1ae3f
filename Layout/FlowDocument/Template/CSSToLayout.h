// The CSS subset of markup input: inline declarations (as in "style" attributes) set properties
// of a text style and of a list level. Lengths come out in points, colours as 0xAARRGGBB words.
// Errors raise Layout::TemplateException ("Template error: ...").
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {
class iTextStyle;
class SimpleListStyleLevel;
}  // namespace Layout

namespace Template {

// Applies the declarations (name ":" value, separated by ";") in order: text properties to
// `style`, list styles to `level` (whose paragraph style, when it has one, takes the text
// properties first); either may be none. `rem_base` gives the size of "rem" lengths.
void ApplyCSS(StringRef declarations, Layout::iTextStyle* style,
              Layout::SimpleListStyleLevel* level, const Layout::iTextStyle* rem_base);

// A length in points: a finite decimal number and a unit ("pt", "pc", "px", "in", "mm", "cm",
// "em" of `em_base`, "rem" of `rem_base`; `default_unit` when none is written).
double ReadCSSLength(StringRef value, const Layout::iTextStyle* em_base,
                     const Layout::iTextStyle* rem_base, StringRef default_unit);

// A colour from "#rgb", "#rrggbb", "rgb(r, g, b)", "rgba(r, g, b, a)" or a colour name (lower
// case); other functions and unknown names give opaque black.
std::uint32_t ReadCSSColor(StringRef value);

// The argument lists "(r, g, b)" and "(r, g, b, a)" of the colour functions; false when one
// argument is not a number or the list is malformed.
bool ReadCSSArgumentList3(StringRef text, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b);
bool ReadCSSArgumentList4(StringRef text, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b,
                          double& a);

// The text trimmed of CSS white space and lower-cased (ASCII letters only).
std::string TrimLowerCSS(StringRef text);

}  // namespace Template
}  // namespace qel
