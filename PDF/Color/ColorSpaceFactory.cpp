// The colour-space factory: the class of each family.
#include "Common/Exception.h"
#include "PDF/Color/CalGray.h"
#include "PDF/Color/CalRGB.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceN.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Color/ICC.h"
#include "PDF/Color/Indexed.h"
#include "PDF/Color/Lab.h"
#include "PDF/Color/Pattern.h"
#include "PDF/Color/Separation.h"

namespace qel {
namespace PDF {
namespace Color {

std::unique_ptr<ColorSpaceImpl> ColorSpaceImpl::Create(SDF::Obj* obj, std::int32_t depth) {
    if (depth > kMaxNesting) {
        throw Common::FormatException("depth<=kMaxNesting", 29, "PDF/Color/ColorSpaceFactory",
                                      "Create", "Color space nesting is too deep.");
    }
    switch (ColorSpace::GetFamilyFromName(obj)) {
        case ColorSpace::e_device_gray:
            return std::make_unique<DeviceGray>(obj);
        case ColorSpace::e_device_rgb:
            return std::make_unique<DeviceRGB>(obj);
        case ColorSpace::e_device_cmyk:
            return std::make_unique<DeviceCMYK>(obj);
        case ColorSpace::e_cal_gray:
            return std::make_unique<CalGray>(obj);
        case ColorSpace::e_cal_rgb:
            return std::make_unique<CalRGB>(obj);
        case ColorSpace::e_lab:
            return std::make_unique<Lab>(obj);
        case ColorSpace::e_icc:
            return std::make_unique<ICC>(obj, depth);
        case ColorSpace::e_indexed:
            return std::make_unique<Indexed>(obj, depth);
        case ColorSpace::e_pattern:
            return std::make_unique<Pattern>(obj, depth);
        case ColorSpace::e_separation:
            return std::make_unique<Separation>(obj, depth);
        case ColorSpace::e_device_n:
            return std::make_unique<DeviceN>(obj, depth);
        default:
            break;
    }
    throw Common::FormatException("false", 46, "PDF/Color/ColorSpaceFactory", "Create",
                                  "Unknown color space.");
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
