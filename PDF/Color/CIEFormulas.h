// What the CIE-based spaces share: the fixed XYZ-to-display-RGB matrix with its white
// normalisation and square-root output curve, and the readers of their dictionary entries.
#pragma once

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Color {

// A white point with the normalisation that maps it to RGB (1, 1, 1) before the output curve.
struct WhitePoint {
    double xyz[3];
    double norm[3];
};

// Display RGB of an XYZ colour: each row of the fixed matrix times XYZ, times the white
// normalisation, through the square root clamped to 0..1.
void XYZToRGB(const WhitePoint& white, const double* xyz, double* rgb);

// The readers look in element 1 of the colour-space array. WhitePoint is required (the object
// model's "does not contain required key" error); the others return whether the key was there
// and otherwise store their defaults.
WhitePoint ReadWhitePoint(const SDF::Obj& space);
bool ReadBlackPoint(const SDF::Obj& space, double* black);
bool ReadGamma(const SDF::Obj& space, double& gamma);
bool ReadGamma3(const SDF::Obj& space, double* gamma);
bool ReadMatrix(const SDF::Obj& space, double* matrix);
bool ReadLabRange(const SDF::Obj& space, double* range);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
