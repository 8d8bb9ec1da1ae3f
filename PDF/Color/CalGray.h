// The CalGray colour space: one component with a gamma, relative to a white point. Every
// conversion goes through the display RGB of the colour.
#pragma once

#include "PDF/Color/CIEFormulas.h"
#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class CalGray : public ColorSpaceImpl {
public:
    // `obj` is the array [/CalGray dictionary]; WhitePoint is required.
    explicit CalGray(SDF::Obj* obj);
    using ColorSpaceImpl::Convert2Gray;

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;

private:
    WhitePoint m_white;
    double m_black[3];
    double m_gamma;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
