/*
 * Converts between RGB and CMYK by plain arithmetic, without shared state. DeviceRGB and
 * DeviceCMYK fall back on it when colour management offers no transform.
 */
#include "PDF/Color/DeviceFormulas.h"

#include <algorithm>

namespace qel {
namespace PDF {
namespace Color {
namespace {

double Clamp01(double x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// The RGB value of the CMYK corner (C << 3) | (M << 2) | (Y << 1) | K.
constexpr double kCorners[16][3] = {
    {1, 1, 1},
    {0.1373, 0.1216, 0.1255},
    {1, 0.949, 0},
    {0.1098, 0.102, 0},
    {0.9255, 0, 0.549},
    {0.1412, 0, 0},
    {0.9294, 0.1098, 0.1412},
    {0.1333, 0, 0},
    {0, 0.6784, 0.9373},
    {0, 0.0588, 0.1412},
    {0, 0.651, 0.3137},
    {0, 0.0745, 0},
    {0.1804, 0.1922, 0.5725},
    {0, 0, 0.0078},
    {0.2118, 0.2119, 0.2235},
    {0, 0, 0},
};

}  // namespace

void RGBToCMYKFormula(const double* rgb, double* cmyk) {
    const double c = Clamp01(1 - rgb[0]);
    const double m = Clamp01(1 - rgb[1]);
    const double y = Clamp01(1 - rgb[2]);
    // RGB (0.2, 0.5, 0.4) gives c, m, y = 0.8, 0.5, 0.6, so k is 0.5 and the result (0.3, 0, 0.1,
    // 0.5).
    const double k = std::min({c, m, y});
    cmyk[0] = c - k;
    cmyk[1] = m - k;
    cmyk[2] = y - k;
    cmyk[3] = k;
}

void CMYKToRGBBlend(const double* cmyk, double* rgb) {
    const double v[4] = {cmyk[0], cmyk[1], cmyk[2], cmyk[3]};
    double sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        double weight = 1;
        for (int i = 0; i < 4; ++i) {
            // Bit 3 of the corner stands for C and bit 0 for K. With C = 0.5 and no other ink,
            // corners 0 and 8 weigh 0.5 each and the rest 0, so green becomes (1 + 0.6784) / 2 =
            // 0.8392.
            weight *= (corner >> (3 - i)) & 1 ? v[i] : 1 - v[i];
        }
        for (int j = 0; j < 3; ++j) {
            sum[j] += weight * kCorners[corner][j];
        }
    }
    for (int j = 0; j < 3; ++j) {
        rgb[j] = Clamp01(sum[j]);
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
