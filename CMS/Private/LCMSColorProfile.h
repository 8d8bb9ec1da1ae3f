// A colour profile over a Little CMS profile handle.
#pragma once

#include <lcms2.h>

#include "CMS/ColorProfile.h"

namespace qel {
namespace CMS {

class LCMSColorProfile : public ColorProfile {
public:
    // Owns the handle, which must not be null.
    explicit LCMSColorProfile(cmsHPROFILE profile) : m_profile(profile) {}
    ~LCMSColorProfile() override;

    bool IsValid() const override { return true; }
    std::int32_t GetNumComps() const override;
    void GetVersion(std::uint8_t& major, std::uint8_t& minor) const override;
    // A class outside the table reports the warning "Invalid ICC Profile Class" and gives
    // e_invalid_class.
    DeviceClass GetDeviceClass() const override;
    ProfileColorSpace GetColorSpace() const override;

    cmsHPROFILE GetHandle() const { return m_profile; }

private:
    cmsHPROFILE m_profile;
};

}  // namespace CMS
}  // namespace qel
