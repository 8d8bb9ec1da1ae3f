#include "Morvat/mvd/Private/iptextclips.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "Morvat/mvd/Private/iptextdrawn.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

// Moves this close (in points) are one.
constexpr float kSameMove = 0.01f;
// A clip cuts a box when it leaves less than this part of what it showed of it.
constexpr float kKeptPart = 0.99f;
// The most groups an object is looked for clips in.
constexpr std::int32_t kDeepest = 1024;

MvtRect Moved(const MvtRect& r, const MvtPoint& by) {
    return MvtRect{r.top + by.y, r.left + by.x, r.bottom + by.y, r.right + by.x};
}

// The area of the part of the box inside the clip's box.
float Shown(const MvtRect& box, const MvtRect& clip) {
    const float width = std::min(box.right, clip.right) - std::max(box.left, clip.left);
    const float height = std::min(box.top, clip.top) - std::max(box.bottom, clip.bottom);
    return width > 0 && height > 0 ? width * height : 0.0f;
}

float Area(const MvtRect& box) {
    return std::max(0.0f, box.right - box.left) * std::max(0.0f, box.top - box.bottom);
}

bool SameMove(const MvtPoint& a, const MvtPoint& b) {
    return std::fabs(a.x - b.x) <= kSameMove && std::fabs(a.y - b.y) <= kSameMove;
}

IPVisGroup* ClipGroupOf(IPVis* o) {
    return ipGroupIsClip(o) ? reinterpret_cast<IPVisGroup*>(o) : nullptr;
}

IPVisPath* ClipPathOf(IPVisGroup* group) {
    IPVis* first = group ? group->firstChild : nullptr;
    return ipVisIsClipPath(first) ? reinterpret_cast<IPVisPath*>(first) : nullptr;
}

// The clip paths of the group and the groups inside it when all it bounds moves by `by`:
// text moving so, clips and unpainted paths; none otherwise.
bool MovesWhole(IPVisGroup* group, const MvtPoint& by,
                const std::unordered_map<const IPVis*, MvtPoint>& moving,
                std::vector<IPVisPath*>* paths) {
    IPVisPath* clip = ClipPathOf(group);
    if (!clip || !ipPathMovable(clip) || ipGroupEnclosingForm(&group->vis)) {
        return false;
    }
    IPVis* last = ipVisLastDescendant(&group->vis);
    for (IPVis* o = group->firstChild; o; o = o == last ? nullptr : ipVisNextInOrder(o)) {
        if (o == &clip->vis) {
            continue;
        }
        if (o->kind == IPVIS_TEXT) {
            // A break's or a paragraph's mark draws nothing that the clip could cut.
            if (ipCharIsMarker(reinterpret_cast<const IPVisText*>(o))) {
                continue;
            }
            const auto found = moving.find(o);
            if (found == moving.end() || !SameMove(found->second, by)) {
                return false;
            }
        } else if (o->kind == IPVIS_PATH) {
            auto* path = reinterpret_cast<IPVisPath*>(o);
            if (ipVisIsClipPath(o)) {
                if (!ipPathMovable(path)) {
                    return false;
                }
                paths->push_back(path);
            } else if (path->paintCode != 10) {
                return false;
            }
        } else if (o->kind == IPVIS_IMAGE || o->kind == IPVIS_INLINE_IMAGE) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ipPlanClipMoves(const std::vector<IPTextMove>& moves, IPClipMoves* clips) {
    std::unordered_map<const IPVis*, MvtPoint> moving;
    for (const IPTextMove& m : moves) {
        for (std::int32_t i = std::max(0, m.from); m.line && i < m.line->count; ++i) {
            moving.emplace(&m.line->chars[i]->vis, m.by);
        }
    }
    // The clip groups around moved text that a move takes it out of, each with what it moves by:
    // the characters of a line under one parent (its galley) are measured together.
    std::vector<std::pair<IPVisGroup*, MvtPoint>> cutting;
    std::unordered_set<const IPVisGroup*> seen;
    for (const IPTextMove& m : moves) {
        std::vector<std::pair<IPVis*, MvtRect>> parents;
        for (std::int32_t i = std::max(0, m.from); m.line && i < m.line->count; ++i) {
            const IPVisText* c = m.line->chars[i];
            if (ipCharIsMarker(c)) {
                continue;
            }
            const auto at = std::find_if(parents.begin(), parents.end(),
                                         [&](const auto& p) { return p.first == c->vis.parent; });
            if (at == parents.end()) {
                parents.emplace_back(c->vis.parent, c->vis.bounds);
            } else {
                rectUnion(&at->second, &at->second, &c->vis.bounds);
            }
        }
        for (const auto& [parent, box] : parents) {
            std::int32_t depth = 0;
            for (IPVis* p = parent; p && depth < kDeepest; p = p->parent, ++depth) {
                IPVisGroup* group = ClipGroupOf(p);
                const IPVis* clip = group ? group->firstChild : nullptr;
                if (clip && !seen.count(group) &&
                    Shown(Moved(box, m.by), clip->bounds) < kKeptPart * Shown(box, clip->bounds)) {
                    seen.insert(group);
                    cutting.emplace_back(group, m.by);
                }
            }
        }
    }
    std::unordered_set<const IPVisPath*> planned;
    for (const auto& [group, by] : cutting) {
        std::vector<IPVisPath*> paths;
        if (!MovesWhole(group, by, moving, &paths)) {
            return false;
        }
        paths.insert(paths.begin(), ClipPathOf(group));
        for (IPVisPath* path : paths) {
            if (planned.insert(path).second) {
                clips->emplace_back(path, by);
            }
        }
    }
    return true;
}

void ipMoveClips(const IPClipMoves& clips) {
    for (const auto& [path, by] : clips) {
        ipPathMoveBy(path, by);
    }
}

std::int32_t ipUnclippedPosition(IPTextLine* line, const MvtRect& box, const IPClipMoves& clips) {
    IPVis* from = line && line->galley      ? &line->galley->vis
                  : line && line->count > 0 ? &line->chars[0]->vis
                                            : nullptr;
    std::int32_t position = 0;
    std::int32_t depth = 0;
    for (IPVis* p = from ? from->parent : nullptr; p && depth < kDeepest; p = p->parent, ++depth) {
        IPVisGroup* group = ClipGroupOf(p);
        const IPVis* clip = group ? group->firstChild : nullptr;
        if (!clip) {
            continue;
        }
        // A clip that moves with the text is measured where it goes.
        const auto planned = std::find_if(clips.begin(), clips.end(), [&](const auto& moved) {
            return &moved.first->vis == clip;
        });
        const bool moves = planned != clips.end();
        if (Shown(box, moves ? Moved(clip->bounds, planned->second) : clip->bounds) >=
            kKeptPart * Area(box)) {
            continue;
        }
        if (!ipVisIsClipPath(clip) || clip->sourceStream <= 0 || moves ||
            ipGroupEnclosingForm(clip)) {
            return -1;
        }
        position = clip->sourceStream;
    }
    return position;
}

}  // namespace qel
