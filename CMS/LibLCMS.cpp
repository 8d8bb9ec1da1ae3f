/*
 * Opens the Little CMS shared library on first use and fills one table with the addresses of its
 * functions. Callers reach Little CMS through the reference that LibLCMS() returns, so the first
 * of them pays for the loading and later calls only read the table. The headers supply the types
 * alone: decltype does not evaluate its operand, so naming a function there creates no link
 * dependency.
 */
#include "CMS/LibLCMS.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace CMS {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibLCMS = "liblcms2.so.2";

}  // namespace

const LibLCMSFunctions& LibLCMS() {
    // A local static is initialised by one thread while others wait. If an exception leaves the
    // lambda, it counts as not initialised, which is what makes the next call try again.
    static const LibLCMSFunctions functions = [] {
        // Static as well, so the library object outlives the lambda and the addresses taken from
        // it stay usable.
        static const SharedLibrary library(kLibLCMS);
        // The entries fill the struct by position and must keep the order of its fields; two
        // swapped entries of the same type would still compile. The compiler does not compare the
        // quoted name with the decltype either, so change both together.
        return LibLCMSFunctions{
            library.Function<decltype(::cmsSetLogErrorHandler)>("cmsSetLogErrorHandler"),
            library.Function<decltype(::cmsCreateContext)>("cmsCreateContext"),
            library.Function<decltype(::cmsDeleteContext)>("cmsDeleteContext"),
            library.Function<decltype(::cmsSetLogErrorHandlerTHR)>("cmsSetLogErrorHandlerTHR"),
            library.Function<decltype(::cmsOpenProfileFromMem)>("cmsOpenProfileFromMem"),
            library.Function<decltype(::cmsOpenProfileFromMemTHR)>("cmsOpenProfileFromMemTHR"),
            library.Function<decltype(::cmsCreate_sRGBProfileTHR)>("cmsCreate_sRGBProfileTHR"),
            library.Function<decltype(::cmsCreateGrayProfile)>("cmsCreateGrayProfile"),
            library.Function<decltype(::cmsCreateXYZProfile)>("cmsCreateXYZProfile"),
            library.Function<decltype(::cmsCreateLab2Profile)>("cmsCreateLab2Profile"),
            library.Function<decltype(::cmsCloseProfile)>("cmsCloseProfile"),
            library.Function<decltype(::cmsGetColorSpace)>("cmsGetColorSpace"),
            library.Function<decltype(::cmsGetDeviceClass)>("cmsGetDeviceClass"),
            library.Function<decltype(::cmsGetEncodedICCversion)>("cmsGetEncodedICCversion"),
            library.Function<decltype(::cmsChannelsOf)>("cmsChannelsOf"),
            library.Function<decltype(::_cmsLCMScolorSpace)>("_cmsLCMScolorSpace"),
            library.Function<decltype(::cmsBuildGamma)>("cmsBuildGamma"),
            library.Function<decltype(::cmsFreeToneCurve)>("cmsFreeToneCurve"),
            library.Function<decltype(::cmsD50_xyY)>("cmsD50_xyY"),
            library.Function<decltype(::cmsXYZ2xyY)>("cmsXYZ2xyY"),
            library.Function<decltype(::cmsCreateTransform)>("cmsCreateTransform"),
            library.Function<decltype(::cmsCreateTransformTHR)>("cmsCreateTransformTHR"),
            library.Function<decltype(::cmsDeleteTransform)>("cmsDeleteTransform"),
            library.Function<decltype(::cmsDoTransform)>("cmsDoTransform")};
    }();
    return functions;
}

}  // namespace CMS
}  // namespace qel
