// The shared implementation of a shading dictionary: the accessors every shading type answers,
// with the defaults that raise "<operation>() can't be applied to this shading type" where a
// type has no such parameter, and the factory that picks the class by ShadingType.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Function/Function.h"
#include "PDF/Shading/Mesh.h"
#include "SDF/SharedResource.h"

namespace qel {
namespace PDF {
namespace Shd {

class ShadingImpl : public SDF::SharedResource {
public:
    // The shading types: the PDF ShadingType minus one.
    enum Type : std::int32_t {
        e_function_based = 0,
        e_axial = 1,
        e_radial = 2,
        e_free_form_gouraud = 3,
        e_lattice_gouraud = 4,
        e_coons_patch = 5,
        e_tensor_patch = 6,
    };

    explicit ShadingImpl(SDF::Obj* obj);

    // The implementation of the shading dictionary or stream by its ShadingType (1 to 7, cut
    // toward zero); raises "Unknown shading type." for another type. The constructors' errors
    // pass.
    static std::unique_ptr<ShadingImpl> Create(SDF::Obj* obj);

    SDF::Obj* GetSDFObj() const override { return m_obj; }
    SDF::SDFDoc* GetSDFDoc() const override { return m_doc; }
    SDF::SDFDoc* GetDoc() const { return m_doc; }

    virtual Type GetType() const = 0;
    bool HasBBox() const;
    // The BBox as x1, y1, x2, y2; zeros when absent.
    void GetBBox(double& x1, double& y1, double& x2, double& y2) const;
    bool HasBackground() const;
    // The Background colour into `out` and true; four zeros and false when there is none.
    // Raises "Invalid background color in shading dictionary" when the ColorSpace has another
    // number of components.
    bool GetBackground(ColorComponents& out) const;
    // AntiAlias, false when absent.
    bool GetAntiAlias() const;

    // The colour space set on the shading, else a new handle on its ColorSpace entry (whose
    // absence raises the object model's required-key error); the entry's space is not kept.
    ColorSpace GetColorSpace() const;
    // Puts the space in place of the ColorSpace entry for every later GetColorSpace (a default
    // colour space in effect); an empty handle gives the entry back.
    void SetColorSpace(const ColorSpace& space) { m_color_space = space; }

    // Axial and radial shadings: the parameter domain t0, t1 (0 and 1 without Domain), the
    // Extend flags (false without Extend) and the colour at t (not clipped, not extended).
    virtual double GetParamStart() const;
    virtual double GetParamEnd() const;
    virtual bool IsExtendStart() const;
    virtual bool IsExtendEnd() const;
    virtual void GetColor(double t, ColorComponents& out) const;
    // Axial: the axis end points; radial: the two circles.
    virtual void GetCoords(double& x0, double& y0, double& x1, double& y1) const;
    virtual void GetCoords(double& x0, double& y0, double& r0, double& x1, double& y1,
                           double& r1) const;
    // Function-based shadings: the domain (0 1 0 1 without Domain), the matrix (the identity
    // without Matrix) and the colour at a domain point.
    virtual void GetDomain(double& x0, double& x1, double& y0, double& y1) const;
    virtual Matrix2D GetMatrix() const;
    virtual void GetColor(double x, double y, ColorComponents& out) const;
    // Gouraud shadings: the triangle mesh, read from the stream on the first call (errors of
    // a failed read pass, and the next call reads again).
    virtual GouraudMesh GetGouraudMesh();
    // Patch shadings: one mesh per patch in the clip, tessellated for the transform from
    // shading space to device space, the device-space clip, the step length in device units
    // and whether folded patches are resolved. The views stay valid until the next request.
    virtual void GetGouraudMeshes(std::vector<GouraudMesh>& out, const Matrix2D& transform,
                                  const DeviceBox& clip, double step, bool fold_handling);

protected:
    // Reads Function: one handle for each element of an array, else one handle.
    void ReadFunctions();
    // The colour of the functions at the inputs: one function gives all components, k
    // functions one component each.
    void EvalColor(const double* in, std::int32_t count, ColorComponents& out) const;
    // Parameter accessors shared by axial and radial shadings.
    double ReadParam(std::uint32_t index, double absent) const;
    bool ReadExtend(std::uint32_t index) const;

    std::vector<Function> m_functions;

private:
    SDF::Obj* m_obj;
    SDF::SDFDoc* m_doc;
    ColorSpace m_color_space;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
