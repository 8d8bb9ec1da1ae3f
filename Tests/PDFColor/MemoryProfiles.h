// ICC profiles made in memory by Little CMS for the tests: sRGB, a gray profile of gamma 2.2
// and the Lab identity profile (version 2, D50), as the bytes of a profile stream.
#pragma once

#include <lcms2.h>

#include <string>

namespace qel {
namespace PDF {
namespace Color {

// The bytes of the profile, which is closed; empty when Little CMS made none.
inline std::string SavedProfile(cmsHPROFILE profile) {
    std::string bytes;
    cmsUInt32Number size = 0;
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, &bytes[0], &size)) {
            bytes.clear();
        }
    }
    if (profile != nullptr) {
        cmsCloseProfile(profile);
    }
    return bytes;
}

inline std::string SRGBProfile() {
    return SavedProfile(cmsCreate_sRGBProfile());
}

inline std::string GrayProfile() {
    cmsToneCurve* const curve = cmsBuildGamma(nullptr, 2.2);
    const std::string bytes = SavedProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// Little CMS makes it an abstract profile; it is saved as a colour-space profile, as a Lab
// profile that an ICCBased space may hold.
inline std::string LabProfile() {
    cmsHPROFILE const profile = cmsCreateLab2Profile(nullptr);
    if (profile != nullptr) {
        cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
    }
    return SavedProfile(profile);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
