#include "PDF/Content/PatternKind.h"

#include <cmath>

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The entry's value cut toward zero when it is a number, else 0 (no kind has the number 0).
double NumberOf(const SDF::Obj* pattern, const char* key) {
    const SDF::Obj* value = pattern->FindObj(SDF::Name(key));
    return SDF::ObjIsNumber(value) ? std::trunc(value->GetNumber()) : 0;
}

}  // namespace

PatternKind GetPatternKind(const SDF::Obj* pattern) {
    if (!SDF::ObjIsDict(pattern) && !SDF::ObjIsStream(pattern)) {
        return e_unknown_pattern;
    }
    const double pattern_type = NumberOf(pattern, "PatternType");
    if (pattern_type == 2) {
        return e_shading_pattern;
    }
    if (pattern_type != 1) {
        return e_unknown_pattern;
    }
    const double paint_type = NumberOf(pattern, "PaintType");
    if (paint_type == 1) {
        return e_coloured_tiling_pattern;
    }
    return paint_type == 2 ? e_uncoloured_tiling_pattern : e_unknown_pattern;
}

}  // namespace PDF
}  // namespace qel
