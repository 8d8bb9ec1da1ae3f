/*
 * Makes colour-space handles from PDF objects and forwards their operations to the shared
 * implementation. A handle is first looked up in the cache for its object; on a miss the factory
 * makes an implementation, which is then either attached to the cache or owned by the handle
 * alone. Operations pass through one check that turns an empty handle into an exception. Because
 * copies share an implementation, a base or alternate set through one handle is seen through the
 * others. The static services work on raw objects or on handles and need no earlier setup.
 */
#include "PDF/Color/ColorSpace.h"

#include <cstring>

#include "Common/Exception.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

struct FamilyName {
    const char* name;
    ColorSpace::Type family;
};

// Short and long names lead to the same family, so G and DeviceGray both give e_device_gray. A
// name that is not in the table ends as e_null, which the factory refuses.
constexpr FamilyName kFamilyNames[] = {
    {"DeviceRGB", ColorSpace::e_device_rgb},
    {"RGB", ColorSpace::e_device_rgb},
    {"DeviceGray", ColorSpace::e_device_gray},
    {"G", ColorSpace::e_device_gray},
    {"DeviceCMYK", ColorSpace::e_device_cmyk},
    {"CMYK", ColorSpace::e_device_cmyk},
    {"ICCBased", ColorSpace::e_icc},
    {"Indexed", ColorSpace::e_indexed},
    {"I", ColorSpace::e_indexed},
    {"CalGray", ColorSpace::e_cal_gray},
    {"CalRGB", ColorSpace::e_cal_rgb},
    {"Lab", ColorSpace::e_lab},
    {"Separation", ColorSpace::e_separation},
    {"DeviceN", ColorSpace::e_device_n},
    {"Pattern", ColorSpace::e_pattern},
};

// Gives `impl` and the spaces inside it that were read from parts of `owner`, which belongs to
// no document, the keeping of `owner`. A space of a document or of the device table is left
// alone; the nesting is bounded as the factory bounds it.
void KeepOwner(Color::ColorSpaceImpl* impl, const std::shared_ptr<SDF::Obj>& owner,
               std::int32_t depth) {
    // The null test has to come first, as the later ones use the pointer. It also ends the
    // recursion, because an empty base or alternate handle has no implementation.
    if (impl == nullptr || impl->GetSDFObj() == nullptr || impl->GetDoc() != nullptr ||
        depth > Color::ColorSpaceImpl::kMaxNesting) {
        return;
    }
    impl->KeepObject(owner);
    KeepOwner(impl->GetBaseColorSpace().GetImpl(), owner, depth + 1);
    KeepOwner(impl->GetAlternateColorSpace().GetImpl(), owner, depth + 1);
}

}  // namespace

ColorSpace::ColorSpace(Color::ColorSpaceImpl* impl) : SDF::ResourceHandle(impl) {}

// If the factory throws, nothing has been attached yet, so no half-made space can be found under
// the object later.
ColorSpace::ColorSpace(SDF::Obj* obj, std::int32_t depth) {
    if (obj == nullptr) {
        return;
    }
    if (FindCached(obj)) {
        // GetImpl casts without checking, so the kind of a cached resource has to be proved here,
        // before the handle can be used.
        if (dynamic_cast<Color::ColorSpaceImpl*>(GetResource()) == nullptr) {
            // The object was made into another kind of resource (a function, a shading).
            Release();
            throw Common::FormatException("v", 34, "PDF/ColorSpace", "ColorSpace", "Corrupt CS");
        }
        return;
    }
    // The unique_ptr gives up ownership here, so from this point the pointer must end in a handle,
    // through the cache or through the branch below.
    Color::ColorSpaceImpl* const made = Color::ColorSpaceImpl::Create(obj, depth).release();
    if (!AttachCached(*made)) {
        // An object outside any document: this handle alone holds the space.
        const SDF::ResourceHandle own(made);
        // The assignment shares the implementation with the local handle; when that one goes out
        // of scope, this handle is the one left holding it.
        SDF::ResourceHandle::operator=(own);
    }
}

// The space must exist before the owner can be handed to it. A null pointer gives an empty handle,
// and KeepOwner then returns at once.
ColorSpace::ColorSpace(const std::shared_ptr<SDF::Obj>& obj) : ColorSpace(obj.get()) {
    KeepOwner(GetImpl(), obj, 0);
}

Color::ColorSpaceImpl* ColorSpace::GetImpl() const {
    return static_cast<Color::ColorSpaceImpl*>(GetResource());
}

// The function name goes into the exception, so the error tells which operation met the empty
// handle.
const Color::ColorSpaceImpl& ColorSpace::Checked(const char* function) const {
    const Color::ColorSpaceImpl* const impl = GetImpl();
    if (impl == nullptr) {
        throw Common::FormatException("mp_impl", 74, "PDF/ColorSpace", function, "NULL ColorSpace");
    }
    return *impl;
}

ColorSpace::Type ColorSpace::GetType() const {
    return Checked("GetType").GetType();
}

std::int32_t ColorSpace::GetComponentNum() const {
    return Checked("GetComponentNum").GetComponentNum();
}

void ColorSpace::InitColor(ColorComponents& colour) const {
    Checked("InitColor").InitColor(colour);
}

void ColorSpace::InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const {
    Checked("InitComponentRanges").InitComponentRanges(low, range);
}

void ColorSpace::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    Checked("Convert2Gray").Convert2Gray(in, out);
}

void ColorSpace::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    Checked("Convert2RGB").Convert2RGB(in, out);
}

void ColorSpace::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    Checked("Convert2RGB").Convert2RGB(in, length, out);
}

void ColorSpace::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    Checked("Convert2CMYK").Convert2CMYK(in, out);
}

void ColorSpace::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    Checked("Convert2CMYK").Convert2CMYK(in, length, out);
}

ColorSpace ColorSpace::GetAlternateColorSpace() const {
    return Checked("GetAlternateColorSpace").GetAlternateColorSpace();
}

ColorSpace ColorSpace::GetBaseColorSpace() const {
    return Checked("GetBaseColorSpace").GetBaseColorSpace();
}

void ColorSpace::SetAlternateColorSpace(const ColorSpace& space) const {
    Checked("SetAlternateColorSpace");
    // Checked returns a const reference, so it serves here just for its test, and the change goes
    // through the pointer from GetImpl.
    GetImpl()->SetAlternateColorSpace(space);
}

void ColorSpace::SetBaseColorSpace(const ColorSpace& space) const {
    Checked("SetBaseColorSpace");
    GetImpl()->SetBaseColorSpace(space);
}

std::int32_t ColorSpace::GetBaseCompNum() const {
    return Checked("GetBaseCompNum").GetBaseCompNum();
}

void ColorSpace::GetBaseColor(std::int32_t index, ColorComponents& out) const {
    // The mask keeps the low 8 bits: 256 reads entry 0 and -1 reads entry 255.
    Checked("GetBaseColor").GetBaseColor(static_cast<std::uint8_t>(index & 0xFF), out);
}

ColorSpace::Type ColorSpace::GetFamilyFromName(const SDF::Obj* obj) {
    if (obj == nullptr) {
        return e_null;
    }
    // An object that matches none of the cases below is taken as the name itself.
    const SDF::Obj* named = obj;
    if (obj->IsArray()) {
        // This test precedes the dictionary case because a stream would also match that one; with
        // N present the family is settled without looking at any name.
        named = obj->GetAt(0);
    } else if (obj->IsStream() && obj->FindObj(SDF::Name("N")) != nullptr) {
        return e_icc;
    } else if (obj->IsDict() || obj->IsStream()) {
        for (SDF::DictIterator pos = obj->DictBegin(); pos.HasNext(); pos.Next()) {
            if (pos.Value()->IsName()) {
                named = pos.Value();
                break;
            }
        }
    }
    const char* const name = named->GetName();
    for (const FamilyName& entry : kFamilyNames) {
        if (std::strcmp(name, entry.name) == 0) {
            return entry.family;
        }
    }
    return e_null;
}

// Looks one level deep: an Indexed space over a Separation space whose alternate is the device
// space stays as it is. The result is true for any non-empty handle, even when nothing was
// replaced, so it does not tell whether a change was made.
bool ColorSpace::ReplaceDeviceColorSpace(ColorSpace& space, const ColorSpace& replacement,
                                         Type family) {
    if (space.GetImpl() == nullptr) {
        return false;
    }
    const Type type = space.GetType();
    if (type == family) {
        // This redirects the caller's handle alone; other handles on the old space keep it. The
        // two branches below instead change the shared implementation, which its other holders see
        // too.
        space = replacement;
    } else if (type == e_indexed || type == e_pattern) {
        const ColorSpace base = space.GetBaseColorSpace();
        if (base.GetImpl() != nullptr && base.GetType() == family) {
            space.SetBaseColorSpace(replacement);
        }
    } else if (type == e_separation || type == e_device_n) {
        const ColorSpace alternate = space.GetAlternateColorSpace();
        if (alternate.GetImpl() != nullptr && alternate.GetType() == family) {
            space.SetAlternateColorSpace(replacement);
        }
    }
    return true;
}

bool ColorSpace::ReadColorFromArray(const SDF::Obj* array, const ColorSpace* space,
                                    ColorComponents& out) {
    if (array == nullptr || !array->IsArray()) {
        return false;
    }
    const std::uint32_t k = array->Size();
    out.SetCount(k);
    // Widening the size to 64 signed bits keeps the comparison with the signed component count
    // exact. Without a space no size counts as wrong.
    const bool wrong_size =
        space != nullptr && static_cast<std::int64_t>(k) != space->GetComponentNum();
    for (std::uint32_t i = 0; i < k; ++i) {
        // With a 3-component space, an array of 4 numbers gives four zeros, and its elements are
        // not read at all.
        out.SetAt(i, wrong_size ? 0.0 : array->GetAt(i)->GetNumber());
    }
    return true;
}

}  // namespace PDF
}  // namespace qel
