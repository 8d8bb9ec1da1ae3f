#include "PDF/Color/TintTransform.h"

#include <algorithm>
#include <vector>

#include "SDF/Array.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

void PutPairs(SDF::Obj& function, const char* key, std::int32_t pairs) {
    SDF::Obj* const array = function.PutArray(key);
    for (std::int32_t i = 0; i < pairs; ++i) {
        array->PushBackNumber(0);
        array->PushBackNumber(1);
    }
}

}  // namespace

ColorComponents EvalTint(const Function& tint, const ColorSpace& alternate, const double* tints,
                         std::int32_t n) {
    if (tint.GetImpl() == nullptr) {
        // A null tint transform: every component 0.
        ColorComponents zeros(0, 0, 0, 0);
        const std::int32_t components = alternate.GetComponentNum();
        if (components > 4) {
            zeros.SetCount(static_cast<std::uint32_t>(components));
            for (std::int32_t i = 0; i < components; ++i) {
                zeros.SetAt(static_cast<std::uint32_t>(i), 0);
            }
        }
        return zeros;
    }
    const std::int32_t inputs = std::max(tint.GetInputCardinality(), n);
    const std::int32_t outputs =
        std::max({tint.GetOutputCardinality(), alternate.GetComponentNum(), 4});
    std::vector<double> in(static_cast<std::size_t>(inputs), 0.0);
    std::copy(tints, tints + n, in.begin());
    std::vector<double> out(static_cast<std::size_t>(outputs), 0.0);
    tint.Eval(in.data(), out.data());
    ColorComponents colour(out[0], out[1], out[2], out[3]);
    if (outputs > 4) {
        colour.SetCount(static_cast<std::uint32_t>(outputs));
        for (std::int32_t i = 0; i < outputs; ++i) {
            colour.SetAt(static_cast<std::uint32_t>(i), out[static_cast<std::size_t>(i)]);
        }
    }
    return colour;
}

void WriteTintDomainRange(SDF::Obj& function, std::int32_t k, std::int32_t family_size) {
    PutPairs(function, "Domain", k);
    PutPairs(function, "Range", family_size > 3 ? 4 : 3);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
