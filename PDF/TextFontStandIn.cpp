/*
 * Checks a font handle and copies the UTF-16 units its map holds for a character code.
 */
#include "PDF/TextFontStandIn.h"

#include <algorithm>

#include "Common/Exception.h"

namespace qel {
namespace PDF {

void CheckFont(const TextFont& font) {
    if (!font.IsValid()) {
        throw Common::FormatException("mp_impl", 59, "PDF/Font", "MapToUnicode", "Bad font");
    }
}

std::int32_t MapToUnicode(const TextFont& font, std::uint32_t code, Unicode (&out)[10]) {
    CheckFont(font);
    const TextFont::UnicodeMap* map = font.GetImpl();
    const auto found = map->find(code);
    if (found == map->end()) {
        return 0;
    }
    // Ten is the size of `out`: a mapping of 12 units writes its first 10 and returns 10.
    const std::size_t count = std::min<std::size_t>(found->second.size(), 10);
    std::copy(found->second.begin(), found->second.begin() + count, out);
    return static_cast<std::int32_t>(count);
}

}  // namespace PDF
}  // namespace qel
