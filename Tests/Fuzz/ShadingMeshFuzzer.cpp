// Opens the input as a document and meshes every free-form, lattice-form, Coons and
// tensor-product shading among its first objects: the triangle mesh of a Gouraud shading, and
// the patch meshes under two views (the identity over a page, then a scaled, sheared and moved
// view with a coarser step), each with fold handling off and then on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Common/Matrix2D.h"
#include "PDF/Shading/Shading.h"
#include "SDF/Indirect.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxObjects = 500;

void Mesh(SDF::Obj* obj) {
    const PDF::Shading shading(obj);
    PDF::Shd::ShadingImpl* const impl = shading.GetImpl();
    if (impl == nullptr) {
        return;
    }
    const PDF::Shd::ShadingImpl::Type type = impl->GetType();
    if (type == PDF::Shd::ShadingImpl::e_free_form_gouraud ||
        type == PDF::Shd::ShadingImpl::e_lattice_gouraud) {
        const PDF::Shd::GouraudMesh mesh = impl->GetGouraudMesh();
        // The view must hold what it counts.
        for (std::int32_t i = 0; i < mesh.triangle_count; ++i) {
            if (mesh.triangles[i].a >= mesh.vertex_count) {
                __builtin_trap();
            }
        }
        return;
    }
    if (type != PDF::Shd::ShadingImpl::e_coons_patch &&
        type != PDF::Shd::ShadingImpl::e_tensor_patch) {
        return;
    }
    struct View {
        Matrix2D transform;
        PDF::Shd::DeviceBox clip;
        double step;
    };
    const View views[] = {
        {Matrix2D(), {0, 0, 612, 792}, 1},
        {Matrix2D(2, 0.5, -0.5, 2, 10, 20), {0, 0, 1224, 1584}, 2},
    };
    std::vector<PDF::Shd::GouraudMesh> meshes;
    for (const View& view : views) {
        for (const bool fold : {false, true}) {
            try {
                impl->GetGouraudMeshes(meshes, view.transform, view.clip, view.step, fold);
            } catch (const Common::Exception&) {
            }
            for (const PDF::Shd::GouraudMesh& mesh : meshes) {
                for (std::int32_t i = 0; i < mesh.boundary_count; ++i) {
                    if (mesh.boundary[i] >= mesh.edge_count) {
                        __builtin_trap();
                    }
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    for (std::uint32_t number = 1; number < kMaxObjects; ++number) {
        qel::SDF::Indirect* const entry = doc->GetEntryOrNull(number);
        if (entry == nullptr) {
            return 0;
        }
        try {
            Mesh(entry);
        } catch (const qel::Common::Exception&) {
        }
    }
    return 0;
}
