// The rows of a page's text: the lines that stand on one baseline side by side, touching or a word
// space apart (the objects one row of text is written in, a superscript or subscript beside its
// base, the glyph lines of text turned against the page's lines), which a move keeps together.
#pragma once

#include <cstdint>
#include <vector>

#include "Morvat/global/geometry.h"

namespace qel {

struct IPTextLine;
struct IPPage;

// Where a line's plain characters stand, measured along `up` (the direction against which the
// lines of a page follow each other) and `across` (the direction of the page's lines).
struct IPLineSpan {
    IPTextLine* line;
    float low;  // the extent along `across`
    float high;
    float bottom;  // the extent of the characters' boxes along `up`
    float top;
    MvtPoint baseline;  // the start of the first plain character
    float size;         // the largest size of its plain characters
    MvtPoint lineUp;    // the unit vector up its first plain character's glyphs
    bool upright;       // its glyphs stand along `up`
    MvtRect bounds;     // the bounds of its characters' boxes on the page
    bool label;         // its text is a list's number or bullet (ipIsListLabel)
};

// The projection of the point on the direction.
float ipAlong(const MvtPoint& p, const MvtPoint& direction);
// The span of the line's plain characters; false for a line without any, or with a position
// that is not a finite number.
bool ipLineSpanOf(IPTextLine* line, const MvtPoint& up, IPLineSpan* span);
// Whether the span's boxes lie wholly outside the page's visible box (a slug, a mark beyond the
// crop): text nobody sees, which a move neither counts nor carries. False on an unbound page.
bool ipSpanOutsidePage(const IPLineSpan& span, const IPPage* page);
// Whether the text (Unicode values, spaces left out) is a list's number or bullet: one mark that
// is no letter or digit ("•", "–"), or up to four letters and digits, with points between them,
// closed by "." or ")" and opened by "(" or not ("1.", "iv)", "(a)", "2.1."), each part between
// points a number: digits, one letter or a roman numeral of one case (not "No." or "Fig.").
bool ipIsListLabel(const std::vector<std::int32_t>& text);
// The row of each span, numbered from 0: spans on one baseline (within half a point) that touch
// or stand at most a word space apart, or a list's number or bullet and the text it stands
// before at most three sizes on (a hanging indent), a smaller span whose baseline lies within
// 0.6 sizes of a neighbour's beside it, and turned spans whose boxes touch, with every span
// chained to them.
std::vector<std::int32_t> ipTextRows(const std::vector<IPLineSpan>& spans, const MvtPoint& up);
// The largest gap, in sizes, between two spans of one baseline that are one row of text.
constexpr float kIPRowGap = 0.6f;
// The largest gap, in sizes, between a list's number or bullet and the text of its item.
constexpr float kIPLabelGap = 3.0f;

}  // namespace qel
