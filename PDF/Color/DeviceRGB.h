// The DeviceRGB colour space: three components, black at 0. Gray is the unclamped weighted sum
// 0.299 R + 0.587 G + 0.114 B; CMYK comes from the engine's RGB-to-CMYK transform when there is
// one, else from the formula.
#pragma once

#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class DeviceRGB : public ColorSpaceImpl {
public:
    using ColorSpaceImpl::ColorSpaceImpl;
    using ColorSpaceImpl::Convert2Gray;

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
