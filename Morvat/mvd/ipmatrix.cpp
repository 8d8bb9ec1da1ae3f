/*
 * Does the matrix, quadrilateral and rectangle arithmetic of the PDF layer. The functions keep no
 * state between calls and mostly build on each other: quads go through the point transform and
 * signed scales through the plain ones, while bounds and rotations in degrees are handed to the
 * shared geometry functions. Only the inversion can fail, and it reports that through the error
 * state as well as its result.
 */
#include "Morvat/mvd/ipmatrix.h"

#include <cmath>
#include <cstdlib>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

// Serves as a length for matrix components and as an angle in radians in ipMatrixIsFlipped.
constexpr float kSmall = 0.0005f;

}  // namespace

void ipMatrixIdentity(IPMatrix* m) {
    *m = IPMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

void ipMatrixQuarterTurn(IPMatrix* m, std::int32_t turns) {
    switch (turns) {
        case 1:
            *m = IPMatrix{0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};
            break;
        case 2:
            *m = IPMatrix{-1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
            break;
        case 3:
            *m = IPMatrix{0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
            break;
        default:
            ipMatrixIdentity(m);
            break;
    }
}

// The order matters. Scaling by 2 and then moving by 10 in x gives e = 10; moving first and then
// scaling gives e = 10 * 2 = 20.
void ipMatrixMultiply(IPMatrix* out, const IPMatrix* m, const IPMatrix* n) {
    const IPMatrix r{m->a * n->a + m->b * n->c,        m->a * n->b + m->b * n->d,
                     m->c * n->a + m->d * n->c,        m->c * n->b + m->d * n->d,
                     m->e * n->a + m->f * n->c + n->e, m->e * n->b + m->f * n->d + n->f};
    *out = r;
}

void ipMatrixTransformPoint(float* outX, float* outY, const IPMatrix* m, float x, float y) {
    const float tx = m->a * x + m->c * y + m->e;
    const float ty = m->b * x + m->d * y + m->f;
    *outX = tx;
    *outY = ty;
}

// The corners are gathered in a local quad first, so out may be the same quad as q.
void ipQuadTransform(MvtQuad* out, const IPMatrix* m, const MvtQuad* q) {
    MvtQuad r;
    for (std::int32_t i = 0; i < 4; ++i) {
        ipMatrixTransformPoint(&r.p[i].x, &r.p[i].y, m, q->p[i].x, q->p[i].y);
    }
    *out = r;
}

void ipQuadBounds(MvtRect* out, const MvtQuad* q) {
    quadBounds(out, q);
}

// For 2 0 0 4 10 20 the determinant is 8 and the inverse is 0.5 0 0 0.25 -5 -5, which takes (10,
// 20) back to the origin.
std::int32_t calcInverseMatrix(IPMatrix* out, const IPMatrix* m) {
    // The work record of the inversion: the widened matrix and its inverse.
    struct Work {
        double in[6];
        double out[6];
    };
    auto* work = static_cast<Work*>(mvtMalloc(sizeof(Work), "calcInverseMatrix"));
    if (!work) {
        return mvtGetError();
    }
    const double a = m->a;
    const double b = m->b;
    const double c = m->c;
    const double d = m->d;
    const double e = m->e;
    const double f = m->f;
    const double det = a * d - b * c;
    // The limit is absolute, not relative to the scale: a uniform scale of 0.0001 has the
    // determinant 1e-8 and is refused, although it is not singular.
    if (std::fabs(det) < 3e-8) {
        std::free(work);
        mvtSetError("ipmatrix", 212, MVT_ERR_RANGE, "non-invertible matrix");
        return MVT_ERR_RANGE;
    }
    work->out[0] = d / det;
    work->out[1] = -b / det;
    work->out[2] = -c / det;
    work->out[3] = a / det;
    work->out[4] = (c * f - d * e) / det;
    work->out[5] = (b * e - a * f) / det;
    *out = IPMatrix{float(work->out[0]), float(work->out[1]), float(work->out[2]),
                    float(work->out[3]), float(work->out[4]), float(work->out[5])};
    std::free(work);
    return 0;
}

void ipMatrixScale(float* sx, float* sy, const IPMatrix* m) {
    *sx = std::hypot(m->a, m->b);
    *sy = std::hypot(m->c, m->d);
}

// The signs follow the components and do not tell a mirror from a turn: the quarter turn 0 1 -1 0
// gives 1 and -1.
void ipMatrixSignedScale(float* sx, float* sy, const IPMatrix* m) {
    ipMatrixScale(sx, sy, m);
    if (m->a < 0.0f || m->b < 0.0f) {
        *sx = -*sx;
    }
    if (m->c < 0.0f || m->d < 0.0f) {
        *sy = -*sy;
    }
}

float ipMatrixAngle(const IPMatrix* m) {
    if (m->a == 0.0f && m->b == 0.0f) {
        return 0.0f;
    }
    return std::atan2(m->b, m->a);
}

// The translation is chosen so that the centre maps to itself. A quarter turn about (10, 0) has e
// = 10 and f = -10, and sends (10, 0) to (10, 0).
void ipMatrixRotationAbout(IPMatrix* out, float radians, const MvtPoint* centre) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *out = IPMatrix{c,
                    s,
                    -s,
                    c,
                    centre->x - c * centre->x + s * centre->y,
                    centre->y - s * centre->x - c * centre->y};
}

void ipQuadRotate(MvtQuad* q, float degrees, float cx, float cy) {
    quadRotate(q, degrees, cx, cy);
}

void ipPointRotate(MvtPoint* p, float degrees, float cx, float cy) {
    pointRotate(p, degrees, cx, cy);
}

std::int32_t ipMatrixIsFlipped(const IPMatrix* m) {
    if (std::fabs(m->b) < kSmall && std::fabs(m->c) < kSmall) {
        return 0;
    }
    // Turning (c, d) back by the angle of (a, b) leaves only the skew between the axes. A pure
    // rotation brings it to about (0, 1), whose angle from the y axis is 0.
    float c = m->c;
    float d = m->d;
    if (m->a != 0.0f || m->b != 0.0f) {
        const float angle = std::atan2(m->b, m->a);
        if (std::fabs(angle) >= kSmall) {
            const float cs = std::cos(-angle);
            const float sn = std::sin(-angle);
            const float tc = c * cs - d * sn;
            const float td = c * sn + d * cs;
            c = tc;
            d = td;
        }
    }
    // The comparison is signed. With a = 1 and b = 0, the pair (2, 1) has the angle 1.107 and
    // gives 1, while (-2, 1) has -1.107 and gives 0.
    return std::atan2(c, d) > 1.0f ? 1 : 0;
}

void ipQuadClear(MvtQuad* q) {
    *q = MvtQuad{};
}

void ipRectClear(MvtRect* r) {
    rectClear(r);
}

float ipRectHeight(const MvtRect* r) {
    return r->top - r->bottom;
}

}  // namespace qel
