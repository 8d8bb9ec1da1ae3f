/*
 * Reads the backdrop and matte colours of a soft-mask dictionary; both lookups refuse anything but
 * an array and share one helper.
 */
#include "PDF/Image/SoftMaskColors.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// The numbers of the array into `out`, or zeros.
void Read(const SDF::Obj& array, bool zeros, ColorComponents& out) {
    out.SetCount(array.Size());
    for (std::uint32_t i = 0; i < array.Size(); ++i) {
        // With zeros set, the entries are not looked at.
        out.SetAt(i, zeros ? 0.0 : array.GetAt(i)->GetNumber());
    }
}

}  // namespace

bool GetBackdropColor(const SDF::Obj& soft_mask, const ColorSpace& group_space,
                      ColorComponents& out) {
    const SDF::Obj* const backdrop = soft_mask.FindObj(SDF::Name("BC"));
    if (backdrop == nullptr || !backdrop->IsArray()) {
        return false;
    }
    // Three BC numbers for a one-component group become three zeros, not one.
    const bool mismatch = group_space.GetImpl() != nullptr &&
                          static_cast<std::int64_t>(group_space.GetComponentNum()) !=
                              static_cast<std::int64_t>(backdrop->Size());
    Read(*backdrop, mismatch, out);
    return true;
}

bool GetMatte(const SDF::Obj& soft_mask, ColorComponents& out) {
    const SDF::Obj* const matte = soft_mask.FindObj(SDF::Name("Matte"));
    if (matte == nullptr || !matte->IsArray()) {
        return false;
    }
    // There is no colour space to compare with, so the numbers are taken as they stand.
    Read(*matte, false, out);
    return true;
}

}  // namespace PDF
}  // namespace qel
