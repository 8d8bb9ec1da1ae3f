// The soft mask of a graphics state, viewed over an ExtGState /SMask dictionary (not owned).
#pragma once

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class ISoftMask {
public:
    virtual ~ISoftMask() = default;
    virtual SDF::Obj* GetSDFObj() const = 0;
    virtual ColorSpace GetGroupColorSpace() const = 0;
    virtual bool GetBBox(Rect& box) const = 0;
    virtual Matrix2D GetMatrix() const = 0;
    virtual SDF::Obj* GetTransfer() const = 0;
    virtual bool IsAlpha() const = 0;
    virtual bool IsValid() const = 0;
    virtual bool GetBackdrop(ColorComponents& backdrop) const = 0;
    virtual bool GetMatte(ColorComponents& matte) const = 0;
};

class SoftMask : public ISoftMask {
public:
    // No soft mask.
    SoftMask() = default;
    // The mask of `dict` (none: no soft mask). It is valid, and keeps the dictionary, only
    // when /S is a name, /G a stream and the form's /Group a dictionary; an invalid mask keeps
    // what it could read and answers like no soft mask.
    explicit SoftMask(SDF::Obj* dict);

    // The dictionary; none for an invalid or empty mask.
    SDF::Obj* GetSDFObj() const override { return mp_dict; }
    // The group's /CS; an empty handle without one.
    ColorSpace GetGroupColorSpace() const override;
    // The group form's /BBox bound to `box`; false without one.
    bool GetBBox(Rect& box) const override;
    // The group form's /Matrix; the identity without one.
    Matrix2D GetMatrix() const override;
    SDF::Obj* GetTransfer() const override;
    // Whether /S is exactly the name Alpha (otherwise a luminosity mask).
    bool IsAlpha() const override;
    bool IsValid() const override { return mp_dict != nullptr; }
    // The /BC array as a colour of the group colour space (zeros of its size when the counts
    // differ, the array's numbers without a group colour space); false when /BC is no array.
    bool GetBackdrop(ColorComponents& backdrop) const override;
    // The /Matte array; false when it is no array.
    bool GetMatte(ColorComponents& matte) const override;

    SDF::Obj* GetGroupForm() const { return mp_group_form; }

private:
    SDF::Obj* mp_dict = nullptr;
    SDF::Obj* mp_source = nullptr;
    SDF::Obj* mp_group_form = nullptr;
    SDF::Obj* mp_group = nullptr;
    SDF::Obj* mp_subtype = nullptr;
};

}  // namespace PDF
}  // namespace qel
