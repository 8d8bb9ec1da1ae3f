// The triangle meshes that shadings give renderers, in shading space (not transformed): the
// vertices with their colours, the triangles, the edges with the triangles beside them and, for
// the meshes of patches, the edges of the patch outline; and the device-space box of a request.
#pragma once

#include <cstdint>

#include "Common/ColorComponents.h"

namespace qel {
namespace PDF {
namespace Shd {

struct MeshVertex {
    double x = 0;
    double y = 0;
    // In the shading's colour space, or in the base of an Indexed space.
    ColorComponents colour{0, 0, 0, 0};
    // The outline edges that leave and reach the vertex, -1 when none.
    std::int32_t out_edge = -1;
    std::int32_t in_edge = -1;
    // The patch parameters of the vertex, -1 when unset.
    double u = -1;
    double v = -1;
    // 1 when the vertex belongs to a quad that lies in the clip.
    std::uint8_t in_view = 0;
};

struct MeshTriangle {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    // 1 for the triangles of patch meshes, 0 in Gouraud meshes.
    std::uint8_t flag = 0;
};

// The edge from vertex a to vertex b, a triangle on it and the other one (-1 when none); in
// patch meshes the vertex of its triangle not on it, else -1.
struct MeshEdge {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t triangle = -1;
    std::int32_t neighbour = -1;
    std::int32_t opposite = -1;
};

// A view into a mesh that its shading owns; each pointer is none when its count is 0.
struct GouraudMesh {
    std::int32_t vertex_count = 0;
    std::int32_t triangle_count = 0;
    std::int32_t edge_count = 0;
    const MeshVertex* vertices = nullptr;
    const MeshTriangle* triangles = nullptr;
    const MeshEdge* edges = nullptr;
    std::int32_t boundary_count = 0;
    // Indices into the edges of the edges on the patch outline.
    const std::int32_t* boundary = nullptr;
};

// A device-space rectangle; the corners are in no required order.
struct DeviceBox {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    // Whether the normalised boxes share an area of non-zero width and height (boxes that only
    // touch do not), as the library's rectangles intersect.
    bool Meets(const DeviceBox& other) const;
    // Whether the normalised edges are equal within the library's tolerance.
    bool IsAlmostEqual(const DeviceBox& other) const;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
