// Questions about the form XObject of a form element, viewed over its stream (not owned).
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class IFormXObj {
public:
    virtual ~IFormXObj() = default;
    virtual bool GetBBox(Rect& box) const = 0;
    virtual bool GetTransparencyGroup(bool& isolated, bool& knockout) const = 0;
    virtual ColorSpace GetGroupColorSpace() const = 0;
    virtual std::int32_t GetGroupColorModel(std::int32_t default_model) const = 0;
    virtual Matrix2D GetMatrix() const = 0;
};

class FormXObj : public IFormXObj {
public:
    explicit FormXObj(SDF::Obj* form = nullptr) : mp_form(form) {}

    SDF::Obj* GetSDFObj() const { return mp_form; }
    void SetSDFObj(SDF::Obj* form) { mp_form = form; }

    // /BBox bound to `box`; true only for an array of four entries.
    bool GetBBox(Rect& box) const override;
    // False, the outputs unchanged, without a /Group whose /S is the name Transparency;
    // otherwise sets isolated from /I and knockout from /K where each is a boolean.
    bool GetTransparencyGroup(bool& isolated, bool& knockout) const override;
    // The group's /CS; DeviceCMYK without a /Group dictionary or its /CS.
    ColorSpace GetGroupColorSpace() const override;
    // 4 for a DeviceRGB group space, 5 for a DeviceCMYK one; `default_model` for any other
    // space, without a group space, or while no colour management is active.
    std::int32_t GetGroupColorModel(std::int32_t default_model) const override;
    // /Matrix; the identity without one.
    Matrix2D GetMatrix() const override;

private:
    SDF::Obj* FindGroup() const;

    SDF::Obj* mp_form;
};

}  // namespace PDF
}  // namespace qel
