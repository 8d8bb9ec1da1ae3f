/*
 * Reads the optional underlying space of a pattern array and otherwise answers as a space without
 * components, whose conversions do nothing.
 */
#include "PDF/Color/Pattern.h"

#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {

Pattern::Pattern(SDF::Obj* obj, std::int32_t depth) : ColorSpaceImpl(obj) {
    // A plain name or a one-element array leaves m_base default-constructed. For [/Pattern
    // /DeviceRGB] at depth 0 the base is built at depth 1, so nested spaces keep counting up.
    if (obj->IsArray() && obj->Size() > 1) {
        m_base = ColorSpace(obj->GetAt(1), depth + 1);
    }
}

ColorSpace::Type Pattern::GetType() const {
    return ColorSpace::e_pattern;
}

std::int32_t Pattern::GetComponentNum() const {
    return 0;
}

void Pattern::InitColor(ColorComponents&) const {}

void Pattern::InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const {
    // Emptied rather than left alone, so that both lists match the component count of 0.
    low.clear();
    range.clear();
}

void Pattern::Convert2Gray(const ColorComponents&, ColorComponents&) const {}

void Pattern::Convert2Gray(const std::uint8_t*, std::size_t, std::uint8_t*) const {}

void Pattern::Convert2RGB(const ColorComponents&, ColorComponents&) const {}

void Pattern::Convert2RGB(const std::uint8_t*, std::size_t, std::uint8_t*) const {}

void Pattern::Convert2CMYK(const ColorComponents&, ColorComponents&) const {}

void Pattern::Convert2CMYK(const std::uint8_t*, std::size_t, std::uint8_t*) const {}

ColorSpace Pattern::GetBaseColorSpace() const {
    return m_base;
}

void Pattern::SetBaseColorSpace(const ColorSpace& space) {
    m_base = space;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
