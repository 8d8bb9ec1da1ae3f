// The 14 standard fonts: their names, the metric record of each, and their font dictionaries with
// Type 1 programs in the built-in resources document (trailer entry "F").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "PDF/Font/Font.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class FontImpl;

namespace Fnt {

struct Base14Metrics;

// The /BaseFont name of a standard font (0 "Times-Roman" to 13 "ZapfDingbats"), none above.
const char* GetStandardFontName(std::int32_t standard_type);
// The metric record of a standard font. Raises "The font is not Standard Font" for a number
// outside 0 to 13.
const Base14Metrics& GetStandardFontMetrics(std::int32_t standard_type);

// The font dictionary of a standard font in the resources document (none for a name it does
// not hold); its program is Flate-compressed in place, keeping its object number, the first time
// it is asked for. Runs `use` under the resources lock, which guards the document. Raises
// "Cannot find or load Korvane resources" when the resources document is not available.
void UseBase14FontDict(const char* font_name, const std::function<void(SDF::Obj* dict)>& use);
// A Type 1 font over the standard font's dictionary of the resources document, owned by the
// caller; errors as UseBase14FontDict.
std::unique_ptr<FontImpl> GetBase14Font(const char* font_name);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
