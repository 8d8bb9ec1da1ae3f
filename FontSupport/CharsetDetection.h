// The Windows character set that a text's Unicode blocks suggest.
#pragma once

#include <cstdint>

#include "Common/UString.h"

namespace qel {
namespace FontSupport {

struct DetectedCharset {
    // A GDI character set (GdiCharset), or 0 when the text suggests none.
    std::uint8_t charset;
};

// Kana give Japanese and Hangul Korean (before anything else); then Bopomofo traditional and
// Han simplified Chinese; otherwise the set with the most characters among Greek, Turkish,
// Vietnamese, Hebrew, Arabic, Baltic, Cyrillic, Thai and Central European letters (the earlier
// one of this list on a tie); 0 when none of them occurs.
DetectedCharset DetectCharset(const UString& text);

}  // namespace FontSupport
}  // namespace qel
