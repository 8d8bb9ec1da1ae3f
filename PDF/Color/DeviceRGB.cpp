/*
 * Converts three-component colours to gray, RGB and CMYK, singly or as packed 3-byte pixels. RGB
 * output is a plain copy. CMYK takes the default colour-management transform if there is one and
 * RGBToCMYKFormula if not, and the transform is asked for at each call. Without one the buffer
 * form passes each pixel through the single-colour form.
 */
#include "PDF/Color/DeviceRGB.h"

#include <cstring>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceFormulas.h"

namespace qel {
namespace PDF {
namespace Color {

ColorSpace::Type DeviceRGB::GetType() const {
    return ColorSpace::e_device_rgb;
}

std::int32_t DeviceRGB::GetComponentNum() const {
    return 3;
}

void DeviceRGB::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
    colour.SetAt(1, 0);
    colour.SetAt(2, 0);
}

void DeviceRGB::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    // The weights add up to 1, so equal components keep their value: (0.5, 0.5, 0.5) gives 0.5.
    // Nothing is clamped here.
    out.SetAt(0, 0.299 * in.GetAt(0) + 0.587 * in.GetAt(1) + 0.114 * in.GetAt(2));
}

void DeviceRGB::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    out.SetAt(0, in.GetAt(0));
    out.SetAt(1, in.GetAt(1));
    out.SetAt(2, in.GetAt(2));
}

void DeviceRGB::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (in != out) {
        // The two buffers may overlap, which memcpy would not allow.
        std::memmove(out, in, length);
    }
}

void DeviceRGB::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    // Copied before `out` is written, so both may be one object.
    const double rgb[3] = {in.GetAt(0), in.GetAt(1), in.GetAt(2)};
    double cmyk[4];
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultRGB2CMYKTransform()) {
        transform->TransformColor(rgb, cmyk);
    } else {
        // Pure red (1, 0, 0) gives (0, 1, 1, 0).
        RGBToCMYKFormula(rgb, cmyk);
    }
    out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

void DeviceRGB::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultRGB2CMYKTransform()) {
        transform->TransformBuffer(in, length, out);
        return;
    }
    // One or two bytes left over at the end are ignored.
    const std::size_t pixels = length / 3;
    ColorComponents rgb(0, 0, 0, 0);
    ColorComponents cmyk(0, 0, 0, 0);
    // Backwards, so that the output may begin where the input does.
    for (std::size_t p = pixels; p-- > 0;) {
        // The whole pixel is read before its four bytes are written, as the two ranges can overlap
        // in place. The fourth value is only a filler.
        rgb.Set4(in[3 * p] / 255.0, in[3 * p + 1] / 255.0, in[3 * p + 2] / 255.0, 0);
        Convert2CMYK(rgb, cmyk);
        for (std::uint32_t i = 0; i < 4; ++i) {
            out[4 * p + i] = ComponentToByte(cmyk.GetAt(i));
        }
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
