// The choice of the character map of a FreeType face through which a font's characters are
// looked up.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace qel {
namespace FontSupport {

// The kinds of map that ChooseCharMap reports.
enum CharMapKind : std::int32_t {
    e_charmap_unicode_full = 0,  // 3/10
    e_charmap_symbol = 1,        // 3/0
    e_charmap_unicode_bmp = 2,   // 3/1
    e_charmap_wansung = 3,       // 3/5
    e_charmap_shift_jis = 4,     // 3/2
    e_charmap_mac_roman = 5,     // 1/0
    e_charmap_unicode_any = 6,   // platform 0
    e_charmap_prc = 7,           // 3/3
    e_charmap_big5 = 8,          // 3/4
    e_charmap_none = 9,          // none of these
};

// The index of the face's character map to use, its kind written to `kind`. A 3/10 map is taken
// at once; otherwise the first kind present of 3/1, 3/5, 3/4, 3/3, 3/2, 3/0, platform 0 and 1/0
// (the last map of that kind). A face without any of them gives index 0 and kind 9.
std::int32_t ChooseCharMap(FT_Face face, std::int32_t& kind);

}  // namespace FontSupport
}  // namespace qel
