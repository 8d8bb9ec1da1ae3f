/*
 * Classifies a pattern once, at construction, and answers later queries from its dictionary. The
 * shading handle is built at that time and kept, while the matrix, box and steps are looked up
 * anew on each call. The tiling getters pass through CheckTiling before they touch the pattern,
 * and GetShading makes its own check of the type.
 */
#include "PDF/Content/PatternColor.h"

#include "Common/Exception.h"
#include "PDF/Content/BBoxReaders.h"
#include "PDF/Content/ObjMatrix.h"
#include "PDF/Content/PatternKind.h"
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

PatternColor::PatternColor(SDF::Obj* pattern, std::int32_t id) : mp_pattern(pattern), m_id(id) {
    if (pattern == nullptr) {
        return;
    }
    // The cast relies on PatternKind and Type giving the same numbers to the same kinds, 0 to 3; a
    // change to one enum must be made in the other.
    m_type = static_cast<Type>(GetPatternKind(pattern));
    if (m_type == e_shading) {
        m_shading = Shading(pattern->FindObj(SDF::Name("Shading")));
    }
}

Matrix2D PatternColor::GetMatrix() const {
    ObjMatrix matrix;
    if (SDF::ObjIsDict(mp_pattern) || SDF::ObjIsStream(mp_pattern)) {
        matrix.Init(mp_pattern->FindObj(SDF::Name("Matrix")));
    }
    // Returned by value as a Matrix2D, so the link to the source array is dropped.
    return matrix;
}

Shading PatternColor::GetShading() const {
    if (m_type != e_shading) {
        throw Common::FormatException("m_type == e_shading", 57, kFile, "GetShading",
                                      "GetShading() can't be applied to this type of pattern.");
    }
    return m_shading;
}

void PatternColor::CheckTiling(std::int32_t line, const char* operation) const {
    // A null pattern keeps the type e_null and is refused here, which is why the callers may
    // dereference mp_pattern afterwards.
    if (m_type != e_colored_tiling_pattern && m_type != e_uncolored_tiling_pattern) {
        throw Common::FormatException(
            "m_type == e_colored_tiling_pattern || m_type == e_uncolored_tiling_pattern", line,
            kFile, operation, "%s() can't be applied to this type of pattern.", operation);
    }
}

std::int32_t PatternColor::GetTilingType() const {
    CheckTiling(66, "GetTilingType");
    // The integer part is 3 for exactly these; no truncation of a number beyond the integers.
    const double type = Required(*mp_pattern, "TilingType");
    return type >= 3 && type < 4 ? 2 : 0;
}

Rect PatternColor::GetBBox() const {
    CheckTiling(66, "GetBBox");
    return GetPatternBBox(mp_pattern);
}

double PatternColor::GetXStep() const {
    CheckTiling(80, "GetXStep");
    return Required(*mp_pattern, "XStep");
}

double PatternColor::GetYStep() const {
    CheckTiling(87, "GetYStep");
    return Required(*mp_pattern, "YStep");
}

}  // namespace PDF
}  // namespace qel
