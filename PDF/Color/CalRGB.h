// The CalRGB colour space: three components with gammas and a matrix to CIE XYZ, relative to a
// white point. The gamma curves are tables of 256 entries, entry i holding (i / 256) to the
// gamma.
#pragma once

#include <array>

#include "PDF/Color/CIEFormulas.h"
#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class CalRGB : public ColorSpaceImpl {
public:
    // `obj` is the array [/CalRGB dictionary]; WhitePoint is required.
    explicit CalRGB(SDF::Obj* obj);
    using ColorSpaceImpl::Convert2Gray;

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    // The weighted sum of the components themselves, clamped to 0..1.
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    // Runs of equal pixels are converted once.
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    // Through the engine's XYZ-to-CMYK transform when there is one, else through RGB and the
    // device formula.
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;

private:
    void ToXYZ(const ColorComponents& in, double* xyz) const;
    void ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                       std::uint32_t out_n) const;

    WhitePoint m_white;
    double m_white_inverse[3];
    double m_black[3];
    double m_gamma[3];
    double m_matrix[9];
    std::array<std::array<double, 256>, 3> m_tables;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
