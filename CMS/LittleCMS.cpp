/*
 * Builds profiles and transforms with Little CMS and hands them out behind the engine's own
 * interfaces. Profile handles pass through Wrap, which turns a failed creation into an empty
 * pointer. CreateTransform takes the handles back out, derives the pixel formats from their colour
 * spaces and gives the new transform its channel counts. The gray and XYZ profiles are kept in the
 * engine, guarded by the base class's profile mutex.
 */
#include "CMS/LittleCMS.h"

#include <vector>

#include "CMS/LibLCMS.h"
#include "CMS/Private/LCMSColorProfile.h"
#include "CMS/Private/LCMSTransform.h"
#include "Common/Warning.h"

namespace qel {
namespace CMS {
namespace {

// The Little CMS transform format of a profile's data colour space with 8 bits a channel,
// interleaved; 0 when Little CMS has no pixel type for it.
cmsUInt32Number FormatOf(const LCMSColorProfile& profile) {
    const cmsColorSpaceSignature space = LibLCMS().cmsGetColorSpace(profile.GetHandle());
    const cmsInt32Number pixel_type = LibLCMS()._cmsLCMScolorSpace(space);
    if (pixel_type < 0) {
        return 0;
    }
    // The pixel type starts at bit 16, the channel count at bit 3, and the low bits hold the bytes
    // a channel. RGB, pixel type 4 with 3 channels, gives 0x40000 + 1 + 24 = 0x40019.
    return (static_cast<cmsUInt32Number>(pixel_type) << 16) + 1 +
           (LibLCMS().cmsChannelsOf(space) << 3);
}

// Keeps a null handle out of LCMSColorProfile, which would otherwise pass it to Little CMS on
// every question and on closing.
std::unique_ptr<ColorProfile> Wrap(cmsHPROFILE profile) {
    if (profile == nullptr) {
        return nullptr;
    }
    return std::make_unique<LCMSColorProfile>(profile);
}

void ForwardError(cmsContext context, cmsUInt32Number error_code, const char* text) {
    Common::ReportColorManagementError(context, error_code, text);
}

}  // namespace

LittleCMS::LittleCMS() {
    // This is the engine's first use of the library, so a failed load leaves the constructor by
    // exception and no engine is stored. The handler is set for the global context, the one the
    // calls here work in.
    LibLCMS().cmsSetLogErrorHandler(&ForwardError);
}

LittleCMS::~LittleCMS() = default;

ColorProfile* LittleCMS::GetGrayProfile() {
    // The mutex is not recursive: nothing called while it is held may ask for the gray, XYZ or a
    // default profile.
    const std::lock_guard<std::mutex> lock(GetProfileMutex());
    if (m_gray == nullptr) {
        cmsToneCurve* const curve = LibLCMS().cmsBuildGamma(nullptr, 2.2);
        if (curve != nullptr) {
            m_gray = Wrap(LibLCMS().cmsCreateGrayProfile(LibLCMS().cmsD50_xyY(), curve));
            // The profile holds its own copy of the curve, so the curve is freed whether or not a
            // profile was made.
            LibLCMS().cmsFreeToneCurve(curve);
        }
    }
    return m_gray.get();
}

ColorProfile* LittleCMS::GetXYZProfile() {
    const std::lock_guard<std::mutex> lock(GetProfileMutex());
    if (m_xyz == nullptr) {
        m_xyz = Wrap(LibLCMS().cmsCreateXYZProfile());
    }
    return m_xyz.get();
}

std::unique_ptr<ColorProfile> LittleCMS::CreateProfile(const std::uint8_t* data, std::size_t size) {
    // Little CMS takes a 32-bit size; without the upper limit, 4 GiB + 100 bytes would be opened
    // as 100 bytes.
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu) {
        return nullptr;
    }
    return Wrap(LibLCMS().cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size)));
}

std::unique_ptr<ColorTransform> LittleCMS::CreateTransform(const ColorProfile& source,
                                                           const ColorProfile& destination) {
    const auto* const from = dynamic_cast<const LCMSColorProfile*>(&source);
    const auto* const to = dynamic_cast<const LCMSColorProfile*>(&destination);
    // Only this engine's own profile class carries a Little CMS handle; a profile of another class
    // gives no transform.
    if (from == nullptr || to == nullptr) {
        return nullptr;
    }
    const std::int32_t in = from->GetNumComps();
    const std::int32_t out = to->GetNumComps();
    const cmsUInt32Number in_format = FormatOf(*from);
    const cmsUInt32Number out_format = FormatOf(*to);
    // The counts must be above 0 because TransformBuffer divides by the input count. Their sum is
    // 7 for CMYK to RGB, and 16 + 16 just passes.
    if (in_format == 0 || out_format == 0 || in <= 0 || out <= 0 ||
        in + out > LCMSTransform::kScratchSize) {
        return nullptr;
    }
    cmsHTRANSFORM const transform = LibLCMS().cmsCreateTransform(
        from->GetHandle(), in_format, to->GetHandle(), out_format, INTENT_PERCEPTUAL, 0);
    if (transform == nullptr) {
        return nullptr;
    }
    return std::make_unique<LCMSTransform>(transform, in, out);
}

std::unique_ptr<ColorProfile> LittleCMS::CreateLabProfile(double x, double y, double z) {
    const cmsCIEXYZ white{x, y, z};
    cmsCIExyY white_xyy;
    // Little CMS wants the white point as chromaticity: XYZ 0.9642, 1, 0.8249 becomes about x
    // 0.3457, y 0.3585 with Y 1.
    LibLCMS().cmsXYZ2xyY(&white_xyy, &white);
    return Wrap(LibLCMS().cmsCreateLab2Profile(&white_xyy));
}

}  // namespace CMS
}  // namespace qel
