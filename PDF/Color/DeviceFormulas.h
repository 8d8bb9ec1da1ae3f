// The fixed conversions between device colours that apply without colour management.
#pragma once

namespace qel {
namespace PDF {
namespace Color {

// CMYK of an RGB colour: c, m, y = 1 − R, G, B clamped to 0..1, K the least of them, and C, M,
// Y what is left over K. `cmyk` may be `rgb`.
void RGBToCMYKFormula(const double* rgb, double* cmyk);
// RGB of a CMYK colour: the quadrilinear blend of the RGB values of the 16 corners of the CMYK
// cube (inputs unclamped), each channel clamped to 0..1. `rgb` may be `cmyk`.
void CMYKToRGBBlend(const double* cmyk, double* rgb);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
