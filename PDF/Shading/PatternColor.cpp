/*
 * Reads a pattern dictionary as either a tiling or a shading pattern. The constructor settles the
 * type once and builds the Shading of a shading pattern. The tiling accessors check that type and
 * then read the dictionary at each call, so using one on a shading pattern throws, as GetShading
 * does on a tiling. GetMatrix works for both kinds.
 */
#include "PDF/Shading/PatternColor.h"

#include <cmath>

#include "Common/Exception.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/PatternColor";

double Required(const SDF::Obj& pattern, const char* key) {
    return pattern.Get(SDF::Name(key)).Value()->GetNumber();
}

}  // namespace

PatternColor::PatternColor(SDF::Obj* pattern, void* associated)
    : m_pattern(pattern), m_associated(associated) {
    if (pattern == nullptr) {
        return;
    }
    const SDF::Obj* const type = pattern->FindObj(SDF::Name("PatternType"));
    if (type != nullptr && type->GetNumber() == 1) {
        // A missing PaintType gives a coloured tiling.
        const SDF::Obj* const paint = pattern->FindObj(SDF::Name("PaintType"));
        m_type = paint != nullptr && paint->GetNumber() == 2 ? e_uncolored_tiling_pattern
                                                             : e_colored_tiling_pattern;
        return;
    }
    // A missing PatternType, or one other than 1, is taken as a shading.
    m_type = e_shading;
    m_shading = Shading(pattern->Get(SDF::Name("Shading")).Value());
}

Matrix2D PatternColor::GetMatrix() const {
    const SDF::Obj* const matrix =
        m_pattern != nullptr ? m_pattern->FindObj(SDF::Name("Matrix")) : nullptr;
    // Without a pattern or a Matrix entry the default matrix is given, so callers need no test of
    // their own.
    if (matrix == nullptr) {
        return Matrix2D();
    }
    double m[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        m[i] = matrix->GetAt(i)->GetNumber();
    }
    return Matrix2D(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The reference is to a member and lasts as long as this PatternColor.
const Shading& PatternColor::GetShading() const {
    if (m_type != e_shading) {
        throw Common::FormatException("m_type == e_shading", 52, kFile, "GetShading",
                                      "GetShading() can't be applied to this type of pattern.");
    }
    return m_shading;
}

// The operation names the caller twice, as the place of the error and in its text.
void PatternColor::CheckTiling(std::int32_t line, const char* operation) const {
    if (m_type != e_colored_tiling_pattern && m_type != e_uncolored_tiling_pattern) {
        throw Common::FormatException(
            "m_type == e_colored_tiling_pattern || m_type == e_uncolored_tiling_pattern", line,
            kFile, operation, "%s() can't be applied to this type of pattern.", operation);
    }
}

std::int32_t PatternColor::GetTilingType() const {
    CheckTiling(69, "GetTilingType");
    return std::trunc(Required(*m_pattern, "TilingType")) == 3 ? 2 : 0;
}

void PatternColor::GetBBox(double& x1, double& y1, double& x2, double& y2) const {
    CheckTiling(74, "GetBBox");
    const SDF::Obj* const box = m_pattern->Get(SDF::Name("BBox")).Value();
    // The corners keep the order of the array, so x1 may exceed x2.
    x1 = box->GetAt(0)->GetNumber();
    y1 = box->GetAt(1)->GetNumber();
    x2 = box->GetAt(2)->GetNumber();
    y2 = box->GetAt(3)->GetNumber();
}

double PatternColor::GetXStep() const {
    CheckTiling(83, "GetXStep");
    // The stored sign is kept, so a negative step reaches the caller as such; GetYStep does the
    // same.
    return Required(*m_pattern, "XStep");
}

double PatternColor::GetYStep() const {
    CheckTiling(88, "GetYStep");
    return Required(*m_pattern, "YStep");
}

}  // namespace PDF
}  // namespace qel
