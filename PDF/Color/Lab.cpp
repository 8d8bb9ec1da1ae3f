/*
 * Converts colours given by L, a and b to RGB, gray or CMYK. Each conversion asks GetTransform for
 * a cached engine transform and feeds it the output of Scaled. Without one, RGB comes from
 * FormulaRGB, while gray and CMYK are derived from the result of Convert2RGB. ConvertBuffer
 * expands bytes to component values and runs each pixel through the single-colour methods. The
 * mutex guards the lazily made profile and transforms; the white point and range are fixed at
 * construction.
 */
#include "PDF/Color/Lab.h"

#include <algorithm>
#include <cmath>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceFormulas.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

double Clamp(double x, double low, double high) {
    return std::min(high, std::max(low, x));
}

// The two branches meet at the threshold, where both give about 0.00886. The linear one reaches 0
// at about 0.1379, the value FormulaRGB uses for L = 0.
double LabCurve(double t) {
    return t >= 0.20689655172413793 ? t * t * t : (t - 0.13793103448275862) * 0.12841854934601665;
}

}  // namespace

Lab::Lab(SDF::Obj* obj) : ColorSpaceImpl(obj), m_white(ReadWhitePoint(*obj)) {
    ReadBlackPoint(*obj, m_black);
    ReadLabRange(*obj, m_range);
}

ColorSpace::Type Lab::GetType() const {
    return ColorSpace::e_lab;
}

std::int32_t Lab::GetComponentNum() const {
    return 3;
}

void Lab::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
    colour.SetAt(1, 0);
    colour.SetAt(2, 0);
}

void Lab::InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const {
    low = {0, m_range[0], m_range[2]};
    // Widths rather than upper ends: a range of -100 to 100 gives low -100 and width 200.
    range = {100, m_range[1] - m_range[0], m_range[3] - m_range[2]};
}

const CMS::ColorTransform* Lab::GetTransform(Target target) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transforms[target] != nullptr || m_tried[target]) {
        return m_transforms[target].get();
    }
    // Marks the attempt before anything can fail, so after a failure the test above returns null
    // on later calls.
    m_tried[target] = true;
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    if (engine == nullptr) {
        return nullptr;
    }
    m_profile = engine->CreateLabProfile(m_white.xyz[0], m_white.xyz[1], m_white.xyz[2]);
    const CMS::ColorProfile* const destination =
        target == e_rgb
            ? engine->GetDefaultRGBProfile()
            : (target == e_cmyk ? engine->GetDefaultCMYKProfile() : engine->GetGrayProfile());
    if (m_profile != nullptr && destination != nullptr) {
        m_transforms[target] = engine->CreateTransform(*m_profile, *destination);
    }
    return m_transforms[target].get();
}

void Lab::Scaled(const ColorComponents& in, double* scaled) const {
    const double a_width = m_range[1] - m_range[0];
    const double b_width = m_range[3] - m_range[2];
    scaled[0] = in.GetAt(0) / 100;
    scaled[1] = a_width != 0 ? (in.GetAt(1) - m_range[0]) / a_width : 0;
    scaled[2] = b_width != 0 ? (in.GetAt(2) - m_range[2]) / b_width : 0;
}

void Lab::FormulaRGB(const ColorComponents& in, double* rgb) const {
    const double l = in.GetAt(0);
    // Limits L to 0..100: the constant is 16 / 116, the value at L = 0, and 1 is the value at L =
    // 100.
    const double fy = l < 0 ? 0.13793103448275862 : (l > 100 ? 1 : (l + 16) / 116);
    const double a = Clamp(in.GetAt(1), m_range[0], m_range[1]);
    const double b = Clamp(in.GetAt(2), m_range[2], m_range[3]);
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    // For L = 100 and a = b = 0 all three curve arguments are 1, so the result is the white point
    // itself.
    const double xyz[3] = {m_white.xyz[0] * LabCurve(fx), m_white.xyz[1] * LabCurve(fy),
                           m_white.xyz[2] * LabCurve(fz)};
    XYZToRGB(m_white, xyz, rgb);
}

// The result goes through a local array, so `in` and `out` may be the same object; ConvertBuffer
// relies on this.
void Lab::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    double rgb[3];
    if (const CMS::ColorTransform* const transform = GetTransform(e_rgb)) {
        double scaled[3];
        Scaled(in, scaled);
        transform->TransformColor(scaled, rgb);
    } else {
        FormulaRGB(in, rgb);
    }
    out.SetAt(0, rgb[0]);
    out.SetAt(1, rgb[1]);
    out.SetAt(2, rgb[2]);
}

void Lab::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    if (const CMS::ColorTransform* const transform = GetTransform(e_gray)) {
        double scaled[3];
        Scaled(in, scaled);
        double gray = 0;
        transform->TransformColor(scaled, &gray);
        out.SetAt(0, gray);
        return;
    }
    // The RGB of the colour goes into `out`, whose first component then becomes its gray.
    Convert2RGB(in, out);
    // The sum reads all three components before SetAt overwrites the first.
    out.SetAt(0, 0.299 * out.GetAt(0) + 0.587 * out.GetAt(1) + 0.114 * out.GetAt(2));
}

void Lab::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    double cmyk[4];
    if (const CMS::ColorTransform* const transform = GetTransform(e_cmyk)) {
        double scaled[3];
        Scaled(in, scaled);
        transform->TransformColor(scaled, cmyk);
    } else {
        ColorComponents working(0, 0, 0, 0);
        Convert2RGB(in, working);
        const double rgb[3] = {working.GetAt(0), working.GetAt(1), working.GetAt(2)};
        // Second choice after the direct transform; the formula serves when this one is missing
        // too.
        if (const CMS::ColorTransform* const rgb_to_cmyk = CMS::GetDefaultRGB2CMYKTransform()) {
            rgb_to_cmyk->TransformColor(rgb, cmyk);
        } else {
            RGBToCMYKFormula(rgb, cmyk);
        }
    }
    out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

void Lab::ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                        std::uint32_t out_n) const {
    const double a_scale = (m_range[1] - m_range[0]) / 255;
    const double b_scale = (m_range[3] - m_range[2]) / 255;
    ColorComponents colour(0, 0, 0, 0);
    // Backwards, so that the output may begin where the input does.
    for (std::size_t p = length / 3; p-- > 0;) {
        // Pixel p is read from byte 3 × p and written from byte out_n × p, which is never lower,
        // so going down leaves the pixels still to be read intact. A length of 7 covers two pixels
        // and the last byte is ignored.
        const std::uint8_t* const pixel = in + 3 * p;
        // Byte 255 gives an L of about 100 and the upper ends of a and b; byte 0 gives the lower
        // ends.
        colour.Set4(pixel[0] * 0.39215686274509, pixel[1] * a_scale + m_range[0],
                    pixel[2] * b_scale + m_range[2], 0);
        if (out_n == 3) {
            Convert2RGB(colour, colour);
        } else {
            Convert2CMYK(colour, colour);
        }
        for (std::uint32_t i = 0; i < out_n; ++i) {
            out[out_n * p + i] = ComponentToByte(colour.GetAt(i));
        }
    }
}

void Lab::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 3);
}

void Lab::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 4);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
