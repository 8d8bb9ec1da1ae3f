/*
 * Converts four-ink colours to gray, RGB and CMYK, singly or as packed 4-byte pixels. RGB takes
 * the default colour-management transform if there is one and CMYKToRGBBlend if not. The transform
 * is asked for at each call, so the class keeps nothing between calls. Without a transform the
 * buffer form hands each new pixel value to the single-colour form.
 */
#include "PDF/Color/DeviceCMYK.h"

#include <cstring>

#include "CMS/ColorManagement.h"
#include "PDF/Color/DeviceFormulas.h"

namespace qel {
namespace PDF {
namespace Color {

ColorSpace::Type DeviceCMYK::GetType() const {
    return ColorSpace::e_device_cmyk;
}

std::int32_t DeviceCMYK::GetComponentNum() const {
    return 4;
}

void DeviceCMYK::InitColor(ColorComponents& colour) const {
    colour.Set4(0, 0, 0, 1);
}

void DeviceCMYK::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    // C = 1 alone gives 0.701; all four inks at 1 give -1, which the clamp below turns into 0.
    const double gray =
        (((1 - in.GetAt(3)) - 0.299 * in.GetAt(0)) - 0.587 * in.GetAt(1)) - 0.114 * in.GetAt(2);
    out.SetAt(0, gray < 0 ? 0 : (gray > 1 ? 1 : gray));
}

void DeviceCMYK::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    // All inputs are copied before the first write, so `in` and `out` may be one object.
    const double cmyk[4] = {in.GetAt(0), in.GetAt(1), in.GetAt(2), in.GetAt(3)};
    double rgb[3];
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultCMYK2RGBTransform()) {
        transform->TransformColor(cmyk, rgb);
    } else {
        CMYKToRGBBlend(cmyk, rgb);
    }
    out.SetAt(0, rgb[0]);
    out.SetAt(1, rgb[1]);
    out.SetAt(2, rgb[2]);
}

void DeviceCMYK::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (length <= 3) {
        return;
    }
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultCMYK2RGBTransform()) {
        transform->TransformBuffer(in, length, out);
        return;
    }
    constexpr double kByteScale = 0.00392156862745098;
    // Bytes after the last whole pixel are ignored: a length of 10 gives 2 pixels and 6 output
    // bytes.
    const std::size_t pixels = length / 4;
    ColorComponents cmyk(0, 0, 0, 0);
    ColorComponents rgb(0, 0, 0, 0);
    // A copy, not a pointer to the pixel before, since in-place output may already have
    // overwritten that pixel.
    std::uint8_t previous_in[4] = {};
    std::uint8_t previous_out[3] = {};
    for (std::size_t p = 0; p < pixels; ++p) {
        // The output is three bytes a pixel, so it may begin where the input does.
        const std::uint8_t* const pixel = in + 4 * p;
        // The first pixel is converted whatever its value: one of four zero bytes would match the
        // zero-filled previous_in and come out black instead of white.
        if (p == 0 || std::memcmp(pixel, previous_in, 4) != 0) {
            std::memcpy(previous_in, pixel, 4);
            cmyk.Set4(pixel[0] * kByteScale, pixel[1] * kByteScale, pixel[2] * kByteScale,
                      pixel[3] * kByteScale);
            Convert2RGB(cmyk, rgb);
            for (std::uint32_t i = 0; i < 3; ++i) {
                previous_out[i] = ComponentToByte(rgb.GetAt(i));
            }
        }
        std::memcpy(out + 3 * p, previous_out, 3);
    }
}

void DeviceCMYK::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    out.Set4(in.GetAt(0), in.GetAt(1), in.GetAt(2), in.GetAt(3));
}

void DeviceCMYK::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (in != out) {
        std::memmove(out, in, length);
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
