/*
 * Converts one-component gray to RGB and CMYK, singly or as a buffer of one byte a pixel. Only the
 * RGB direction asks colour management for a transform, at each call; without one the gray value
 * is repeated in the three channels. The outputs are wider than the input, so the loops here run
 * from the last pixel to the first.
 */
#include "PDF/Color/DeviceGray.h"

#include "CMS/ColorManagement.h"

namespace qel {
namespace PDF {
namespace Color {

ColorSpace::Type DeviceGray::GetType() const {
    return ColorSpace::e_device_gray;
}

std::int32_t DeviceGray::GetComponentNum() const {
    return 1;
}

void DeviceGray::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
}

void DeviceGray::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    out.SetAt(0, in.GetAt(0));
}

void DeviceGray::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    // Read before any write, so `in` and `out` may be one object.
    const double gray = in.GetAt(0);
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultGray2RGBTransform()) {
        double rgb[3];
        transform->TransformColor(&gray, rgb);
        out.SetAt(0, rgb[0]);
        out.SetAt(1, rgb[1]);
        out.SetAt(2, rgb[2]);
        return;
    }
    out.SetAt(0, gray);
    out.SetAt(1, gray);
    out.SetAt(2, gray);
}

void DeviceGray::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (const CMS::ColorTransform* const transform = CMS::GetDefaultGray2RGBTransform()) {
        transform->TransformBuffer(in, length, out);
        return;
    }
    // Backwards, so that the output may begin where the input does.
    for (std::size_t p = length; p-- > 0;) {
        // Taken into a local because for pixel 0 of an in-place conversion out[0] is in[0].
        const std::uint8_t gray = in[p];
        out[3 * p] = gray;
        out[3 * p + 1] = gray;
        out[3 * p + 2] = gray;
    }
}

void DeviceGray::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    out.Set4(0, 0, 0, 1 - in.GetAt(0));
}

void DeviceGray::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    // Backwards for the same reason as in Convert2RGB: pixel p is written from byte 4p on, and the
    // pixels still to be read lie below p.
    for (std::size_t p = length; p-- > 0;) {
        const std::uint8_t gray = in[p];
        out[4 * p] = 0;
        out[4 * p + 1] = 0;
        out[4 * p + 2] = 0;
        // Gray 200 becomes K = 55 with no other ink.
        out[4 * p + 3] = static_cast<std::uint8_t>(255 - gray);
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
