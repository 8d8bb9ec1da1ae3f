/*
 * Cuts UTF-8 text into spans one at a time and, separately, answers where CJK text may break.
 * NextSpan decodes one code point after another, gives each a break class and a direction, and
 * extends the span until one of these calls for a cut. It keeps nothing between calls, so the
 * following span comes from passing the text from m_length on. CanBreakBetween works on two code
 * points through sorted range tables and takes no account of spans; NextSpan in turn never asks
 * it.
 */
#include "Layout/FlowDocument/Text/TextSpans.h"

#include <algorithm>
#include <iterator>

#include "Common/UnicodeUtils.h"
#include "icu/BidiClass.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// An inclusive range of code points.
struct Range {
    std::uint32_t m_first;
    std::uint32_t m_last;
};

// The binary search needs ascending ranges that do not overlap; an entry added out of order makes
// lookups miss. For c = 0x0026 in kNoLineStart the search stops at {0x0027, 0x0027}, whose start
// lies above c, so the answer is false.
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], std::uint32_t c) {
    // The tables are sorted: the first range that ends at or after c decides.
    const Range* found = std::lower_bound(
        std::begin(ranges), std::end(ranges), c,
        [](const Range& range, std::uint32_t value) { return range.m_last < value; });
    return found != std::end(ranges) && found->m_first <= c;
}

// Fullwidth digits (0xFF10 to 0xFF19) and fullwidth Latin letters fall between the ranges, so
// CanBreakBetween keeps two of them together as it does ASCII letters.
const Range kCjkRanges[] = {
    {0x3000, 0x30FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFF00, 0xFF0F},   {0xFF1A, 0xFF1F},   {0xFF3B, 0xFF40},   {0xFF5B, 0xFF60}, {0xFF61, 0xFFEF},
    {0x20000, 0x2A6DF}, {0x2A700, 0x2CEAF}, {0x2F800, 0x2FA1F},
};

// The marks that may not start a line: closing punctuation, small kana, iteration and prolonged
// sound marks and the like. Opening brackets are not among them.
const Range kNoLineStart[] = {
    {0x0021, 0x0022}, {0x0025, 0x0025}, {0x0027, 0x0027}, {0x0029, 0x0029}, {0x002C, 0x002C},
    {0x002E, 0x002E}, {0x003A, 0x003B}, {0x003F, 0x003F}, {0x005D, 0x005D}, {0x007D, 0x007D},
    {0x00A2, 0x00A2}, {0x00B0, 0x00B0}, {0x00B7, 0x00B7}, {0x00BB, 0x00BB}, {0x2010, 0x2010},
    {0x2013, 0x2014}, {0x2020, 0x2022}, {0x203A, 0x203A}, {0x203C, 0x203C}, {0x2047, 0x2049},
    {0x2103, 0x2103}, {0x2236, 0x2236}, {0x3001, 0x3003}, {0x3005, 0x3006}, {0x3009, 0x3009},
    {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015},
    {0x3017, 0x3017}, {0x3019, 0x3019}, {0x301C, 0x301C}, {0x301E, 0x301F}, {0x303B, 0x303B},
    {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045}, {0x3047, 0x3047}, {0x3049, 0x3049},
    {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085}, {0x3087, 0x3087}, {0x308E, 0x308E},
    {0x3095, 0x3096}, {0x30A0, 0x30A1}, {0x30A3, 0x30A3}, {0x30A5, 0x30A5}, {0x30A7, 0x30A7},
    {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3}, {0x30E5, 0x30E5}, {0x30E7, 0x30E7},
    {0x30EE, 0x30EE}, {0x30F5, 0x30F6}, {0x30FB, 0x30FE}, {0x31F0, 0x31FF}, {0xFE30, 0xFE33},
    {0xFE36, 0xFE36}, {0xFE38, 0xFE38}, {0xFE3A, 0xFE3A}, {0xFE3C, 0xFE3C}, {0xFE3E, 0xFE3E},
    {0xFE40, 0xFE40}, {0xFE42, 0xFE42}, {0xFE50, 0xFE58}, {0xFE5A, 0xFE5A}, {0xFE5C, 0xFE5C},
    {0xFF01, 0xFF02}, {0xFF05, 0xFF05}, {0xFF07, 0xFF07}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C},
    {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5C, 0xFF5E},
    {0xFF60, 0xFF60}, {0xFF64, 0xFF64},
};

// The marks that may not end a line: opening punctuation, currency signs and the like. Closing
// brackets and full stops are not among them, so that quoted words in a row (U+300C, a kana,
// U+300D, again and again) break between one closing and the next opening bracket.
const Range kNoLineEnd[] = {
    {0x0022, 0x0024}, {0x0027, 0x0028}, {0x005B, 0x005C}, {0x007B, 0x007B}, {0x00A3, 0x00A3},
    {0x00A5, 0x00A5}, {0x00AB, 0x00AB}, {0x00B7, 0x00B7}, {0x2035, 0x2035}, {0x3005, 0x3005},
    {0x3007, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010},
    {0x3014, 0x3014}, {0x3016, 0x3016}, {0x3018, 0x3018}, {0x301D, 0x301D}, {0xFE34, 0xFE35},
    {0xFE37, 0xFE37}, {0xFE39, 0xFE39}, {0xFE3B, 0xFE3B}, {0xFE3D, 0xFE3D}, {0xFE3F, 0xFE3F},
    {0xFE41, 0xFE41}, {0xFE43, 0xFE43}, {0xFE4F, 0xFE4F}, {0xFE59, 0xFE59}, {0xFE5B, 0xFE5B},
    {0xFF04, 0xFF04}, {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B}, {0xFF5F, 0xFF5F},
    {0xFFE1, 0xFFE1}, {0xFFE5, 0xFFE6},
};

bool IsOneOf(std::uint32_t c, std::initializer_list<std::uint32_t> list) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

DecodedCodePoint DecodeCodePointAt(StringRef text, std::uint32_t offset) {
    std::uint32_t code_point = 0;
    const std::uint32_t used =
        WellFormedUtf8Front(StringRef(text.Data() + offset, text.Length() - offset), &code_point);
    // A length of 0 must not get out: NextSpan adds the length to its position and would never
    // reach the end of the text.
    if (used == 0) {
        return {kReplacement, 1};
    }
    return {code_point, used};
}

std::int32_t SpanClassOf(std::uint32_t c, const SpanFlags& flags) {
    if (IsOneOf(c, {0x0020, 0x2002, 0x2003, 0xF020})) {
        return kSpanSpace;
    }
    if (c == 0x002D || c == 0x2014) {
        return flags.m_no_hyphen_break ? kSpanText : kSpanHyphen;
    }
    // Without this flag the marks below fall through to kSpanText and join the words around them.
    if (flags.m_cjk_punctuation) {
        if (IsOneOf(c, {0x300A, 0x300C, 0x300E, 0x3010, 0x301D, 0xFF08, 0xFF3B, 0xFF5B})) {
            return kSpanCjkOpening;
        }
        if (IsOneOf(c, {0x30FB, 0xFF1A, 0xFF1B})) {
            return kSpanCjkMiddle;
        }
        if (IsOneOf(c, {0x3001, 0x3002, 0x300B, 0x300D, 0x300F, 0x3011, 0x301F, 0xFF09, 0xFF0C,
                        0xFF3D, 0xFF5D})) {
            return kSpanCjkClosing;
        }
    }
    // Whatever is not listed above counts as text, including the no-break space U+00A0, which
    // therefore holds the words on both sides in one span.
    return kSpanText;
}

std::int32_t SpanDirectionOf(std::uint32_t code_point) {
    return BIDI::GetBidiClass(code_point);
}

TextSpan NextSpan(StringRef text, const SpanFlags& flags) {
    TextSpan span;
    if (text.IsEmpty()) {
        span.m_length = 0;
        return span;
    }
    const DecodedCodePoint first = DecodeCodePointAt(text, 0);
    span.m_length = static_cast<std::int32_t>(first.m_length);
    span.m_class = SpanClassOf(first.m_code_point, flags);
    span.m_direction = SpanDirectionOf(first.m_code_point);
    // An opening or middle mark is a span of its own, even when a closing mark follows directly.
    if (span.m_class == kSpanCjkOpening || span.m_class == kSpanCjkMiddle) {
        return span;
    }
    std::uint32_t last_length = first.m_length;
    while (static_cast<std::uint32_t>(span.m_length) < text.Length()) {
        const DecodedCodePoint next =
            DecodeCodePointAt(text, static_cast<std::uint32_t>(span.m_length));
        const std::int32_t next_class = SpanClassOf(next.m_code_point, flags);
        const std::int32_t next_direction = SpanDirectionOf(next.m_code_point);
        // A closing mark joins whatever came before it, whatever the class or direction, and ends
        // the span. "ab" and U+300D give one closing span of 2 + 3 = 5 bytes; a second U+300D
        // starts the next span.
        if (next_class == kSpanCjkClosing) {
            span.m_length += static_cast<std::int32_t>(next.m_length);
            span.m_class = kSpanCjkClosing;
            return span;
        }
        // The class changes with the first space, so a second one differs from it and ends the
        // span: "ab  cd" gives "ab " first, then a span with the other space. Right-to-left words
        // do not take their space; it becomes a separate span.
        if (span.m_class == kSpanText && span.m_direction != kSpanRightToLeft &&
            next_class == kSpanSpace) {
            span.m_length += static_cast<std::int32_t>(next.m_length);
            span.m_class = kSpanWordAndSpace;
            last_length = next.m_length;
            if (span.m_direction == kSpanNeutral) {
                span.m_direction = next_direction;
            }
            continue;
        }
        if (span.m_class != next_class) {
            // A hyphen-minus stays with the word before it, and the span keeps the class
            // kSpanText: "well-known" gives "well-" and then "known". An em dash is left for the
            // next span.
            if (span.m_class == kSpanText && next_class == kSpanHyphen &&
                next.m_code_point != 0x2014) {
                span.m_length += static_cast<std::int32_t>(next.m_length);
            }
            return span;
        }
        // Neutral characters never cut a span: a neutral start takes the first direction that
        // follows, and a later neutral character leaves the direction as it is. Only left-to-right
        // meeting right-to-left ends the span here.
        if (span.m_direction != next_direction) {
            if (span.m_direction == kSpanNeutral) {
                span.m_direction = next_direction;
            } else if (next_direction != kSpanNeutral) {
                return span;
            }
        }
        span.m_length += static_cast<std::int32_t>(next.m_length);
        last_length = next.m_length;
    }
    if (span.m_class == kSpanWordAndSpace) {
        // A word and one space at the very end: the word alone.
        span.m_class = kSpanText;
        // last_length is the space's length here, because anything after the space would have
        // returned from the loop. For "a" and U+2003 the length goes from 4 back to 1, and the
        // space is left for the next call.
        span.m_length -= static_cast<std::int32_t>(last_length);
    }
    return span;
}

bool IsCjk(std::uint32_t code_point) {
    return InRanges(kCjkRanges, code_point);
}

bool MayStartLine(std::uint32_t code_point) {
    return !InRanges(kNoLineStart, code_point);
}

bool MayEndLine(std::uint32_t code_point) {
    return !InRanges(kNoLineEnd, code_point);
}

// The tables list ASCII marks too because only one side has to be CJK: U+4E00 before "!" gives no
// break, while "a" before U+4E00 does. U+3005 is in both tables, so no break is possible on either
// side of it.
bool CanBreakBetween(std::uint32_t before, std::uint32_t after) {
    if (!IsCjk(before) && !IsCjk(after)) {
        return false;
    }
    return MayStartLine(after) && MayEndLine(before);
}

}  // namespace Layout
}  // namespace qel
