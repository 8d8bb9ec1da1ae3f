// The Pattern colour space: colours are patterns, so it has no components and converts
// nothing; an uncoloured pattern space holds the space of its colours.
#pragma once

#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class Pattern : public ColorSpaceImpl {
public:
    // `obj` is /Pattern, or [/Pattern underlying] for uncoloured patterns; `depth` is the
    // factory's nesting depth.
    Pattern(SDF::Obj* obj, std::int32_t depth);

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const override;
    // Every conversion leaves the output as it is.
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2Gray(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    ColorSpace GetBaseColorSpace() const override;
    void SetBaseColorSpace(const ColorSpace& space) override;

private:
    ColorSpace m_base;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
