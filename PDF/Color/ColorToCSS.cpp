/*
 * Writes a colour as CSS text by converting it to RGB and truncating each channel to an integer,
 * with a few exact colours optionally given by name. The form that takes a component count picks a
 * device space and hands over to the one that takes a space.
 */
#include "PDF/Color/ColorToCSS.h"

#include <cmath>
#include <cstdio>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"

namespace qel {
namespace PDF {

std::string ColorToCSS(const ColorComponents& colour, const ColorSpace& space, bool names) {
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(colour, rgb);
    unsigned int channel[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Truncated towards zero; a value out of the integer range (or none) writes 0.
        const double scaled = rgb.GetAt(i) * 255;
        // A NaN fails this comparison and takes the 0 branch; the bound keeps the conversion to a
        // 64-bit integer within range.
        channel[i] = std::fabs(scaled) < 1e15
                         ? static_cast<unsigned int>(static_cast<std::int64_t>(scaled))
                         : 0;
    }
    if (names) {
        static constexpr struct {
            unsigned int r, g, b;
            const char* name;
        } kNamed[] = {{255, 255, 255, "white"},
                      {0, 0, 0, "black"},
                      {255, 0, 0, "red"},
                      {0, 255, 0, "green"},
                      {0, 0, 255, "blue"}};
        // Names need an exact match after truncation: 0.999 in each channel gives 254, so the text
        // is rgb(254,254,254) and not white.
        for (const auto& named : kNamed) {
            if (channel[0] == named.r && channel[1] == named.g && channel[2] == named.b) {
                return named.name;
            }
        }
    }
    // The longest text has three numbers of 10 digits and takes 38 bytes with its terminator.
    char text[48];
    std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", channel[0], channel[1], channel[2]);
    return text;
}

// Any count other than 1 or 4 is read as RGB. The space is made without a PDF object and is freed
// with the local handle.
std::string ColorToCSS(const ColorComponents& colour, std::int32_t components, bool names) {
    ColorSpace space;
    if (components == 1) {
        space = ColorSpace(new Color::DeviceGray(nullptr));
    } else if (components == 4) {
        space = ColorSpace(new Color::DeviceCMYK(nullptr));
    } else {
        space = ColorSpace(new Color::DeviceRGB(nullptr));
    }
    return ColorToCSS(colour, space, names);
}

}  // namespace PDF
}  // namespace qel
