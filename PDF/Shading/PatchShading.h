// Coons (type 6) and tensor-product (type 7) patch mesh shadings: the bit-packed patches of the
// stream, and their tessellation into one triangle mesh per patch for a view (transform, clip,
// step, fold handling), kept until a later request changes the view.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Common/Matrix2D.h"
#include "PDF/Shading/Mesh.h"
#include "PDF/Shading/ShadingImpl.h"
#include "PDF/Shading/ShadingPatch.h"

namespace qel {
namespace PDF {
namespace Shd {

struct MeshErrors;

class PatchShading : public ShadingImpl {
public:
    // The most patches read from a stream; later ones are not read, with a warning.
    static constexpr std::size_t kMaxPatches = 65536;

    explicit PatchShading(SDF::Obj* obj) : ShadingImpl(obj) {}

    // Under the shading's lock: reads the patches on the first request (and after a failed
    // one), prepares them again as far as the view changed, and gives the meshes of the
    // patches in the clip. The errors of reading and of the edge subdivision pass; the next
    // request then reads again.
    void GetGouraudMeshes(std::vector<GouraudMesh>& out, const Matrix2D& transform,
                          const DeviceBox& clip, double step, bool fold_handling) override;
    // Replaces the patches and functions by those of the stream.
    virtual void Parse() = 0;
    // The per-patch work after a change of the view.
    void PreparePatches(bool step_changed, bool scale_changed, bool other_changed,
                        bool clip_changed, bool fold_changed);
    // Whether two shading-space points fall into one device cell (coordinates truncated).
    bool SameDeviceCell(const PatchPoint& p, const PatchPoint& q) const;

    const std::vector<std::unique_ptr<ShadingPatch>>& GetPatches() const { return m_patches; }

protected:
    // Reads the patches of a tensor-product or Coons stream.
    void ParsePatches(bool tensor, const MeshErrors& errors);

private:
    // Fills U and V of the patch from its four edges.
    void subdPatchEdges(ShadingPatch& patch, bool tiny);
    // The parameter grid, refinement, folds and triangles of a patch in the clip.
    void BuildPatch(ShadingPatch& patch, bool tiny);
    void CopyView(ShadingPatch& patch) const;

    bool m_prepared = false;
    std::vector<std::unique_ptr<ShadingPatch>> m_patches;
    std::int32_t m_component_num = 0;
    ColorSpace m_space;
    Matrix2D m_transform;
    DeviceBox m_clip;
    double m_step = 1.0;
    double m_tolerance = 0.0078125;
    bool m_fold_handling = false;
    std::recursive_mutex m_mutex;
};

class CoonsShading : public PatchShading {
public:
    using PatchShading::PatchShading;
    Type GetType() const override { return e_coons_patch; }
    void Parse() override;
};

class TensorShading : public PatchShading {
public:
    using PatchShading::PatchShading;
    Type GetType() const override { return e_tensor_patch; }
    void Parse() override;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
