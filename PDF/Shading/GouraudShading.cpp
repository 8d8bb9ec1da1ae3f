/*
 * Turns the stream of a free-form or lattice Gouraud shading into vertices, triangles and edges
 * that refer to each other by index. GetGouraudMesh parses on first use and then hands out
 * pointers into the stored vectors. Parse reads one vertex record at a time; free-form vertices go
 * straight to FreeFormBuilder, which follows their edge flags, while a lattice is triangulated
 * once all its vertices are known. In an edge, -1 stands for no triangle on that side.
 */
#include "PDF/Shading/GouraudShading.h"

#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Filters/BitStreamReader.h"
#include "Filters/Filter.h"
#include "PDF/Shading/Private/MeshDecode.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

constexpr const char* kFile = "PDF/Shading/GouraudShading";

// Both kinds name type 4 in their messages.
constexpr MeshErrors kErrors = {kFile, 4};

MeshEdge Edge(std::int64_t a, std::int64_t b, std::int64_t triangle, std::int64_t neighbour) {
    MeshEdge edge;
    edge.a = static_cast<std::int32_t>(a);
    edge.b = static_cast<std::int32_t>(b);
    edge.triangle = static_cast<std::int32_t>(triangle);
    edge.neighbour = static_cast<std::int32_t>(neighbour);
    return edge;
}

MeshTriangle Triangle(std::int64_t a, std::int64_t b, std::int64_t c) {
    MeshTriangle triangle;
    triangle.a = static_cast<std::int32_t>(a);
    triangle.b = static_cast<std::int32_t>(b);
    triangle.c = static_cast<std::int32_t>(c);
    return triangle;
}

// The free-form triangles: each vertex after the first three of a triangle continues the
// last triangle by its edge flag (1 the side b c, 2 the side a c) or starts a new one.
class FreeFormBuilder {
public:
    FreeFormBuilder(std::vector<MeshTriangle>& triangles, std::vector<MeshEdge>& edges)
        : m_triangles(triangles), m_edges(edges) {}

    // Takes the index of the vertex just stored. The flag counts only once a triangle is complete;
    // the second and third vertices of a new triangle are taken whatever their flags say.
    void Add(std::int64_t c, std::uint32_t flag) {
        const std::int64_t n = static_cast<std::int64_t>(m_triangles.size());
        if (m_state < 2) {
            ++m_state;
            return;
        }
        if (m_state == 2) {
            // The three vertices of a fresh triangle lie next to each other in the vertex list,
            // hence c - 2 and c - 1.
            m_triangles.push_back(Triangle(c - 2, c - 1, c));
            m_edges.push_back(Edge(c - 2, c - 1, n, -1));
            m_edges.push_back(Edge(c - 1, c, n, -1));
            m_edges.push_back(Edge(c, c - 2, n, -1));
            m_state = 3;
            return;
        }
        if (flag != 1 && flag != 2) {
            // This vertex is already the first of the new triangle, so the state goes to 1, not 0.
            m_state = 1;
            return;
        }
        // A copy, because push_back may move the vector's storage while the old corners are still
        // needed for the edges.
        const MeshTriangle last = m_triangles.back();
        // The last two edges are always side b c, then side a c, of the last triangle, and both
        // branches below push theirs in that order. After vertices 0 1 2, vertex 3 with flag 1
        // gives edge (1, 2) neighbour 1 and adds triangle (1, 2, 3).
        const std::size_t shared = m_edges.size() - (flag == 1 ? 2 : 1);
        m_edges[shared].neighbour = static_cast<std::int32_t>(n);
        if (flag == 1) {
            m_triangles.push_back(Triangle(last.b, last.c, c));
            m_edges.push_back(Edge(c, last.c, n, -1));
            m_edges.push_back(Edge(last.b, c, n, -1));
        } else {
            m_triangles.push_back(Triangle(last.a, last.c, c));
            m_edges.push_back(Edge(last.c, c, n, -1));
            m_edges.push_back(Edge(c, last.a, n, -1));
        }
    }

private:
    std::vector<MeshTriangle>& m_triangles;
    std::vector<MeshEdge>& m_edges;
    // Vertices gathered for the current triangle; 3 means it is complete and can be continued.
    std::int32_t m_state = 0;
};

// The lattice of `width` vertices per row: two triangles per cell and the edges between
// them and their neighbours above and to the right.
void Triangulate(std::int64_t count, std::int64_t width, std::vector<MeshTriangle>& triangles,
                 std::vector<MeshEdge>& edges) {
    // The division drops an incomplete last row.
    const std::int64_t rows = count / width;
    for (std::int64_t r = 0; r + 1 < rows; ++r) {
        for (std::int64_t c = 0; c + 1 < width; ++c) {
            const std::int64_t i00 = r * width + c;
            const std::int64_t i01 = i00 + 1;
            const std::int64_t i10 = i00 + width;
            const std::int64_t i11 = i10 + 1;
            const std::int64_t t = static_cast<std::int64_t>(triangles.size());
            triangles.push_back(Triangle(i00, i01, i10));
            triangles.push_back(Triangle(i01, i10, i11));
            // A row holds 2 * (width - 1) triangles, so this names the second triangle of the cell
            // above: with width 3, the first cell of row 1 has t = 4 and gets 4 + 1 - 4 = 1.
            edges.push_back(Edge(i00, i01, r == 0 ? -1 : t + 1 - 2 * (width - 1), t));
            edges.push_back(Edge(i01, i10, t + 1, t));
            // t + 2 is the first triangle of the next cell, which is pushed in the next round. On
            // the top and right borders the -1 goes into the triangle field, on the left and
            // bottom borders into the neighbour field.
            edges.push_back(Edge(i01, i11, c + 2 == width ? -1 : t + 2, t + 1));
            // Inner sides are stored by the cell to their left or below them, so just the left and
            // bottom borders are added separately.
            if (c == 0) {
                edges.push_back(Edge(i00, i10, t, -1));
            }
            if (r + 2 == rows) {
                edges.push_back(Edge(i10, i11, t + 1, -1));
            }
        }
    }
}

template <class T>
const T* DataOrNone(const std::vector<T>& items) {
    return items.empty() ? nullptr : items.data();
}

}  // namespace

GouraudMesh GouraudShading::GetGouraudMesh() {
    // Held during the parse too, so threads that ask at the same time wait for one result.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_parsed) {
        // Read into fresh vectors, taken only when the whole read succeeds.
        std::vector<MeshVertex> vertices;
        std::vector<MeshTriangle> triangles;
        std::vector<MeshEdge> edges;
        std::vector<Function> functions;
        // If this throws, m_parsed stays false and the members stay as they were; the next call
        // parses again.
        Parse(vertices, triangles, edges, functions);
        m_vertices.swap(vertices);
        m_triangles.swap(triangles);
        m_edges.swap(edges);
        m_functions.swap(functions);
        m_parsed = true;
    }
    GouraudMesh mesh;
    mesh.vertex_count = static_cast<std::int32_t>(m_vertices.size());
    mesh.triangle_count = static_cast<std::int32_t>(m_triangles.size());
    mesh.edge_count = static_cast<std::int32_t>(m_edges.size());
    mesh.vertices = DataOrNone(m_vertices);
    mesh.triangles = DataOrNone(m_triangles);
    mesh.edges = DataOrNone(m_edges);
    return mesh;
}

void GouraudShading::Parse(std::vector<MeshVertex>& vertices, std::vector<MeshTriangle>& triangles,
                           std::vector<MeshEdge>& edges, std::vector<Function>& functions) const {
    SDF::Obj& dict = *GetSDFObj();
    std::int32_t width = 0;
    std::uint32_t flag_bits = 0;
    MeshDecode decode;
    decode.ReadBitCounts(dict);
    if (m_lattice) {
        width = IntegerPart(dict.Get(SDF::Name("VerticesPerRow")).Value()->GetNumber());
        // A cell spans two columns. The check also keeps a width of 0 from the division in
        // Triangulate.
        if (width < 2) {
            throw Common::FormatException("vertices_per_row>=2", 62, kFile, "Parse",
                                          "VerticesPerRow must be greater than 2");
        }
    }
    if (!m_lattice) {
        flag_bits = MeshDecode::ReadBits(dict, "BitsPerFlag");
    }
    decode.Read(*this, kErrors);

    std::unique_ptr<Filters::Filter> data = dict.GetDecodedStream();
    Filters::BitStreamReader reader(data.get(), decode.coordinate_bits);
    std::uint32_t raw[MeshDecode::kMaxValues];
    FreeFormBuilder builder(triangles, edges);
    while (vertices.size() < kMaxVertices && reader.Peek() >= 0) {
        // Lattice records carry no flag, so no bits may be taken for one; doing so would shift
        // every later field.
        const std::uint32_t flag = m_lattice ? 0 : reader.GetSample(flag_bits);
        MeshVertex vertex;
        vertex.x = decode.X(reader.GetSample(decode.coordinate_bits));
        vertex.y = decode.Y(reader.GetSample(decode.coordinate_bits));
        decode.CheckValues(kErrors, false);
        // raw has room for kMaxValues components, so decode.values must not exceed that.
        for (std::uint32_t k = 0; k < decode.values; ++k) {
            raw[k] = reader.GetSample(decode.component_bits);
        }
        decode.DecodeColour(raw, vertex.colour, kErrors, false);
        vertices.push_back(vertex);
        // Each record starts on a whole byte: 8 flag bits, two 12-bit coordinates and three 4-bit
        // components make 44 bits, so 4 are skipped.
        reader.SkipToByteBoundary();
        if (!m_lattice) {
            builder.Add(static_cast<std::int64_t>(vertices.size()) - 1, flag);
        }
    }
    if (m_lattice) {
        Triangulate(static_cast<std::int64_t>(vertices.size()), width, triangles, edges);
    }
    functions.swap(decode.functions);
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
