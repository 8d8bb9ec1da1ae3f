/*
 * Collects path segments on a page and turns them into path objects that carry paint code,
 * colours, line settings and bounds. Segments gather in a linked list at page->path; ipPathPaint
 * gives the head of that list to a new object, fills in the rest from the page's graphics state,
 * and for clip codes makes the object the current clip. The object shares the segments rather than
 * copying them, so clearing the pending path merely drops the page's pointers. The paint
 * predicates work from the stored paint code, and some of them also depend on the outline switch.
 */
#include "Morvat/mvd/ipfpath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

// Tolerance for comparing coordinates and matrix entries; smaller differences count as zero.
constexpr float kSmall = 0.0005f;
constexpr float kMaxLineWidth = 1000.0f;
// The float count shares a 32-bit header with the operation and has 24 bits, so a larger count
// would spill into the operation.
constexpr std::uint32_t kMaxSegmentFloats = 0xFFFFFF;

bool HasCode(std::uint16_t code, std::initializer_list<std::uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Gives 0 for a null list, which lets ipPathSingleLine test the count before it touches the first
// or second segment.
std::int32_t SegmentCount(const IPPathSegment* s) {
    std::int32_t n = 0;
    for (; s; s = s->next) {
        ++n;
    }
    return n;
}

// Whether the segments are exactly a move and a line.
bool IsMoveLine(const IPPathSegment* s) {
    return s && ipPathSegOp(s) == IPPATH_MOVE && ipPathSegCount(s) >= 2 && s->next &&
           ipPathSegOp(s->next) == IPPATH_LINE && ipPathSegCount(s->next) >= 2 && !s->next->next;
}

// Whether the segments are exactly a move, a line and a close.
bool IsSingleLineClip(const IPPathSegment* s) {
    return s && ipPathSegOp(s) == IPPATH_MOVE && s->next && ipPathSegOp(s->next) == IPPATH_LINE &&
           s->next->next && ipPathSegOp(s->next->next) == IPPATH_CLOSE && !s->next->next->next;
}

// Top is the larger y, since y grows upwards. The box must already hold a real point or a wanted
// origin, because its old edges take part in the result.
void AddPoint(MvtRect* box, float x, float y) {
    box->top = std::max(box->top, y);
    box->bottom = std::min(box->bottom, y);
    box->left = std::min(box->left, x);
    box->right = std::max(box->right, x);
}

// Unites the box with the four corners that lie h to either side of both ends of the segment.
void AddStrokedSegment(MvtRect* box, MvtPoint a, MvtPoint b, float h) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    // A segment of no length has no direction, and the division below would fail, so it adds
    // nothing to the box.
    if (length == 0.0) {
        return;
    }
    // (-dy, dx) is perpendicular to the segment. For a = (0, 0), b = (10, 0) and h = 2 the offset
    // is (0, 2), so the corners are (0, 2), (0, -2), (10, 2) and (10, -2).
    const auto nx = float(-dy / length * h);
    const auto ny = float(dx / length * h);
    AddPoint(box, a.x + nx, a.y + ny);
    AddPoint(box, a.x - nx, a.y - ny);
    AddPoint(box, b.x + nx, b.y + ny);
    AddPoint(box, b.x - nx, b.y - ny);
}

// The effective width: the state's width, at most 1000. Content input has already scaled the
// width by the CTM, so the CTM does not count a second time here.
float EffectiveWidth(const IPGState* state) {
    return std::min(state->lineWidth, kMaxLineWidth);
}

// Sets both the quad and the upright bounds of the object. It reads the segments, paint code and
// effective width through ipPathBounds, so those must be set before the call.
void ComputeBounds(IPVisPath* path) {
    const float angle = ipVisGetAngle(&path->vis);
    MvtRect box;
    if (angle != 0.0f) {
        // The points themselves are turned upright, measured, and turned back below, so the quad
        // fits the rotated shape closely. Leaving between the two rotations would leave the path's
        // geometry changed.
        ipPathRotatePoints(path->segments, -angle);
        ipPathBounds(&box, path);
        quadFromRect(&path->vis.quad, &box);
        quadRotate(&path->vis.quad, angle, 0.0f, 0.0f);
        ipPathRotatePoints(path->segments, angle);
        quadBounds(&path->vis.bounds, &path->vis.quad);
        return;
    }
    ipPathBounds(&box, path);
    path->vis.bounds = box;
    quadFromRect(&path->vis.quad, &box);
}

IPVis* LastSibling(IPVis* o) {
    while (o && o->next) {
        o = o->next;
    }
    return o;
}

}  // namespace

std::int32_t ipPathAddSegment(IPPage* page, std::uint8_t op, const float* floats,
                              std::uint32_t count) {
    if (!page) {
        return 0;
    }
    IPPathSegment* tail = page->path.tail;
    // Only the last of several moves in a row matters, so its floats are overwritten in place and
    // the list does not grow. The counts must match, since the segment has room for just the
    // floats it was made with.
    if (op == IPPATH_MOVE && tail && ipPathSegOp(tail) == IPPATH_MOVE &&
        ipPathSegCount(tail) == count) {
        std::memcpy(ipPathSegFloats(tail), floats, count * sizeof(float));
        return 0;
    }
    IPPathSegment* segment = ipPathMakeSegment(page, op, floats, count);
    if (!segment) {
        return mvtGetError();
    }
    if (tail) {
        tail->next = segment;
    } else {
        page->path.head = segment;
    }
    page->path.tail = segment;
    // The flag follows the last appended segment: a close sets it and any other operation resets
    // it. The shortcut above need not touch it, as the tail was already a move.
    page->path.closed = op == IPPATH_CLOSE ? 1 : 0;
    return 0;
}

std::int32_t ipPathAddPolygon(IPPage* page, const MvtPoint* points, std::int32_t count,
                              std::int32_t close) {
    // Whatever path was pending is dropped first, even when count is 0. If an allocation fails
    // later, the segments added so far stay pending.
    ipPathClearPending(page);
    for (std::int32_t i = 0; page && i < count; ++i) {
        const float xy[2] = {points[i].x, points[i].y};
        const std::int32_t status =
            ipPathAddSegment(page, i == 0 ? IPPATH_MOVE : IPPATH_LINE, xy, 2);
        if (status != 0) {
            return status;
        }
    }
    return close && page ? ipPathAddSegment(page, IPPATH_CLOSE, nullptr, 0) : 0;
}

IPPathSegment* ipPathMakeSegment(IPPage* page, std::uint8_t op, const float* floats,
                                 std::uint32_t count) {
    if (count > kMaxSegmentFloats) {
        mvtSetError("ipfpath", 151, MVT_ERR_MEMORY, "ipPathMakeSegment");
        return nullptr;
    }
    // Record and floats share one block, which is why ipPathSegFloats can find the floats directly
    // behind the record.
    const std::size_t size = sizeof(IPPathSegment) + std::size_t(count) * sizeof(float);
    auto* segment = static_cast<IPPathSegment*>(
        mvtChainAlloc(page ? page->chain : nullptr, size, "ipfpath", 156));
    if (!segment) {
        return nullptr;
    }
    // A line, operation 8, with 2 floats gets the header 0x08000002.
    segment->header = (std::uint32_t(op) << 24) | count;
    segment->next = nullptr;
    if (count > 0) {
        // Without a source the floats become zero, so a caller can make the segment first and fill
        // it in afterwards.
        if (floats) {
            std::memcpy(ipPathSegFloats(segment), floats, count * sizeof(float));
        } else {
            std::memset(ipPathSegFloats(segment), 0, count * sizeof(float));
        }
    }
    return segment;
}

void ipPathClearPending(IPPage* page) {
    if (page) {
        // Only the pointers are reset and no segment is freed, because a painted path object may
        // still use the same list.
        page->path = IPPendingPath{nullptr, nullptr, 0};
    }
}

std::int32_t ipPathPaint(IPPage* page, std::int32_t noAppend, std::uint16_t paintCode,
                         IPVisPath** out) {
    if (out) {
        *out = nullptr;
    }
    if (!page) {
        mvtSetError("ipfpath", 182, MVT_ERR_WRONG_CONTEXT, "Bad context for page marking command");
        return mvtClearError();
    }
    IPGState* state = &page->gstate;
    // An object that is not to be appended is made without the page's chain. That is why the
    // refusals further down release it with free only when noAppend is set.
    auto* path = reinterpret_cast<IPVisPath*>(
        ipVisNew(noAppend ? nullptr : page->chain, IPVIS_PATH, ipParserCurrentOC(page->parser)));
    if (!path) {
        return mvtGetError();
    }
    // The object takes over the pending list as it stands, without a copy.
    path->segments = page->path.head;
    path->paintCode = paintCode;
    path->lineWidth = state->lineWidth;
    ipVisSetStreams(&path->vis, page->currentStream);

    // A thin stroked line under a skewing CTM becomes a filled rectangle along it.
    bool fill_from_stroke = false;
    // The state's fill is replaced for a while when a line becomes a rectangle, so the old value
    // is kept to be put back.
    const IPColour saved_fill = state->fill;
    IPMatrix inverse;
    if (paintCode == 15 && state->lineWidth != 0.0f && state->lineCap == 0 &&
        ipMatrixIsFlipped(&state->ctm) == 1 && IsMoveLine(path->segments) &&
        calcInverseMatrix(&inverse, &state->ctm) == 0) {
        const float* a = ipPathSegFloats(path->segments);
        const float* b = ipPathSegFloats(path->segments->next);
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // The segment points are already in page space. The inverse CTM takes them back to user
        // space, where a line along an axis shows up as equal x or equal y.
        ipMatrixTransformPoint(&x0, &y0, &inverse, a[0], a[1]);
        ipMatrixTransformPoint(&x1, &y1, &inverse, b[0], b[1]);
        const float m = state->lineWidth / 2.0f;
        // Exactly one of the two must hold. If both do, the line is a point; if neither does, it
        // is slanted in user space. In both cases the path stays a stroke.
        const bool same_x = std::fabs(x1 - x0) < kSmall;
        const bool same_y = std::fabs(y1 - y0) < kSmall;
        MvtPoint polygon[5];
        bool made = false;
        // For a vertical line from (10, 0) to (10, 50) with width 4, m is 2 and the corners are
        // (8, 0), (12, 0), (12, 50) and (8, 50).
        if (same_x && !same_y) {
            polygon[0] = {x0 - m, y0};
            polygon[1] = {x0 + m, y0};
            polygon[2] = {x1 + m, y1};
            polygon[3] = {x1 - m, y1};
            made = true;
        } else if (same_y && !same_x) {
            polygon[0] = {x0, y0 - m};
            polygon[1] = {x0, y0 + m};
            polygon[2] = {x1, y1 + m};
            polygon[3] = {x1, y1 - m};
            made = true;
        }
        if (made) {
            // The fifth point repeats the first, so the outline ends where it began without a
            // close segment.
            polygon[4] = polygon[0];
            for (MvtPoint& p : polygon) {
                ipMatrixTransformPoint(&p.x, &p.y, &state->ctm, p.x, p.y);
            }
            const std::int32_t status = ipPathAddPolygon(page, polygon, 5, 0);
            if (status != 0) {
                return status;
            }
            // ipPathAddPolygon has replaced the pending list, so the head must be read again. Code
            // 6 fills without stroking, and the fill takes the stroke colour so that the rectangle
            // looks like the line it replaces.
            path->segments = page->path.head;
            path->paintCode = 6;
            state->fill = state->stroke;
            fill_from_stroke = true;
        }
    }
    if (!noAppend) {
        const std::int32_t status = ipGStateAttachExtGStates(page, &path->vis);
        if (status != 0) {
            // The borrowed fill must not outlive this call on the error path either, or later
            // objects would be filled with the stroke colour.
            if (fill_from_stroke) {
                state->fill = saved_fill;
            }
            return status;
        }
        path->markedContent = ipParserMarkedContentOwner(page->parser, &path->markedLocked);
        if (path->markedLocked) {
            path->vis.editLocked = 1;
        }
    }
    path->fill = state->fill;
    path->stroke = state->stroke;
    // Family 0 means that no colour family is set. Family and count are then borrowed from the
    // other colour, while the components stay as they were copied; the state itself is not
    // changed.
    if (state->fill.family == 0) {
        path->fill.family = state->stroke.family;
        path->fill.count = state->stroke.count;
    }
    if (state->stroke.family == 0) {
        path->stroke.family = state->fill.family;
        path->stroke.count = state->fill.count;
    }
    if (fill_from_stroke) {
        state->fill = saved_fill;
    }
    path->lineJoin = state->lineJoin;
    path->lineCap = state->lineCap;
    path->lineStyle = float(state->lineStyle);
    path->miterLimit = state->miterLimit;
    // Must come before ComputeBounds, which widens stroked paths by this value. A state width of
    // 1500 is stored as 1000, in lineWidth as well.
    path->effectiveWidth = EffectiveWidth(state);
    path->lineWidth = path->effectiveWidth;
    if (state->dashArray || state->dashCount > 0) {
        path->dashArray = state->dashArray;
        path->dashValues = state->dashValues;
        path->dashCount = state->dashCount;
        path->dashPhase = state->dashPhase;
    }
    if (state->alphaKnown) {
        // Content input read the opacity and blend mode of the element's state.
        const bool filled = ipPathIsFilled(path) != 0;
        const bool stroked = ipPathIsStroked(path) != 0;
        // The object has one opacity for fill and stroke together. With fill 0.3 and stroke 0.8 a
        // path that has both gets 0.8; a path with neither takes the fill's value.
        path->vis.opacity = filled && stroked ? std::max(state->fillOpacity, state->strokeOpacity)
                            : stroked         ? state->strokeOpacity
                                              : state->fillOpacity;
        path->vis.opacityKnown = 1;
        path->vis.blendCode = state->blendCode;
    }
    ComputeBounds(path);
    path->ctm = state->ctm;
    const IPMatrix& ctm = state->ctm;
    // When all six CTM entries are near zero the object's matrix is zero too. Otherwise it is the
    // identity, since the points already lie in page space.
    const bool degenerate = std::fabs(ctm.a) < kSmall && std::fabs(ctm.b) < kSmall &&
                            std::fabs(ctm.c) < kSmall && std::fabs(ctm.d) < kSmall &&
                            std::fabs(ctm.e) < kSmall && std::fabs(ctm.f) < kSmall;
    if (degenerate) {
        path->matrix = IPMatrix{};
    } else {
        ipMatrixIdentity(&path->matrix);
    }

    // After an empty clip, the next path with code 10 becomes a clip with code 18, and the flag is
    // used up. Neither code counts as stroked in ipPathBounds, so the bounds computed above hold
    // for both.
    if (path->paintCode == 10 && page->emptyClip) {
        path->paintCode = 18;
        page->emptyClip = 0;
    }
    // Codes 18 to 23 are clips. They leave the pending path in place, so a paint call that follows
    // finds the same segments; the other branch clears it.
    if (path->paintCode >= 18 && path->paintCode <= 23) {
        const MvtRect& box = path->vis.bounds;
        // The box has shrunk to a point with equal x and y, such as (0, 0). The current clip is
        // left alone, nothing is appended and *out stays null.
        if ((path->paintCode == 18 || path->paintCode == 19) && box.top - box.bottom < kSmall &&
            box.right - box.left < kSmall && std::fabs(box.top - box.right) < kSmall) {
            page->emptyClip = 1;
            mvtTrace("ipfpath", 302, "ipPathPaint", "*** Empty Clip path!\n");
            if (noAppend) {
                std::free(path);
            }
            return mvtClearError();
        }
        // A line closed on itself encloses no area. The refusal is remembered on the page until a
        // later clip gets past this check.
        if (IsSingleLineClip(path->segments)) {
            page->singleLineClip = 1;
            mvtSetError("ipfpath", 308, MVT_ERR_CLIP_UNSUPPORTED, "single line clip");
            if (noAppend) {
                std::free(path);
            }
            return MVT_ERR_CLIP_UNSUPPORTED;
        }
        page->singleLineClip = 0;
        // The clip points at the object itself, so whoever removes the object has to reset it, as
        // ipPathRemoveClip does.
        state->clip = &path->vis;
        if (!noAppend) {
            ipPageAppendObject(page, &path->vis);
        }
    } else {
        ipPathClearPending(page);
        if (!noAppend) {
            ipPageAppendObject(page, &path->vis);
        }
    }
    if (ipGlobal()) {
        // An id set for reuse takes precedence and is reserved; otherwise the next free one is
        // drawn.
        if (page->reuseId != 0) {
            path->vis.objectId = page->reuseId;
            ipGlobalReserveObjectId(page->reuseId);
        } else {
            path->vis.objectId = ipGlobalNextObjectId();
        }
    }
    if (out) {
        *out = path;
    }
    return mvtClearError();
}

// Null stands both for an error and for an empty clip, because ipPathPaint fills in the object
// only at its end.
IPVisPath* ipPathPaintSimple(IPPage* page, std::uint16_t paintCode) {
    IPVisPath* path = nullptr;
    return ipPathPaint(page, 0, paintCode, &path) == 0 ? path : nullptr;
}

void ipPathBounds(MvtRect* box, const IPVisPath* path) {
    *box = MvtRect{0.0f, 0.0f, 0.0f, 0.0f};
    const IPPathSegment* s = path ? path->segments : nullptr;
    if (!s) {
        return;
    }
    // At least half a unit to each side, so a line of width 0 still gets a box with some extent.
    // Width 4 gives 2.
    const float h = std::max(path->effectiveWidth / 2.0f, 0.5f);
    // Goes by the stored code, whatever the outline switch says, and includes clip codes 20 and
    // 21. This is the same list as in ipPathIsStrokedMode1.
    const bool stroked = HasCode(path->paintCode, {1, 3, 15, 20, 21});
    // Starting from the first point keeps the origin out of the box, which would otherwise always
    // reach to (0, 0).
    if (ipPathSegCount(s) >= 2) {
        const float* f = ipPathSegFloats(s);
        *box = MvtRect{f[1], f[0], f[1], f[0]};
    }
    MvtPoint previous{0.0f, 0.0f};
    MvtPoint start{0.0f, 0.0f};
    bool has_previous = false;
    for (; s; s = s->next) {
        const std::uint8_t op = ipPathSegOp(s);
        const std::uint32_t n = ipPathSegCount(s);
        const float* f = ipPathSegFloats(s);
        switch (op) {
            case IPPATH_MOVE:
                if (n >= 2) {
                    AddPoint(box, f[0], f[1]);
                    previous = start = MvtPoint{f[0], f[1]};
                    has_previous = true;
                }
                if (!s->next) {
                    return;
                }
                break;
            case IPPATH_RECT:
                if (n >= 4) {
                    // The four floats are two opposite corners, not a corner with width and
                    // height.
                    AddPoint(box, f[0], f[1]);
                    AddPoint(box, f[2], f[3]);
                    if (stroked) {
                        rectGrow(box, h, h);
                    }
                }
                break;
            case IPPATH_CIRCLE:
                if (n >= 3) {
                    // The floats are centre x, centre y and radius, whose sign is ignored. For 10,
                    // 20, 5 the box is top 25, left 5, bottom 15, right 15.
                    const float r = std::fabs(f[2]);
                    *box = MvtRect{f[1] + r, f[0] - r, f[1] - r, f[0] + r};
                    if (stroked) {
                        rectGrow(box, h, h);
                    }
                }
                break;
            case IPPATH_LINE:
            case IPPATH_CURVE:
            case IPPATH_POINTS:
            case IPPATH_POINTS_2:
                // Control points of curves count like end points. A Bézier curve stays within the
                // hull of its points, so the box may be too large but not too small. An odd float
                // at the end is ignored.
                for (std::uint32_t i = 0; i + 1 < n; i += 2) {
                    const MvtPoint point{f[i], f[i + 1]};
                    AddPoint(box, point.x, point.y);
                    if (stroked && has_previous) {
                        AddStrokedSegment(box, previous, point, h);
                    }
                    previous = point;
                    has_previous = true;
                }
                break;
            case IPPATH_CLOSE:
                if (stroked && has_previous) {
                    // Closing draws one more edge back to the last move's point, and that point is
                    // then the current one.
                    AddStrokedSegment(box, previous, start, h);
                    previous = start;
                }
                break;
            default:
                break;
        }
    }
}

// Changes the floats in place, so every object that shares the list sees the turned points.
void ipPathRotatePoints(IPPathSegment* first, float degrees) {
    for (IPPathSegment* s = first; s; s = s->next) {
        const std::uint8_t op = ipPathSegOp(s);
        const std::uint32_t n = ipPathSegCount(s);
        float* f = ipPathSegFloats(s);
        std::uint32_t points = 0;
        switch (op) {
            case IPPATH_LINE:
            case IPPATH_CURVE:
            case IPPATH_POINTS:
            case IPPATH_POINTS_2:
                points = n / 2;
                break;
            case IPPATH_MOVE:
            case IPPATH_CIRCLE:
                // For a circle just the centre turns; the radius in the third float stays.
                points = n >= 2 ? 1 : 0;
                break;
            case IPPATH_RECT:
                points = n >= 4 ? 2 : 0;
                break;
            default:
                break;
        }
        for (std::uint32_t i = 0; i < points; ++i) {
            MvtPoint p{f[2 * i], f[2 * i + 1]};
            pointRotate(&p, degrees, 0.0f, 0.0f);
            f[2 * i] = p.x;
            f[2 * i + 1] = p.y;
        }
        if ((op == IPPATH_MOVE || op == IPPATH_CIRCLE) && !s->next) {
            return;
        }
    }
}

void ipPathColours(const IPVisPath* path, IPColour* fill, IPColour* stroke, std::int32_t keep) {
    if (!path) {
        return;
    }
    // Under the outline switch both colours become one fixed pale blue, unless the caller asks to
    // keep them or the path has been changed. With a null path the outputs are not written.
    if (keep || !ipGlobalSwitch(IP_SWITCH_OUTLINE) || path->pathChanged) {
        *fill = path->fill;
        *stroke = path->stroke;
        return;
    }
    for (IPColour* colour : {fill, stroke}) {
        ipColourReset(colour);
        colour->family = IP_COLOUR_RGB;
        colour->count = 3;
        colour->components[0] = 0.7f;
        colour->components[1] = 0.7f;
        colour->components[2] = 0.95f;
    }
}

std::uint16_t ipPathPaintCode(const IPVisPath* path) {
    if (!path) {
        return 0;
    }
    // Only codes that draw something become 15; code 10, for example, is passed on as it is.
    if (ipGlobalSwitch(IP_SWITCH_OUTLINE) &&
        HasCode(path->paintCode, {1, 3, 5, 6, 15, 17, 18, 19, 20, 21, 22, 23})) {
        return 15;
    }
    return path->paintCode;
}

std::int32_t ipPathSingleLine(const IPVisPath* path, MvtPoint* start, MvtPoint* end) {
    const IPPathSegment* s = path ? path->segments : nullptr;
    // Both conditions are required, a move first and a line second. On 0 the two outputs are left
    // untouched.
    if (SegmentCount(s) != 2 || ipPathSegOp(s) != IPPATH_MOVE ||
        ipPathSegOp(s->next) != IPPATH_LINE || ipPathSegCount(s) < 2 ||
        ipPathSegCount(s->next) < 2) {
        return 0;
    }
    const float* a = ipPathSegFloats(s);
    const float* b = ipPathSegFloats(s->next);
    *start = MvtPoint{a[0], a[1]};
    *end = MvtPoint{b[0], b[1]};
    return 1;
}

std::int32_t ipPathIsStroked(const IPVisPath* path) {
    if (!path) {
        return 0;
    }
    // With the switch on, each drawn code counts as stroked and ipPathIsFilled gives 0, which
    // agrees with the code 15 from ipPathPaintCode. The code lists should stay equal.
    if (ipGlobalSwitch(IP_SWITCH_OUTLINE)) {
        return HasCode(path->paintCode, {1, 3, 5, 6, 15, 17, 18, 19, 20, 21, 22, 23}) ? 1 : 0;
    }
    return HasCode(path->paintCode, {1, 3, 15}) ? 1 : 0;
}

std::int32_t ipPathIsFilled(const IPVisPath* path) {
    if (!path || ipGlobalSwitch(IP_SWITCH_OUTLINE)) {
        return 0;
    }
    // Codes 20 to 23 both clip and fill, whereas 18 and 19 only clip.
    return HasCode(path->paintCode, {1, 3, 5, 6, 20, 21, 22, 23}) ? 1 : 0;
}

std::int32_t ipPathIsStrokedMode1(const IPVisPath* path) {
    return path && HasCode(path->paintCode, {1, 3, 15, 20, 21}) ? 1 : 0;
}

std::int32_t ipPathIsDrawn(const IPVisPath* path) {
    return path && HasCode(path->paintCode, {1, 3, 5, 6, 15, 17, 18, 19, 20, 21, 22, 23}) ? 1 : 0;
}

void ipPathRemoveClip(IPPage* page, IPVisPath* path) {
    if (!path) {
        return;
    }
    IPVis* o = &path->vis;
    IPVis* previous = o->previous;
    IPVis* next = o->next;
    // The first child of a group has the group itself as its previous object, so previous can be
    // either a sibling or the holder. The check on firstChild tells the two apart.
    IPVisGroup* holder = previous && previous->kind == IPVIS_GROUP
                             ? reinterpret_cast<IPVisGroup*>(previous)
                             : nullptr;
    if (holder && holder->firstChild == o) {
        holder->firstChild = next;
        if (next) {
            ipVisCopyStreams(previous, next);
        }
    } else if (previous) {
        previous->next = next;
        if (next) {
            next->parent = previous->parent;
        }
    } else if (page && page->root.firstChild == o) {
        page->root.firstChild = next;
    }
    if (next) {
        next->previous = previous;
    }
    ipGlobalNextInsertCount();
    // For a first child the tail moves back to the group that held it.
    if (page && page->tail == o) {
        page->tail = previous;
    }
    if (page && page->gstate.clip == o) {
        page->gstate.clip = nullptr;
    }
    // Comes last, when the neighbours, the page's tail and the current clip no longer refer to the
    // object.
    ipVisDetach(o);
}

IPString* ipTextGlyphs(IPVis* o) {
    return o && o->kind == IPVIS_TEXT ? reinterpret_cast<IPVisText*>(o)->glyphs : nullptr;
}

void ipPageCopyCurrentText(IPPage* page) {
    IPVis* last = page ? LastSibling(page->tail) : nullptr;
    if (!last || last->kind != IPVIS_TEXT) {
        return;
    }
    auto* text = reinterpret_cast<IPVisText*>(last);
    // If the copy fails, the text keeps its present string.
    if (IPString* copy = ipstringDup(text->glyphs, page->chain)) {
        text->glyphs = copy;
    }
}

void ipGStateTextMatrix(IPGState* state) {
    if (!state) {
        return;
    }
    // Scaling is in percent: size 12 at 50 gives 6 across and 12 upwards. The rise is the vertical
    // shift.
    const IPMatrix text_space{state->horizontalScaling * state->fontSize / 100.0f,
                              0.0f,
                              0.0f,
                              state->fontSize,
                              0.0f,
                              state->textRise};
    IPMatrix m;
    ipMatrixMultiply(&m, &text_space, &state->textLineMatrix);
    // ipTextIntake copies this product into each run, so it must be computed again after a change
    // of size, scaling, rise, line matrix or CTM.
    ipMatrixMultiply(&state->textToPage, &m, &state->ctm);
}

}  // namespace qel
