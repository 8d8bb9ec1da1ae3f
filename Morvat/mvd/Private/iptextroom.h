// One edit of a line and what its steps work out about the page around it: the spans of the
// page's lines, their rows and the boxes that text does not go under. A keystroke asks whether the
// row goes on, whether a break has room, where a run placed apart starts and which runs to push;
// measured once for all of them, a full page is not measured again at every step. The edited line
// is measured again at every step, since the edit changes it between them; a step that moves
// other lines (a pushed row, a break's room) leaves the page to be measured anew at the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Morvat/global/geometry.h"
#include "Morvat/mvd/Private/iptextrows.h"

namespace qel {

struct IPTextLine;

// An extent along two directions: across a page's lines and up them.
struct IPExtent {
    float low;
    float high;
    float bottom;
    float top;
};

struct IPLineEdit {
    explicit IPLineEdit(IPTextLine* edited) : line(edited) {}

    IPTextLine* line;
    // What was measured, along `up` (that of the line's glyphs): nothing until a step asks, and
    // again after a step moved other lines.
    bool measured = false;
    MvtPoint up{0, 1};
    std::vector<IPLineSpan> spans;  // of the lines a move counts, in the page's order
    bool listed = false;            // the line is one of the page's lines
    bool holdsLine = false;         // and its span is among the spans, at `at`
    std::size_t at = 0;             // where the line's span stands, or would stand
    bool rowsKnown = false;
    std::vector<std::int32_t> rows;  // of the spans
    bool obstaclesKnown = false;
    std::vector<IPExtent> obstacles;  // the page's form fields and free text
};

// The spans of the lines that a move counts as the edit's line stands now: every line of the
// page with plain characters but those wholly outside the page's visible box, and the edited line
// whatever it holds, in the page's order.
const std::vector<IPLineSpan>& ipLineEditSpans(IPLineEdit& edit);

// Where the nearest run placed apart on the line's baseline after `end` starts (a table's next
// cell, the next column: held by another line, beyond a word space of 0.6 sizes of `end`, how far
// the line's text reached before an edit); FLT_MAX when there is none. Text may grow up to a word
// space of 0.6 sizes short of it, so that it stays apart.
float ipTLApartAfter(IPLineEdit& edit, float end);
// Pushes the runs of the line's row that other lines hold after `endBefore`, where the line's
// text ended before an edit made it longer, along by what keeps their gaps (a word space, three
// tenths of their size, at most), so that the longer text does not overprint them; what follows
// them on the row moves the same way. A run placed apart, beyond a word space of 0.6 sizes (a
// table's next cell, another column), is not of the row and stays.
void ipTLPushRowAfter(IPLineEdit& edit, float endBefore);
// Whether other lines hold runs of the line's row after the break point at `from` (the start of
// the character there, the line's end when `from` is its count), which a break there moves.
std::int32_t ipTLRowGoesOn(IPLineEdit& edit, std::int32_t from);
// Whether ipTLAddLineAfter finds room for a new line after the line.
std::int32_t ipTLRoomForLineAfter(IPLineEdit& edit, std::int32_t from);
// ipTLAddLineAfter for the edit's line.
IPTextLine* ipTLAddLineAfter(IPLineEdit& edit, std::int32_t from);

}  // namespace qel
