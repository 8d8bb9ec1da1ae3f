/*
 * Reads the facts of an ICC profile from its Little CMS handle. Nothing is kept beside the handle,
 * so each question is a fresh call through LibLCMS(). Signatures are turned into the enums of
 * ColorProfile, so callers need no Little CMS types.
 */
#include "CMS/Private/LCMSColorProfile.h"

#include "CMS/LibLCMS.h"
#include "Common/Warning.h"

namespace qel {
namespace CMS {

// Ends the ownership taken by the constructor; a handle obtained from GetHandle is dead
// afterwards.
LCMSColorProfile::~LCMSColorProfile() {
    LibLCMS().cmsCloseProfile(m_profile);
}

std::int32_t LCMSColorProfile::GetNumComps() const {
    return static_cast<std::int32_t>(
        LibLCMS().cmsChannelsOf(LibLCMS().cmsGetColorSpace(m_profile)));
}

// The encoded version has the major number in its top byte and the minor digits in the next:
// 0x04200000, version 4.2, gives major 4 and minor 0x20, which is 32 and not 2.
void LCMSColorProfile::GetVersion(std::uint8_t& major, std::uint8_t& minor) const {
    const cmsUInt32Number version = LibLCMS().cmsGetEncodedICCversion(m_profile);
    major = static_cast<std::uint8_t>(version >> 24);
    minor = static_cast<std::uint8_t>((version >> 16) & 0xFF);
}

ColorProfile::DeviceClass LCMSColorProfile::GetDeviceClass() const {
    switch (LibLCMS().cmsGetDeviceClass(m_profile)) {
        case cmsSigInputClass:
            return e_input;
        case cmsSigDisplayClass:
            return e_display;
        case cmsSigOutputClass:
            return e_output;
        case cmsSigColorSpaceClass:
            return e_color_space;
        case cmsSigLinkClass:
            return e_link;
        case cmsSigAbstractClass:
            return e_abstract;
        case cmsSigNamedColorClass:
            return e_named_color;
        default:
            break;
    }
    Common::ReportWarning("false", 187, "CMS/LittleCMS", "GetDeviceClass",
                          "Invalid ICC Profile Class");
    return e_invalid_class;
}

ColorProfile::ProfileColorSpace LCMSColorProfile::GetColorSpace() const {
    switch (LibLCMS().cmsGetColorSpace(m_profile)) {
        case cmsSigGrayData:
            return e_gray;
        case cmsSigRgbData:
            return e_rgb;
        case cmsSigCmykData:
            return e_cmyk;
        case cmsSigLabData:
            return e_lab;
        // XYZ profiles end here too, so e_other does not mean an unusable profile.
        default:
            return e_other;
    }
}

}  // namespace CMS
}  // namespace qel
