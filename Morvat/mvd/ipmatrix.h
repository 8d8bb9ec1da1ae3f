// The matrices of the engine's PDF layer, in single precision, with points as row vectors
// (x' = a x + c y + e, y' = b x + d y + f), and the operations on matrices, quadrilaterals and
// rectangles that text lines, images, paths and content input use.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"

namespace qel {

struct IPMatrix {
    float a;
    float b;
    float c;
    float d;
    float e;
    float f;
};

void ipMatrixIdentity(IPMatrix* m);
// The turn by 90 degrees counter-clockwise times `turns` (0 to 3); any other value gives the
// identity.
void ipMatrixQuarterTurn(IPMatrix* m, std::int32_t turns);
// m followed by n; out may be m or n.
void ipMatrixMultiply(IPMatrix* out, const IPMatrix* m, const IPMatrix* n);
void ipMatrixTransformPoint(float* outX, float* outY, const IPMatrix* m, float x, float y);
void ipQuadTransform(MvtQuad* out, const IPMatrix* m, const MvtQuad* q);
// The smallest rectangle that holds the four corners.
void ipQuadBounds(MvtRect* out, const MvtQuad* q);
// The inverse into out, computed in double precision. Gives 0, or 19 after raising
// "non-invertible matrix" for a determinant below 3e-8 in magnitude (out untouched), or the
// allocator's code.
std::int32_t calcInverseMatrix(IPMatrix* out, const IPMatrix* m);
// The lengths of (a, b) and (c, d).
void ipMatrixScale(float* sx, float* sy, const IPMatrix* m);
// The scales, negative when a component of that column is negative.
void ipMatrixSignedScale(float* sx, float* sy, const IPMatrix* m);
// atan2(b, a) in radians; 0 when a and b are both 0.
float ipMatrixAngle(const IPMatrix* m);
// The rotation by the angle in radians about the centre.
void ipMatrixRotationAbout(IPMatrix* out, float radians, const MvtPoint* centre);
// Every corner turned about the centre by the angle in degrees; nothing below 0.0005 degrees.
void ipQuadRotate(MvtQuad* q, float degrees, float cx, float cy);
void ipPointRotate(MvtPoint* p, float degrees, float cx, float cy);
// Whether the matrix skews: 0 when b and c are both below 0.0005; otherwise, with the rotation
// taken out, whether the angle of (c, d) from the y axis exceeds one radian.
std::int32_t ipMatrixIsFlipped(const IPMatrix* m);
void ipQuadClear(MvtQuad* q);
void ipRectClear(MvtRect* r);
float ipRectHeight(const MvtRect* r);

}  // namespace qel
