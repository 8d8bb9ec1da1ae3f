// Free-form (type 4) and lattice-form (type 5) Gouraud-shaded triangle meshes: the bit-packed
// vertices of the stream, read once into vertices, triangles and the edges between them.
#pragma once

#include <mutex>
#include <vector>

#include "PDF/Shading/Mesh.h"
#include "PDF/Shading/ShadingImpl.h"

namespace qel {
namespace PDF {
namespace Shd {

class GouraudShading : public ShadingImpl {
public:
    // The most vertices read from a stream; later ones are not read.
    static constexpr std::size_t kMaxVertices = std::size_t{1} << 20;

    GouraudShading(SDF::Obj* obj, bool lattice) : ShadingImpl(obj), m_lattice(lattice) {}

    Type GetType() const override { return m_lattice ? e_lattice_gouraud : e_free_form_gouraud; }
    // Under the shading's lock: reads the stream when no read has succeeded yet. A failed read
    // leaves the mesh as it was.
    GouraudMesh GetGouraudMesh() override;

private:
    // Reads the mesh into the three vectors (empty on entry).
    void Parse(std::vector<MeshVertex>& vertices, std::vector<MeshTriangle>& triangles,
               std::vector<MeshEdge>& edges, std::vector<Function>& functions) const;

    bool m_lattice;
    bool m_parsed = false;
    std::vector<MeshVertex> m_vertices;
    std::vector<MeshTriangle> m_triangles;
    std::vector<MeshEdge> m_edges;
    std::mutex m_mutex;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
