// The Lab colour space: CIE L*a*b* relative to a white point, with a range for a* and b*. With
// the colour-management engine it converts through a Lab profile of its white point, else by
// formula.
#pragma once

#include <memory>
#include <mutex>

#include "CMS/ColorProfile.h"
#include "CMS/ColorTransform.h"
#include "PDF/Color/CIEFormulas.h"
#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class Lab : public ColorSpaceImpl {
public:
    // `obj` is the array [/Lab dictionary]; WhitePoint is required.
    explicit Lab(SDF::Obj* obj);
    using ColorSpaceImpl::Convert2Gray;

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    // L 0..100, a and b over the Range.
    void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const override;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;

private:
    enum Target { e_rgb = 0, e_cmyk = 1, e_gray = 2 };
    // The transform from the Lab profile to the engine's profile of the target, made at most
    // once (a failed attempt is not repeated); none without an engine.
    const CMS::ColorTransform* GetTransform(Target target) const;
    // The colour in 0..1 as the transforms take it; a range of zero width gives 0.
    void Scaled(const ColorComponents& in, double* scaled) const;
    void FormulaRGB(const ColorComponents& in, double* rgb) const;
    void ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                       std::uint32_t out_n) const;

    WhitePoint m_white;
    double m_black[3];
    double m_range[4];
    mutable std::unique_ptr<CMS::ColorProfile> m_profile;
    mutable std::unique_ptr<CMS::ColorTransform> m_transforms[3];
    mutable bool m_tried[3] = {false, false, false};
    mutable std::mutex m_mutex;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
