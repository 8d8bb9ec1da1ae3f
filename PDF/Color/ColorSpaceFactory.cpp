// The colour-space factory: the class of each family.
#include <algorithm>
#include <vector>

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
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// Excessive nesting, a cycle and an unrecognised family all end here, so the message alone does
// not tell them apart.
[[noreturn]] void ThrowUnknown() {
    throw Common::FormatException("false", 46, "PDF/Color/ColorSpaceFactory", "Create",
                                  "Unknown color space.");
}

// The colour-space objects whose implementations this thread is making, outermost first: a
// space that refers back to one of them (through a base, alternate or underlying space) is a
// cycle of a damaged file.
thread_local std::vector<const SDF::Obj*> t_in_progress;

// Marks an object as being made for the life of the guard. Guards are destroyed in the reverse
// order of their making, so popping the last entry removes the guard's own.
class InProgress {
public:
    explicit InProgress(const SDF::Obj* obj) {
        if (std::find(t_in_progress.begin(), t_in_progress.end(), obj) != t_in_progress.end()) {
            // Throwing before the push keeps the list balanced, because the destructor does not
            // run for an object whose constructor threw.
            ThrowUnknown();
        }
        t_in_progress.push_back(obj);
    }
    // A copy would pop a second entry, so copying is ruled out.
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;
    ~InProgress() { t_in_progress.pop_back(); }
};

// A null object has the family e_null and so reaches the default case. Errors from the
// constructors pass through to the caller.
std::unique_ptr<ColorSpaceImpl> MakeOfFamily(SDF::Obj* obj, std::int32_t depth) {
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
    ThrowUnknown();
}

}  // namespace

std::unique_ptr<ColorSpaceImpl> ColorSpaceImpl::Create(SDF::Obj* obj, std::int32_t depth) {
    // Depth 8 is still accepted and 9 is refused, before the object is looked at.
    if (depth > kMaxNesting) {
        ThrowUnknown();
    }
    // The guard has to be a named local: it must last until the constructor called below returns,
    // so that nested calls to Create find this object in the list. The list holds the result of
    // GetDirectObj, while the constructor gets the object as it was passed.
    const InProgress guard(obj != nullptr ? obj->GetDirectObj(true) : nullptr);
    return MakeOfFamily(obj, depth);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
