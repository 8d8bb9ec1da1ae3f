// The ICCBased colour space: components described by an embedded ICC profile, converted through
// the colour-management engine, or through the alternate space when the engine, the profile or
// a transform is missing.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CMS/ColorProfile.h"
#include "CMS/ColorTransform.h"
#include "PDF/Color/ColorSpaceImpl.h"

namespace qel {
namespace PDF {
namespace Color {

class ICC : public ColorSpaceImpl {
public:
    // `obj` is [/ICCBased stream] or the profile stream itself. The component count is /N
    // truncated, else that of the profile header's data colour space (a header without the
    // "acsp" signature or of another space raises "ICCBased color profile is malformed");
    // without /Alternate the alternate is the device space of the count ("N in ICC must be 1,
    // 3, or 4" otherwise). `depth` is the factory's nesting depth.
    ICC(SDF::Obj* obj, std::int32_t depth);

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    void InitColor(ColorComponents& colour) const override;
    void InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const override;
    using ColorSpaceImpl::Convert2Gray;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    ColorSpace GetAlternateColorSpace() const override;

    // The profile when the engine reads it and it is of a supported class (input, display,
    // output, colour space) and data colour space (gray, RGB, CMYK, Lab); none otherwise. Made
    // once.
    const CMS::ColorProfile* GetProfile() const;

private:
    // Whether the document runs a conformance check whose issues the profile may have.
    bool IsChecked() const;
    enum Target { e_rgb = 0, e_cmyk = 1, e_gray = 2 };
    // The transform from the profile to the engine's profile of the target, tried once; none
    // when the profile's channel count differs from the space's (a warning).
    const CMS::ColorTransform* GetTransform(Target target) const;
    const CMS::ColorProfile* LoadProfile() const;
    // The profile stream: element 1 of the array, or the object itself.
    SDF::Obj* ProfileStream() const;
    void NumCompsFromProfileHeader();
    // The colour as the transforms take it: Lab (L, a, b) as (L / 100, (a + 128) / 255,
    // (b + 128) / 255), other colours as they are.
    void Scaled(const ColorComponents& in, double* scaled) const;

    mutable std::mutex m_mutex;
    mutable bool m_lab = false;
    mutable bool m_tried[3] = {false, false, false};
    mutable bool m_profile_tried = false;
    mutable std::unique_ptr<CMS::ColorProfile> m_profile;
    mutable std::unique_ptr<CMS::ColorTransform> m_transforms[3];
    std::int32_t m_comp_num = 0;
    ColorSpace m_alternate;
    std::vector<std::pair<double, double>> m_range;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
