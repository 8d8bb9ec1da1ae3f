// The DeviceGray colour space: one component, black at 0. Towards RGB it uses the engine's
// gray-to-RGB transform when there is one; towards CMYK always the formula (0, 0, 0, 1 − g).
#pragma once

#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class DeviceGray : public ColorSpaceImpl {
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
