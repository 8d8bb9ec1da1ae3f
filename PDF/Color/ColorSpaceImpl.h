// The shared implementation of a colour space: the virtual operations every family answers,
// with the defaults a family keeps unless it replaces them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Function/Function.h"
#include "SDF/SharedResource.h"

namespace qel {
namespace PDF {
namespace Color {

// Buffer conversions read `length` bytes of 8-bit samples, GetComponentNum bytes a pixel, and
// write 1, 3 or 4 bytes a pixel in pixel order; a sample byte b is the component b / 255 and a
// component x the byte 255 × x truncated (clamped to 0..255).
class ColorSpaceImpl : public SDF::SharedResource {
public:
    // The space of `obj` (a name, an array or a profile stream; none for a shared device space)
    // in the object's document.
    explicit ColorSpaceImpl(SDF::Obj* obj);

    // The deepest chain of spaces inside spaces (alternates and bases) that Create follows.
    static constexpr std::int32_t kMaxNesting = 8;
    // The implementation of the colour-space object by its family, which the caller owns;
    // `depth` counts the spaces it is nested in. Raises "Unknown color space." for family 11,
    // past kMaxNesting, and for an object whose implementation this thread is making already
    // (a cycle through base, alternate or underlying spaces of a damaged file); the
    // constructors' errors pass.
    static std::unique_ptr<ColorSpaceImpl> Create(SDF::Obj* obj, std::int32_t depth = 0);

    SDF::Obj* GetSDFObj() const override { return m_obj; }
    // Keeps `owner` (the object of no document that this space was read from, or the one it
    // lies in) alive for the life of the implementation.
    void KeepObject(const std::shared_ptr<SDF::Obj>& owner) { mp_kept = owner; }
    SDF::SDFDoc* GetSDFDoc() const override { return m_doc; }
    SDF::SDFDoc* GetDoc() const { return m_doc; }

    virtual ColorSpace::Type GetType() const = 0;
    virtual std::int32_t GetComponentNum() const = 0;
    // Writes the colour a content stream gets when it selects the space.
    virtual void InitColor(ColorComponents& colour) const = 0;
    // The decode range of each component as low and width: the default gives both vectors
    // GetComponentNum entries, lows 0 and widths 1.
    virtual void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const;

    // The single-colour conversions may be given the same colour as input and output.
    virtual void Convert2Gray(const ColorComponents& in, ColorComponents& out) const = 0;
    // The default converts each pixel through the single-colour conversion: the samples enter
    // as their plain values 0..255 for an Indexed space (palette indices), as b / 255 otherwise.
    virtual void Convert2Gray(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const;
    virtual void Convert2RGB(const ColorComponents& in, ColorComponents& out) const = 0;
    virtual void Convert2RGB(const std::uint8_t* in, std::size_t length,
                             std::uint8_t* out) const = 0;
    virtual void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const = 0;
    virtual void Convert2CMYK(const std::uint8_t* in, std::size_t length,
                              std::uint8_t* out) const = 0;

    // The alternate and base spaces: the defaults give an empty handle and ignore a new one.
    virtual ColorSpace GetAlternateColorSpace() const;
    virtual void SetAlternateColorSpace(const ColorSpace& space);
    virtual ColorSpace GetBaseColorSpace() const;
    virtual void SetBaseColorSpace(const ColorSpace& space);

    // The operations of Indexed, Separation and DeviceN spaces: each default raises
    // "<operation>() can't be applied to this type of color space.".
    virtual std::int32_t GetHighVal() const;
    virtual const std::uint8_t* GetLookupTable() const;
    virtual void GetBaseColor(std::uint8_t index, ColorComponents& out) const;
    virtual std::int32_t GetBaseCompNum() const;
    virtual Function GetTintFunction() const;
    virtual bool IsAll() const;
    virtual bool IsNone() const;
    // The 1-based channels of Cyan, Magenta, Yellow and Black (0 when absent), or none.
    virtual const std::int32_t* GetProcessColorantIndices() const { return nullptr; }
    // One value a channel (0 to 3 for Cyan to Black, -1 for any other colorant), or none.
    virtual const std::int32_t* GetChannelProcessColorants() const { return nullptr; }

private:
    SDF::Obj* m_obj;
    SDF::SDFDoc* m_doc;
    std::shared_ptr<SDF::Obj> mp_kept;
};

// The byte of a component: 255 × x truncated, 0 below 0 (and for a NaN), 255 above 1.
std::uint8_t ComponentToByte(double x);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
