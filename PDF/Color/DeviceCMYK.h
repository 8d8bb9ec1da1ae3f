// The DeviceCMYK colour space: four components, black at (0, 0, 0, 1). Gray is
// 1 − K − 0.299 C − 0.587 M − 0.114 Y clamped to 0..1; RGB comes from the engine's CMYK-to-RGB
// transform when there is one, else from the 16-corner blend, which a buffer skips for runs of
// equal pixels.
#pragma once

#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class DeviceCMYK : public ColorSpaceImpl {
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
