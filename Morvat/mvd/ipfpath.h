// The paths of a page: the pending path that content input builds segment by segment, the path
// object made from it with its paint code, colours, line parameters, matrix and bounds, the
// page's current clip, and the paint questions asked of paths. Also the text-space matrix of the
// graphics state and the glyph-string queries of text objects.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {

struct IPGState;
struct IPPage;

enum IPPathOp : std::uint8_t {
    IPPATH_CURVE = 4,
    IPPATH_CLOSE = 7,
    IPPATH_LINE = 8,
    IPPATH_MOVE = 9,
    IPPATH_RECT = 11,
    IPPATH_POINTS = 12,
    IPPATH_POINTS_2 = 13,
    IPPATH_CIRCLE = 14,
};

// One segment: the operation in the top 8 bits of the header and the number of floats in its
// low 24 bits; the floats follow the record.
struct IPPathSegment {
    std::uint32_t header;
    IPPathSegment* next;
};

inline std::uint8_t ipPathSegOp(const IPPathSegment* s) {
    return static_cast<std::uint8_t>(s->header >> 24);
}
inline std::uint32_t ipPathSegCount(const IPPathSegment* s) {
    return s->header & 0xFFFFFF;
}
inline float* ipPathSegFloats(IPPathSegment* s) {
    return reinterpret_cast<float*>(s + 1);
}
inline const float* ipPathSegFloats(const IPPathSegment* s) {
    return reinterpret_cast<const float*>(s + 1);
}

// The pending path of a page.
struct IPPendingPath {
    IPPathSegment* head;
    IPPathSegment* tail;
    std::uint8_t closed;
};

// Appends a segment (a move right after a move replaces its floats). Gives 0 or the code of a
// failed allocation.
std::int32_t ipPathAddSegment(IPPage* page, std::uint8_t op, const float* floats,
                              std::uint32_t count);
// The pending path becomes a move to the first point and a line to each further one (and a
// close with the flag). Gives 0 or an allocation's code.
std::int32_t ipPathAddPolygon(IPPage* page, const MvtPoint* points, std::int32_t count,
                              std::int32_t close);
// A detached segment with a copy of the floats; none when the allocation fails.
IPPathSegment* ipPathMakeSegment(IPPage* page, std::uint8_t op, const float* floats,
                                 std::uint32_t count);
// Empties the page's pending path.
void ipPathClearPending(IPPage* page);
// The path object of the pending path with the paint code (appended unless noAppend); *out is
// the object or none. Gives 0 or an error code (87 "single line clip" for a refused clip).
std::int32_t ipPathPaint(IPPage* page, std::int32_t noAppend, std::uint16_t paintCode,
                         IPVisPath** out);
IPVisPath* ipPathPaintSimple(IPPage* page, std::uint16_t paintCode);
// The box of the path's segments, grown by half the effective width when it is stroked.
void ipPathBounds(MvtRect* box, const IPVisPath* path);
// Turns the points of the segments about the origin by the angle in degrees.
void ipPathRotatePoints(IPPathSegment* first, float degrees);
// The fill and stroke colours the write-back paints the path with.
void ipPathColours(const IPVisPath* path, IPColour* fill, IPColour* stroke, std::int32_t keep);
// The paint code; 15 under the outline switch.
std::uint16_t ipPathPaintCode(const IPVisPath* path);
// 1 when the path has exactly two segments, the first a move or the second a line; their points
// go out.
std::int32_t ipPathSingleLine(const IPVisPath* path, MvtPoint* start, MvtPoint* end);
std::int32_t ipPathIsStroked(const IPVisPath* path);
std::int32_t ipPathIsFilled(const IPVisPath* path);
// Stroked as the paint check in mode 1 asks: codes 1, 3, 15, 20 and 21.
std::int32_t ipPathIsStrokedMode1(const IPVisPath* path);
// Filled or stroked, for selection.
std::int32_t ipPathIsDrawn(const IPVisPath* path);
// Takes a clipping path out of the tree: unlinked, and no longer the page's current clip.
void ipPathRemoveClip(IPPage* page, IPVisPath* path);
// The glyph string of a text object; none for another kind.
IPString* ipTextGlyphs(IPVis* o);
// When the page's last object is text, its glyph string becomes a copy in the page's chain.
void ipPageCopyCurrentText(IPPage* page);
// The text matrix [Th size / 100, 0, 0, size, 0, rise] times the text line matrix times the CTM.
void ipGStateTextMatrix(IPGState* state);

}  // namespace qel
