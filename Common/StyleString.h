// CSS-like style strings ("font: Helvetica 12.00pt; color: #FF0000"): declarations read into a
// map of property names to value texts, colours and sizes in points.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Common/ColorComponents.h"
#include "Common/StringRef.h"

namespace qel {

// Property name to value text, ordered by byte comparison; a later declaration of a name
// replaces the earlier value.
using StyleDeclarations = std::map<std::string, std::string>;

struct StyleMap {
    StyleDeclarations declarations;
    // A copy of the style string that was parsed.
    std::string source;
};

struct StyleColor {
    // True only when the text was a colour in one of the accepted forms.
    bool valid = false;
    // Red, green and blue as byte value / 255, and 0; all 0 when nothing was read.
    ColorComponents components{0, 0, 0, 0};
    // 0xFF000000 + red x 65536 + green x 256 + blue when valid, else 0.
    std::uint32_t packed = 0;
};

// Splits text into declarations at ";" and passes each name and value (before and after the
// first ":", white space dropped from their starts) to AddStyleDeclaration; a declaration
// without ":" is its own name and value.
StyleMap ParseStyleString(StringRef text);

// Stores one declaration. The "font" shorthand sets "font-size", "font-family", "font-weight"
// and "font-style" instead of itself; a "font-family" in apostrophes is stored without them; an
// empty name is ignored.
void AddStyleDeclaration(StyleDeclarations& declarations, StringRef name, StringRef value);

// "#" and six hexadecimal digits, or "rgb(r, g, b)" with decimal bytes (values above 255 count
// as 255); anything else is not valid.
StyleColor ParseCSSColor(StringRef text);

// ParseCSSColor of the "color" entry; not valid when there is none.
StyleColor GetStyleColor(const StyleDeclarations& declarations);

// The leading number of a text that ends in "pt" (0 when it holds none); -1 for any other text.
double ParsePointSize(StringRef text);

}  // namespace qel
