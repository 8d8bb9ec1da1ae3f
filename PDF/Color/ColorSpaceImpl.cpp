/*
 * Supplies the behaviour a colour-space family inherits when it does not override an operation.
 * Defaults fall into three kinds: working ones built on the family's own component count and
 * single-colour conversion, harmless ones that return an empty handle or ignore a new one, and
 * ones that raise an error.
 */
#include "PDF/Color/ColorSpaceImpl.h"

#include <string>

#include "Common/Exception.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

constexpr const char* kFile = "PDF/Color/ColorSpaceImpl";

// Being marked noreturn lets the defaults below end without a return value. The line argument is
// the number the exception reports.
[[noreturn]] void ThrowNotApplicable(std::int32_t line, const char* operation) {
    throw Common::FormatException("false", line, kFile, operation,
                                  "%s() can't be applied to this type of color space.", operation);
}

}  // namespace

ColorSpaceImpl::ColorSpaceImpl(SDF::Obj* obj)
    : m_obj(obj), m_doc(obj != nullptr ? obj->GetDoc() : nullptr) {}

// The negated test also catches a NaN, for which a plain x <= 0 would be false. Truncation turns
// 0.5 into 127, where the rounding of CalRGB buffers gives 128.
std::uint8_t ComponentToByte(double x) {
    if (!(x > 0)) {
        return 0;
    }
    if (x >= 1) {
        return 255;
    }
    return static_cast<std::uint8_t>(255 * x);
}

void ColorSpaceImpl::InitComponentRanges(std::vector<double>& low,
                                         std::vector<double>& range) const {
    const std::size_t n = static_cast<std::size_t>(GetComponentNum());
    low.assign(n, 0.0);
    range.assign(n, 1.0);
}

void ColorSpaceImpl::Convert2Gray(const std::uint8_t* in, std::size_t length,
                                  std::uint8_t* out) const {
    const std::int32_t n = GetComponentNum();
    // This also guards the division by n below.
    if (n <= 0) {
        return;
    }
    const double scale = GetType() == ColorSpace::e_indexed ? 1.0 : 1.0 / 255;
    ColorComponents colour(0, 0, 0, 0);
    colour.SetCount(static_cast<std::uint32_t>(n));
    const std::size_t pixels = length / static_cast<std::size_t>(n);
    for (std::size_t p = 0; p < pixels; ++p, in += n) {
        for (std::int32_t i = 0; i < n; ++i) {
            // The colour has to be refilled completely for each pixel, because the conversion
            // writes its grey result over it.
            colour.SetAt(static_cast<std::uint32_t>(i), in[i] * scale);
        }
        Convert2Gray(colour, colour);
        // Writing in place works going forwards: byte p is written after pixel p was read, and the
        // next pixel starts at n × (p + 1), beyond it.
        out[p] = ComponentToByte(colour.GetAt(0));
    }
}

ColorSpace ColorSpaceImpl::GetAlternateColorSpace() const {
    return ColorSpace();
}

void ColorSpaceImpl::SetAlternateColorSpace(const ColorSpace&) {}

ColorSpace ColorSpaceImpl::GetBaseColorSpace() const {
    return ColorSpace();
}

// The new base is dropped without an error, so a later GetBaseColorSpace still gives an empty
// handle.
void ColorSpaceImpl::SetBaseColorSpace(const ColorSpace&) {}

std::int32_t ColorSpaceImpl::GetHighVal() const {
    ThrowNotApplicable(81, "GetHighVal");
}

const std::uint8_t* ColorSpaceImpl::GetLookupTable() const {
    ThrowNotApplicable(86, "GetLookupTable");
}

void ColorSpaceImpl::GetBaseColor(std::uint8_t, ColorComponents&) const {
    ThrowNotApplicable(91, "GetBaseColor");
}

std::int32_t ColorSpaceImpl::GetBaseCompNum() const {
    ThrowNotApplicable(96, "GetBaseCompNum");
}

Function ColorSpaceImpl::GetTintFunction() const {
    ThrowNotApplicable(101, "GetTintFunction");
}

bool ColorSpaceImpl::IsAll() const {
    ThrowNotApplicable(106, "IsAll");
}

bool ColorSpaceImpl::IsNone() const {
    ThrowNotApplicable(111, "IsNone");
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
