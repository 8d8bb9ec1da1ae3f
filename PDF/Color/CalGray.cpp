#include "PDF/Color/CalGray.h"

#include <algorithm>
#include <cmath>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceFormulas.h"

namespace qel {
namespace PDF {
namespace Color {

CalGray::CalGray(SDF::Obj* obj) : ColorSpaceImpl(obj), m_white(ReadWhitePoint(*obj)) {
    ReadBlackPoint(*obj, m_black);
    ReadGamma(*obj, m_gamma);
}

ColorSpace::Type CalGray::GetType() const {
    return ColorSpace::e_cal_gray;
}

std::int32_t CalGray::GetComponentNum() const {
    return 1;
}

void CalGray::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
}

void CalGray::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    const double g = std::pow(std::min(1.0, std::max(0.0, in.GetAt(0))), m_gamma);
    const double xyz[3] = {m_white.xyz[0] * g, m_white.xyz[1] * g, m_white.xyz[2] * g};
    double rgb[3];
    XYZToRGB(m_white, xyz, rgb);
    out.SetAt(0, rgb[0]);
    out.SetAt(1, rgb[1]);
    out.SetAt(2, rgb[2]);
}

void CalGray::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    ColorComponents rgb(0, 0, 0, 0);
    Convert2RGB(in, rgb);
    out.SetAt(0, 0.299 * rgb.GetAt(0) + 0.587 * rgb.GetAt(1) + 0.114 * rgb.GetAt(2));
}

void CalGray::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    ColorComponents working(0, 0, 0, 0);
    Convert2RGB(in, working);
    const double rgb[3] = {working.GetAt(0), working.GetAt(1), working.GetAt(2)};
    double cmyk[4];
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultRGB2CMYKTransform()) {
        transform->TransformColor(rgb, cmyk);
    } else {
        RGBToCMYKFormula(rgb, cmyk);
    }
    out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

void CalGray::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ColorComponents colour(0, 0, 0, 0);
    // Backwards, so that the output may begin where the input does.
    for (std::size_t p = length; p-- > 0;) {
        colour.SetAt(0, in[p] / 255.0);
        Convert2RGB(colour, colour);
        for (std::uint32_t i = 0; i < 3; ++i) {
            out[3 * p + i] = ComponentToByte(colour.GetAt(i));
        }
    }
}

void CalGray::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ColorComponents colour(0, 0, 0, 0);
    for (std::size_t p = length; p-- > 0;) {
        colour.SetAt(0, in[p] / 255.0);
        Convert2CMYK(colour, colour);
        for (std::uint32_t i = 0; i < 4; ++i) {
            out[4 * p + i] = ComponentToByte(colour.GetAt(i));
        }
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
