// An ICC colour profile as the colour-management engine holds it.
#pragma once

#include <cstdint>

namespace qel {
namespace CMS {

class ColorProfile {
public:
    // The profile class of the header.
    enum DeviceClass : std::int32_t {
        e_input = 0,
        e_display = 1,
        e_output = 2,
        e_color_space = 3,
        e_link = 4,
        e_abstract = 5,
        e_named_color = 6,
        e_invalid_class = 7,
    };
    // The data colour space of the header.
    enum ProfileColorSpace : std::int32_t {
        e_gray = 0,
        e_rgb = 1,
        e_cmyk = 2,
        e_lab = 3,
        e_other = 4,
    };

    ColorProfile() = default;
    ColorProfile(const ColorProfile&) = delete;
    ColorProfile& operator=(const ColorProfile&) = delete;
    virtual ~ColorProfile() = default;

    // Whether the profile can be used.
    virtual bool IsValid() const = 0;
    // The number of channels of the profile's data colour space.
    virtual std::int32_t GetNumComps() const = 0;
    // The major and minor bytes of the profile version.
    virtual void GetVersion(std::uint8_t& major, std::uint8_t& minor) const = 0;
    virtual DeviceClass GetDeviceClass() const = 0;
    virtual ProfileColorSpace GetColorSpace() const = 0;
};

}  // namespace CMS
}  // namespace qel
