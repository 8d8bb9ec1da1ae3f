#include "PDF/Color/CIEFormulas.h"

#include <algorithm>
#include <cmath>

#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

constexpr double kXYZToRGB[3][3] = {
    {3.240449, -1.537136, -0.498531},
    {-0.969265, 1.876011, 0.041556},
    {0.055643, -0.204026, 1.057229},
};

double Row(int i, const double* xyz) {
    return kXYZToRGB[i][0] * xyz[0] + kXYZToRGB[i][1] * xyz[1] + kXYZToRGB[i][2] * xyz[2];
}

double OutputCurve(double x) {
    return std::sqrt(std::min(1.0, std::max(0.0, x)));
}

// Reads `count` numbers of the entry into `values`; false, leaving them, when it is missing.
bool ReadNumbers(const SDF::Obj& space, const char* key, int count, double* values) {
    const SDF::Obj* const entry = space.GetAt(1)->FindObj(SDF::Name(key));
    if (entry == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = entry->GetAt(static_cast<std::uint32_t>(i))->GetNumber();
    }
    return true;
}

}  // namespace

void XYZToRGB(const WhitePoint& white, const double* xyz, double* rgb) {
    for (int i = 0; i < 3; ++i) {
        rgb[i] = OutputCurve(Row(i, xyz) * white.norm[i]);
    }
}

WhitePoint ReadWhitePoint(const SDF::Obj& space) {
    const SDF::Obj* const entry = space.GetAt(1)->Get(SDF::Name("WhitePoint")).Value();
    WhitePoint white{};
    for (std::uint32_t i = 0; i < 3; ++i) {
        white.xyz[i] = entry->GetAt(i)->GetNumber();
    }
    for (int i = 0; i < 3; ++i) {
        white.norm[i] = 1 / Row(i, white.xyz);
    }
    return white;
}

bool ReadBlackPoint(const SDF::Obj& space, double* black) {
    std::fill(black, black + 3, 0.0);
    return ReadNumbers(space, "BlackPoint", 3, black);
}

bool ReadGamma(const SDF::Obj& space, double& gamma) {
    gamma = 1;
    const SDF::Obj* const entry = space.GetAt(1)->FindObj(SDF::Name("Gamma"));
    if (entry == nullptr) {
        return false;
    }
    gamma = entry->GetNumber();
    return true;
}

bool ReadGamma3(const SDF::Obj& space, double* gamma) {
    std::fill(gamma, gamma + 3, 1.0);
    return ReadNumbers(space, "Gamma", 3, gamma);
}

bool ReadMatrix(const SDF::Obj& space, double* matrix) {
    static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(kIdentity, kIdentity + 9, matrix);
    return ReadNumbers(space, "Matrix", 9, matrix);
}

bool ReadLabRange(const SDF::Obj& space, double* range) {
    static constexpr double kDefault[4] = {-100, 100, -100, 100};
    std::copy(kDefault, kDefault + 4, range);
    return ReadNumbers(space, "Range", 4, range);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
