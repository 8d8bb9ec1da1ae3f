#include "Morvat/global/geometry.h"

#include <algorithm>
#include <cmath>

namespace qel {
namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 1.7453292519943295e-2;

bool IsZeroQuad(const MvtQuad* q) {
    for (const MvtPoint& p : q->p) {
        if (p.x != 0.0f || p.y != 0.0f) {
            return false;
        }
    }
    return true;
}

// The axis-aligned box around both quadrilaterals, as a quadrilateral.
void BoxAround(MvtQuad* dest, const MvtQuad* a, const MvtQuad* b) {
    MvtRect ra;
    MvtRect rb;
    quadBounds(&ra, a);
    quadBounds(&rb, b);
    MvtRect both;
    rectUnion(&both, &ra, &rb);
    quadFromRect(dest, &both);
}

MvtPoint RotatePoint(MvtPoint p, const MvtPageGeometry* page) {
    switch (page->rotation) {
        case 1:
            return {p.y, page->width - p.x};
        case 2:
            return {page->width - p.x, page->height - p.y};
        case 3:
            return {page->height - p.y, p.x};
        default:
            return p;
    }
}

}  // namespace

void rectClear(MvtRect* r) {
    *r = MvtRect{0.0f, 0.0f, 0.0f, 0.0f};
}

void rectGrow(MvtRect* r, float dx, float dy) {
    r->left -= dx;
    r->right += dx;
    r->top += dy;
    r->bottom -= dy;
}

void rectAddPoint(const MvtPoint* point, MvtRect* r) {
    if (point->x > r->right) {
        r->right = point->x;
    } else if (point->x < r->left) {
        r->left = point->x;
    }
    if (point->y > r->top) {
        r->top = point->y;
    } else if (point->y < r->bottom) {
        r->bottom = point->y;
    }
}

void rectUnion(MvtRect* dest, const MvtRect* a, const MvtRect* b) {
    const MvtRect result{std::max(a->top, b->top), std::min(a->left, b->left),
                         std::min(a->bottom, b->bottom), std::max(a->right, b->right)};
    *dest = result;
}

void rectUnionChecked(MvtRect* dest, const MvtRect* a, const MvtRect* b) {
    const auto degenerate = [](const MvtRect* r) {
        return r->top == r->bottom && r->left == r->right;
    };
    if (degenerate(b)) {
        if (!degenerate(a)) {
            *dest = *a;
        }
        return;
    }
    if (degenerate(a)) {
        *dest = *b;
        return;
    }
    rectUnion(dest, a, b);
}

void quadFromRect(MvtQuad* q, const MvtRect* r) {
    const MvtRect box = *r;
    q->p[0] = {box.left, box.bottom};
    q->p[1] = {box.left, box.top};
    q->p[2] = {box.right, box.top};
    q->p[3] = {box.right, box.bottom};
}

void quadBounds(MvtRect* r, const MvtQuad* q) {
    MvtRect box{q->p[0].y, q->p[0].x, q->p[0].y, q->p[0].x};
    for (const MvtPoint& p : q->p) {
        box.top = std::max(box.top, p.y);
        box.bottom = std::min(box.bottom, p.y);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
    }
    *r = box;
}

float quadAngle(const MvtQuad* q) {
    if (!q) {
        return 0.0f;
    }
    double dy = double(q->p[3].y) - q->p[0].y;
    const double dx = double(q->p[3].x) - q->p[0].x;
    if (std::fabs(dy) < 1e-2) {
        dy = 0.0;
    }
    if (dy != 0.0 || dx != 0.0) {
        double angle = radToDeg(std::atan2(dy, dx));
        if (angle < -179.0) {
            angle += 360.0;
        }
        return float(angle);
    }
    return float(
        90.0 + radToDeg(std::atan2(double(q->p[0].y) - q->p[1].y, double(q->p[0].x) - q->p[1].x)));
}

float pointAngle(const MvtPoint* p, const MvtPoint* q) {
    return float(std::atan2(double(q->y) - p->y, double(q->x) - p->x));
}

double radToDeg(double x) {
    return x * kRadToDeg;
}

double degToRad(double x) {
    return x * kDegToRad;
}

void pointRotate(MvtPoint* p, float degrees, float cx, float cy) {
    const double t = degToRad(degrees);
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double dx = double(p->x) - cx;
    const double dy = double(p->y) - cy;
    p->x = float(cx + c * dx - s * dy);
    p->y = float(cy + s * dx + c * dy);
}

void quadRotate(MvtQuad* q, float degrees, float cx, float cy) {
    if (std::fabs(degrees) < 0.0005f) {
        return;
    }
    for (MvtPoint& p : q->p) {
        pointRotate(&p, degrees, cx, cy);
    }
}

void quadRotatePage(const MvtPageGeometry* page, MvtQuad* q) {
    if (!page) {
        return;
    }
    for (MvtPoint& p : q->p) {
        p = RotatePoint(p, page);
    }
}

void rectToPage(const MvtPageGeometry* page, MvtRect* r) {
    if (!page) {
        return;
    }
    MvtPoint a = RotatePoint({r->left, r->top}, page);
    MvtPoint b = RotatePoint({r->right, r->bottom}, page);
    if (page->coordinates == &flipCoordinates) {
        a.x = page->width - a.x;
        b.x = page->width - b.x;
    }
    *r = MvtRect{std::max(a.y, b.y), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x)};
}

void flipCoordinates(const MvtPageGeometry* page, MvtPoint* points) {
    if (page->underlying) {
        page->underlying(page, points);
    }
    for (std::int32_t i = 0; i < 4; ++i) {
        points[i].x = page->width - points[i].x;
    }
}

std::int32_t quadUnion(MvtQuad* dest, const MvtQuad* a, const MvtQuad* b) {
    if (IsZeroQuad(a)) {
        *dest = *b;
        return 1;
    }
    if (IsZeroQuad(b)) {
        *dest = *a;
        return 1;
    }
    const float angle_a = quadAngle(a);
    const float angle_b = quadAngle(b);
    if (std::fabs(angle_a) < 5e-4f && std::fabs(angle_b) < 5e-4f) {
        BoxAround(dest, a, b);
        return 1;
    }
    if (std::fabs(angle_a - angle_b) < 1.0f) {
        MvtQuad ta = *a;
        MvtQuad tb = *b;
        quadRotate(&ta, -angle_a, 0.0f, 0.0f);
        quadRotate(&tb, -angle_b, 0.0f, 0.0f);
        BoxAround(dest, &ta, &tb);
        quadRotate(dest, angle_a, 0.0f, 0.0f);
        return 1;
    }
    BoxAround(dest, a, b);
    return 0;
}

void quadUnionInto(MvtQuad* dest, const MvtQuad* a, const MvtQuad* b) {
    quadUnion(dest, a, b);
}

}  // namespace qel
