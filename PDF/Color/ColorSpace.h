// The colour-space handle that callers hold, over a shared ColorSpaceImpl, and the services that
// tell a colour space's family from a PDF object, put default spaces in place of device spaces
// and read colours from arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ColorComponents.h"
#include "SDF/ResourceHandle.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Color {
class ColorSpaceImpl;
}  // namespace Color

// Copies share the implementation; the last one deletes it. Every operation of an empty handle
// raises "NULL ColorSpace".
class ColorSpace : public SDF::ResourceHandle {
public:
    // The colour-space families.
    enum Type : std::int32_t {
        e_device_gray = 0,
        e_device_rgb = 1,
        e_device_cmyk = 2,
        e_cal_gray = 3,
        e_cal_rgb = 4,
        e_lab = 5,
        e_icc = 6,
        e_indexed = 7,
        e_pattern = 8,
        e_separation = 9,
        e_device_n = 10,
        e_null = 11,
    };

    ColorSpace() = default;
    // The first handle on a new implementation (none: an empty handle).
    explicit ColorSpace(Color::ColorSpaceImpl* impl);
    // The colour space of `obj` (a name, an array or a profile stream), shared with every
    // other handle made from the object in its document; none gives an empty handle. An
    // object without a document gets an implementation of its own, which the handle owns.
    // `depth` counts the spaces the object is nested in (the factory's). Raises "Corrupt CS"
    // when the document holds another kind of resource for the object; the factory's errors
    // pass and nothing is cached then.
    explicit ColorSpace(SDF::Obj* obj, std::int32_t depth = 0);
    // As above; when `obj` belongs to no document (an operand of a content stream, which its
    // reader frees once the next operand takes its place), the implementation and the spaces
    // inside it (bases, alternates) keep the object alive for as long as any handle holds them.
    explicit ColorSpace(const std::shared_ptr<SDF::Obj>& obj);

    // Weak copies of the device table's handles: they keep nothing alive and free nothing.
    static ColorSpace CreateDeviceGray();
    static ColorSpace CreateDeviceRGB();
    static ColorSpace CreateDeviceCMYK();
    // DeviceGray for 1 component, DeviceRGB for 3, DeviceCMYK for any other count.
    static ColorSpace CreateDeviceForComponents(std::int32_t count);

    // The implementation, or none for an empty handle.
    Color::ColorSpaceImpl* GetImpl() const;

    Type GetType() const;
    std::int32_t GetComponentNum() const;
    void InitColor(ColorComponents& colour) const;
    void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const;
    ColorSpace GetAlternateColorSpace() const;
    ColorSpace GetBaseColorSpace() const;
    void SetAlternateColorSpace(const ColorSpace& space) const;
    void SetBaseColorSpace(const ColorSpace& space) const;
    std::int32_t GetBaseCompNum() const;
    // The palette entry of the index taken modulo 256.
    void GetBaseColor(std::int32_t index, ColorComponents& out) const;

    // The family of a colour-space object: none gives e_null; an array is its first element
    // (an empty array raises the object model's error); a stream with N is an ICC profile;
    // another dictionary is its first name value in key order (or itself). What is left must
    // be a name (else the object model's name accessor raises), compared exactly.
    static Type GetFamilyFromName(const SDF::Obj* obj);
    // Puts `replacement` in place of the device space of `family`: of the handle itself, of
    // the base of an Indexed or Pattern space, or of the alternate of a Separation or DeviceN
    // space. False for an empty handle.
    static bool ReplaceDeviceColorSpace(ColorSpace& space, const ColorSpace& replacement,
                                        Type family);
    // Reads a colour array into `out` (given `space`'s component count, a colour of another
    // size reads as that many zeros); false, with `out` unchanged, when `array` is none or not
    // an array.
    static bool ReadColorFromArray(const SDF::Obj* array, const ColorSpace* space,
                                   ColorComponents& out);
    // A weak copy of the device table's handle on the plain Pattern colour space.
    static ColorSpace SharedPatternHandle();

private:
    const Color::ColorSpaceImpl& Checked(const char* function) const;
};

}  // namespace PDF
}  // namespace qel
