// What is drawn with a run of text and moves with it: an underline or a strike, a path in the
// run's band no wider than the run; and the moving of a path's points.
#pragma once

#include <vector>

#include "Morvat/global/geometry.h"
#include "Morvat/mvd/Private/iptextrows.h"

namespace qel {

struct IPPage;
struct IPVisPath;

// A piece of text that moves, as it stood before the move, and what it moves by.
struct IPSpanMove {
    IPLineSpan span;
    MvtPoint by;
};

// Moves every path of the page drawn with one of the pieces (a stroke or fill of lines and
// curves, not a clip, at most 0.2 sizes thick, lying between 0.4 sizes below the piece's baseline
// and 0.8 sizes above it, and no wider than the piece, a point to spare) by what that piece moves
// by, marking it for the write-back. A path is moved once, with the first piece it fits.
void ipMoveDrawnWith(IPPage* page, const std::vector<IPSpanMove>& moves, const MvtPoint& up);
// Whether the path is made of moves, lines, curves and closes only: points that a move shifts.
bool ipPathMovable(const IPVisPath* path);
// Moves the path's points and box, marking it for the write-back.
void ipPathMoveBy(IPVisPath* path, const MvtPoint& by);

}  // namespace qel
