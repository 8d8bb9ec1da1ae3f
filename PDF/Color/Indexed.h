// The Indexed colour space: one component, a palette index, whose colour is the palette entry
// in the base space.
#pragma once

#include <vector>

#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class Indexed : public ColorSpaceImpl {
public:
    // `obj` is [/Indexed base hival lookup]: the base may not be a Pattern space, hival is 0 to
    // 255, and the lookup string or stream holds at least (hival + 1) × the base's component
    // count bytes. `depth` is the factory's nesting depth.
    Indexed(SDF::Obj* obj, std::int32_t depth);

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    // One low 0 and one width hival.
    void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const override;
    // The index is the integer part of 0.5 + the component, modulo 256; an index above hival
    // converts the colour of four zeros.
    using ColorSpaceImpl::Convert2Gray;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    // One index byte a pixel; an index above hival repeats the previous pixel's colour (zeros
    // for the first pixel).
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;

    ColorSpace GetBaseColorSpace() const override;
    // Replaces the base; the palette and the component ranges stay.
    void SetBaseColorSpace(const ColorSpace& space) override;
    std::int32_t GetHighVal() const override;
    const std::uint8_t* GetLookupTable() const override;
    // An index above hival leaves `out` unchanged; otherwise it gets the base's components.
    void GetBaseColor(std::uint8_t index, ColorComponents& out) const override;
    std::int32_t GetBaseCompNum() const override;

private:
    // The base colour of the index of a single component, in a colour of at least four zeros.
    ColorComponents BaseColorOf(const ColorComponents& in) const;
    void ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                       std::uint32_t out_n) const;

    std::int32_t m_highval = 0;
    ColorSpace m_base;
    std::vector<double> m_low;
    std::vector<double> m_width;
    std::int32_t m_base_n = 0;
    std::vector<std::uint8_t> m_palette;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
