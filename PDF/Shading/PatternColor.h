// A pattern used as a fill or stroke colour: a tiling pattern (coloured or uncoloured) or a
// shading pattern, read from its pattern dictionary or stream (not owned).
#pragma once

#include "Common/Matrix2D.h"
#include "PDF/Shading/Shading.h"

namespace qel {
namespace PDF {

class PatternColor {
public:
    enum PatternType : std::int32_t {
        e_colored_tiling_pattern = 0,
        e_uncolored_tiling_pattern = 1,
        e_shading = 2,
    };

    // PatternType 1 is a tiling pattern (PaintType 2 uncoloured, else coloured); any other a
    // shading pattern, whose Shading (required) becomes a handle. `associated` is the caller's
    // own pointer, kept as it is.
    PatternColor(SDF::Obj* pattern, void* associated = nullptr);

    PatternType GetType() const { return m_type; }
    SDF::Obj* GetSDFObj() const { return m_pattern; }
    // Matrix, the identity when absent.
    Matrix2D GetMatrix() const;
    void* GetAssociated() const { return m_associated; }
    void SetAssociated(void* associated) { m_associated = associated; }
    // Shading patterns only ("GetShading() can't be applied to this type of pattern.").
    const Shading& GetShading() const;
    // Tiling patterns only ("<operation>() can't be applied to this type of pattern."): 2 for
    // TilingType 3, else 0; the BBox as x1, y1, x2, y2; XStep; YStep (each required).
    std::int32_t GetTilingType() const;
    void GetBBox(double& x1, double& y1, double& x2, double& y2) const;
    double GetXStep() const;
    double GetYStep() const;
    bool IsValid() const { return m_pattern != nullptr; }

private:
    void CheckTiling(std::int32_t line, const char* operation) const;

    SDF::Obj* m_pattern;
    PatternType m_type = e_colored_tiling_pattern;
    Shading m_shading;
    void* m_associated;
};

}  // namespace PDF
}  // namespace qel
