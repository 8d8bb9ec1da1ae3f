// The clips that text a break moves was drawn in: a clip that bounds only text moving by one
// amount moves with it, and a new line goes into the content before a clip of the line it was
// opened after that would cut it; a clip that would cut moved text and bounds what stays refuses
// the break.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Morvat/global/geometry.h"

namespace qel {

struct IPTextLine;
struct IPVisPath;

// Characters of a line that a break moves: those from `from` on, by `by`.
struct IPTextMove {
    IPTextLine* line;
    std::int32_t from;
    MvtPoint by;
};

// The clip paths that move with the text, and by what.
using IPClipMoves = std::vector<std::pair<IPVisPath*, MvtPoint>>;

// Plans the clips (clipping paths of their groups) that the moved characters were drawn in and
// that would cut them where they go: such a clip moves with them, in *clips, with the clips
// inside it, when what it bounds is text moving by the same amount, clips and the marks of
// breaks and paragraph ends (which draw nothing). False when one bounds anything else (text that
// stays or moves otherwise, a drawn path, an image), lies in a form, or is no path of points.
bool ipPlanClipMoves(const std::vector<IPTextMove>& moves, IPClipMoves* clips);
// Moves the clip paths, marking them for the write-back.
void ipMoveClips(const IPClipMoves& clips);
// Where text in the box, on a new line opened after the line, goes into the content so that no
// clip the line was drawn in cuts it, as the planned moves leave the clips: the content position
// of the outermost clip path that would cut it, the text going in before it; 0 when none would;
// -1 when such a clip has no position of its own, lies in a form or moves (and still cuts the
// box where it goes).
std::int32_t ipUnclippedPosition(IPTextLine* line, const MvtRect& box, const IPClipMoves& clips);

}  // namespace qel
