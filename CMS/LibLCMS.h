// Little CMS 2, opened at the first colour conversion of a run instead of linked: linked, it
// would be loaded and relocated by every run of the program, also by the runs (merge, split,
// encrypt) that never convert a colour. Every call of Little CMS goes through this kit: the
// engine's (CMS/LittleCMS.h) and the n-channel profiles of HD Photo images (Image).
#pragma once

#include <lcms2.h>

namespace qel {
namespace CMS {

// The functions of Little CMS that the library calls, under their own names.
struct LibLCMSFunctions {
    decltype(&::cmsSetLogErrorHandler) cmsSetLogErrorHandler;
    decltype(&::cmsCreateContext) cmsCreateContext;
    decltype(&::cmsDeleteContext) cmsDeleteContext;
    decltype(&::cmsSetLogErrorHandlerTHR) cmsSetLogErrorHandlerTHR;
    decltype(&::cmsOpenProfileFromMem) cmsOpenProfileFromMem;
    decltype(&::cmsOpenProfileFromMemTHR) cmsOpenProfileFromMemTHR;
    decltype(&::cmsCreate_sRGBProfileTHR) cmsCreate_sRGBProfileTHR;
    decltype(&::cmsCreateGrayProfile) cmsCreateGrayProfile;
    decltype(&::cmsCreateXYZProfile) cmsCreateXYZProfile;
    decltype(&::cmsCreateLab2Profile) cmsCreateLab2Profile;
    decltype(&::cmsCloseProfile) cmsCloseProfile;
    decltype(&::cmsGetColorSpace) cmsGetColorSpace;
    decltype(&::cmsGetDeviceClass) cmsGetDeviceClass;
    decltype(&::cmsGetEncodedICCversion) cmsGetEncodedICCversion;
    decltype(&::cmsChannelsOf) cmsChannelsOf;
    decltype(&::_cmsLCMScolorSpace) _cmsLCMScolorSpace;
    decltype(&::cmsBuildGamma) cmsBuildGamma;
    decltype(&::cmsFreeToneCurve) cmsFreeToneCurve;
    decltype(&::cmsD50_xyY) cmsD50_xyY;
    decltype(&::cmsXYZ2xyY) cmsXYZ2xyY;
    decltype(&::cmsCreateTransform) cmsCreateTransform;
    decltype(&::cmsCreateTransformTHR) cmsCreateTransformTHR;
    decltype(&::cmsDeleteTransform) cmsDeleteTransform;
    decltype(&::cmsDoTransform) cmsDoTransform;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibLCMSFunctions& LibLCMS();

}  // namespace CMS
}  // namespace qel
