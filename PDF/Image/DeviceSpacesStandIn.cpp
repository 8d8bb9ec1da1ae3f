/*
 * Keeps one device space of each of three families, all built on the first call whichever family
 * is asked for, and hands out copies of their handles.
 */
#include "PDF/Image/DeviceSpacesStandIn.h"

#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {

namespace {

template <class Space>
struct DeviceEntry {
    // The space is built from the address of name, so name must be declared, and thereby
    // constructed, before space.
    explicit DeviceEntry(const char* text) : name(text), space(new Space(&name)) {}
    SDF::Name name;
    ColorSpace space;
};

}  // namespace

ColorSpace DeviceColorSpace(ColorSpace::Type family) {
    static const DeviceEntry<Color::DeviceGray> gray("DeviceGray");
    static const DeviceEntry<Color::DeviceRGB> rgb("DeviceRGB");
    static const DeviceEntry<Color::DeviceCMYK> cmyk("DeviceCMYK");
    switch (family) {
        case ColorSpace::e_device_gray:
            return gray.space;
        case ColorSpace::e_device_cmyk:
            return cmyk.space;
        default:
            return rgb.space;
    }
}

}  // namespace PDF
}  // namespace qel
