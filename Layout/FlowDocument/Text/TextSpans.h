// The spans that the line builder reads a text run in: words, a word with its one following
// space, spaces, hyphens and CJK punctuation, each with its break class and direction, and the
// CJK rules of where a line may break between two characters.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// Break classes of a span.
enum SpanClass : std::int32_t {
    kSpanSpace = 0,
    kSpanWordAndSpace = 1,
    kSpanText = 2,
    kSpanSplit = 3,
    kSpanHyphen = 4,
    kSpanCjkOpening = 5,
    kSpanCjkMiddle = 6,
    kSpanCjkClosing = 7,
};

// Directions of a span: 0 left-to-right, 1 right-to-left, 2 neutral.
enum SpanDirection : std::int32_t {
    kSpanLeftToRight = 0,
    kSpanRightToLeft = 1,
    kSpanNeutral = 2,
};

// What a tokenization takes into account.
struct SpanFlags {
    // CJK punctuation gets classes 5 to 7 (else it is ordinary text).
    bool m_cjk_punctuation = false;
    // Hyphen-minus and em dash are ordinary text instead of hyphens.
    bool m_no_hyphen_break = false;
};

// Offset and length in bytes, break class and direction.
struct TextSpan {
    std::int32_t m_offset = 0;
    std::int32_t m_length = 0;
    std::int32_t m_class = kSpanText;
    std::int32_t m_direction = kSpanNeutral;
};

// A code point and its length in bytes, decoded from `text` at `offset` (below its length);
// damaged UTF-8 (a bad lead or continuation byte, a sequence cut off by the end of the view,
// an overlong or surrogate form) gives U+FFFD for one byte, so that decoding always advances
// and never leaves the view.
struct DecodedCodePoint {
    std::uint32_t m_code_point;
    std::uint32_t m_length;
};
DecodedCodePoint DecodeCodePointAt(StringRef text, std::uint32_t offset);

// The break class of a code point under the flags (never 1 or 3).
std::int32_t SpanClassOf(std::uint32_t code_point, const SpanFlags& flags);
// The direction of a code point from its bidirectional type.
std::int32_t SpanDirectionOf(std::uint32_t code_point);

// The first span of a text that is not empty, its offset 0.
TextSpan NextSpan(StringRef text, const SpanFlags& flags);

// Whether the code point is of a CJK script block or CJK punctuation and forms.
bool IsCjk(std::uint32_t code_point);
// Whether a line may start with the code point (false for closing punctuation and small kana).
bool MayStartLine(std::uint32_t code_point);
// Whether a line may end with the code point (false for opening punctuation and currency signs).
bool MayEndLine(std::uint32_t code_point);
// Whether a line may break between two code points: only where one of them is CJK, the second
// may start a line and the first may end one.
bool CanBreakBetween(std::uint32_t before, std::uint32_t after);

}  // namespace Layout
}  // namespace qel
