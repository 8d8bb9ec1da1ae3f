/*
 * Converts calibrated RGB colours, singly or as byte buffers, to RGB, grey and CMYK. The
 * constructor reads the dictionary once and derives the gamma tables and the inverse white point,
 * and the conversions then read that state without changing it. RGB goes through XYZ, and so does
 * CMYK when the colour engine supplies a transform. Grey skips XYZ and weighs the raw components.
 * Buffers are cut into pixels that pass through the same single-colour conversions.
 */
#include "PDF/Color/CalRGB.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceFormulas.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// The nearest integer (halves to even), its low 8 bits.
std::uint8_t RoundedByte(double x) {
    // The mask wraps and does not clamp: 0.5 gives 127.5 and so 128, 1.0 gives 255, but a result
    // of 256 would come out as 0.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::nearbyint(255 * x)) & 0xFF);
}

double Clamp(double x, double low, double high) {
    return x <= low ? low : (x >= high ? high : x);
}

}  // namespace

// The gammas must be read before the loop, since the tables are built from them; later conversions
// look powers up and never call pow.
CalRGB::CalRGB(SDF::Obj* obj) : ColorSpaceImpl(obj), m_white(ReadWhitePoint(*obj)) {
    ReadBlackPoint(*obj, m_black);
    ReadGamma3(*obj, m_gamma);
    ReadMatrix(*obj, m_matrix);
    for (int i = 0; i < 3; ++i) {
        m_white_inverse[i] = 1 / m_white.xyz[i];
        for (int k = 0; k < 256; ++k) {
            // The divisor is 256, so the last entry is (255 / 256) to the gamma: with gamma 1 a
            // full component gives 0.99609375, not 1.
            m_tables[i][k] = std::pow(k / 256.0, m_gamma[i]);
        }
    }
}

ColorSpace::Type CalRGB::GetType() const {
    return ColorSpace::e_cal_rgb;
}

std::int32_t CalRGB::GetComponentNum() const {
    return 3;
}

void CalRGB::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
    colour.SetAt(1, 0);
    colour.SetAt(2, 0);
}

// Each component picks a table entry by truncation, without interpolation: 0.5 gives index 128,
// whose entry is 0.5 to the gamma.
void CalRGB::ToXYZ(const ColorComponents& in, double* xyz) const {
    double abc[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        const double scaled = 256 * in.GetAt(i);
        // A NaN is taken as 0; the index is clamped before the integer conversion.
        const double index = !(scaled >= 1) ? 0 : (scaled >= 255 ? 255 : std::trunc(scaled));
        abc[i] = m_tables[i][static_cast<std::size_t>(index)];
    }
    // The matrix is stored by component: m[0], m[1] and m[2] are what the first component adds to
    // X, Y and Z.
    const double* const m = m_matrix;
    xyz[0] = m[0] * abc[0] + m[3] * abc[1] + m[6] * abc[2];
    xyz[1] = m[1] * abc[0] + m[4] * abc[1] + m[7] * abc[2];
    xyz[2] = m[2] * abc[0] + m[5] * abc[1] + m[8] * abc[2];
}

void CalRGB::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    double xyz[3];
    ToXYZ(in, xyz);
    double rgb[3];
    XYZToRGB(m_white, xyz, rgb);
    out.SetAt(0, rgb[0]);
    out.SetAt(1, rgb[1]);
    out.SetAt(2, rgb[2]);
}

void CalRGB::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    const double gray = 0.299 * in.GetAt(0) + 0.587 * in.GetAt(1) + 0.114 * in.GetAt(2);
    out.SetAt(0, std::min(1.0, std::max(0.0, gray)));
}

void CalRGB::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    const CMS::ColorTransform* const transform =
        engine != nullptr ? engine->GetXYZ2CMYKTransform() : nullptr;
    // Without an engine or a transform the colour takes the RGB route, so the same input can give
    // different inks depending on the engine.
    if (transform == nullptr) {
        ColorComponents working(0, 0, 0, 0);
        Convert2RGB(in, working);
        const double rgb[3] = {working.GetAt(0), working.GetAt(1), working.GetAt(2)};
        double cmyk[4];
        RGBToCMYKFormula(rgb, cmyk);
        out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
        return;
    }
    double xyz[3];
    ToXYZ(in, xyz);
    // A colour equal to the white point scales to 0.5 in each position; the limits then leave the
    // second at 0.5 and cut the others to 0.481 and 0.41245.
    const double scaled[3] = {
        Clamp(xyz[0] * m_white_inverse[0] * 0.5, 0, 0.481),
        Clamp(xyz[1] * m_white_inverse[1] * 0.5, 0, 1),
        Clamp(xyz[2] * m_white_inverse[2] * 0.5, 0, 0.41245),
    };
    double cmyk[4];
    transform->TransformColor(scaled, cmyk);
    out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

void CalRGB::ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                           std::uint32_t out_n) const {
    // An incomplete last pixel is dropped: 7 bytes make 2 pixels.
    const std::size_t pixels = length / 3;
    ColorComponents colour(0, 0, 0, 0);
    std::uint8_t last_in[3];
    std::uint8_t last_out[4];
    // Backwards, so that the output may begin where the input does; the last converted pixel
    // is kept aside because its input bytes may have been overwritten.
    for (std::size_t p = pixels; p-- > 0;) {
        const std::uint8_t* const pixel = in + 3 * p;
        // The first test must come first: on the opening pass last_in holds nothing yet, and the
        // short circuit keeps memcmp from reading it.
        if (p + 1 == pixels || std::memcmp(pixel, last_in, 3) != 0) {
            std::memcpy(last_in, pixel, 3);
            colour.Set4(pixel[0] * 0.00392156862745098, pixel[1] * 0.00392156862745098,
                        pixel[2] * 0.00392156862745098, 0);
            if (out_n == 3) {
                Convert2RGB(colour, colour);
            } else {
                Convert2CMYK(colour, colour);
            }
            for (std::uint32_t i = 0; i < out_n; ++i) {
                last_out[i] = RoundedByte(colour.GetAt(i));
            }
        }
        // With 4 output bytes, pixel 2 fills bytes 8 to 11 while pixels 0 and 1, still to be read,
        // lie in bytes 0 to 5.
        std::memcpy(out + out_n * p, last_out, out_n);
    }
}

void CalRGB::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 3);
}

void CalRGB::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 4);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
