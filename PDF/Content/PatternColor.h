// The pattern part of a fill or stroke colour: a tiling pattern (coloured or uncoloured) or a
// shading pattern, viewed over its pattern dictionary or stream (not owned).
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "PDF/Rect.h"
#include "PDF/Shading/Shading.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class IPatternColor {
public:
    virtual std::int32_t GetType() const = 0;
    virtual SDF::Obj* GetSDFObj() const = 0;
    virtual Matrix2D GetMatrix() const = 0;
    virtual std::int32_t GetDisplayListId() const = 0;
    virtual void SetDisplayListId(std::int32_t id) = 0;
    virtual Shading GetShading() const = 0;
    virtual std::int32_t GetTilingType() const = 0;
    virtual Rect GetBBox() const = 0;
    virtual double GetXStep() const = 0;
    virtual double GetYStep() const = 0;
    virtual bool IsValid() const = 0;

protected:
    ~IPatternColor() = default;
};

class PatternColor : public IPatternColor {
public:
    enum Type : std::int32_t {
        e_uncolored_tiling_pattern = 0,
        e_colored_tiling_pattern = 1,
        e_shading = 2,
        e_null = 3,
    };

    // No pattern: type 3, identifier -1.
    PatternColor() = default;
    // The pattern of `pattern` (none: no valid pattern): /PatternType 1 is a tiling pattern
    // by /PaintType (1 coloured, 2 uncoloured, else no valid pattern), /PatternType 2 a shading
    // pattern whose /Shading becomes a handle (empty without one), numbers cut toward zero.
    // `id` is the caller's display-list identifier (-1 for none). The shading factory's
    // errors pass.
    explicit PatternColor(SDF::Obj* pattern, std::int32_t id = -1);

    std::int32_t GetType() const override { return m_type; }
    SDF::Obj* GetSDFObj() const override { return mp_pattern; }
    // /Matrix; the identity without a pattern or a /Matrix.
    Matrix2D GetMatrix() const override;
    std::int32_t GetDisplayListId() const override { return m_id; }
    void SetDisplayListId(std::int32_t id) override { m_id = id; }
    // Shading patterns only: raises "GetShading() can't be applied to this type of pattern.".
    Shading GetShading() const override;
    // Tiling patterns only (else "<operation>() can't be applied to this type of pattern."):
    // 2 for /TilingType 3, else 0; /BBox bound to its array; /XStep; /YStep. A missing
    // /TilingType, /XStep or /YStep raises "The dictionary does not contain required key: ".
    std::int32_t GetTilingType() const override;
    Rect GetBBox() const override;
    double GetXStep() const override;
    double GetYStep() const override;
    bool IsValid() const override { return mp_pattern != nullptr; }

private:
    void CheckTiling(std::int32_t line, const char* operation) const;

    SDF::Obj* mp_pattern = nullptr;
    Type m_type = e_null;
    Shading m_shading;
    std::int32_t m_id = -1;
};

}  // namespace PDF
}  // namespace qel
