/*
 * Checks how type 4 (free-form) and type 5 (lattice) Gouraud shadings are decoded into vertices,
 * triangles and edges. Each test packs vertex data bit by bit, wraps it in a shading stream with
 * the dictionary entries under test, and asks the shading's implementation for its mesh. Small
 * helpers turn the mesh's arrays into nested vectors, so that whole topologies compare in one
 * expectation. Colour decoding, the error messages of damaged input and the refusal by a shading
 * of another type are covered as well.
 */
#include "PDF/Shading/GouraudShading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/PDFShading/MeshTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// 8-bit flags, coordinates and components; Decode maps them to 0..255 and the colour to 0..1.
const std::string kEntries =
    "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1]";

// Type 4 vertices of the flags, at (i, 2i) with gray i / 255.
std::string FreeForm(const std::vector<std::uint32_t>& flags) {
    // A vertex takes four bytes in the order flag, x, y, gray, which has to match the 8-bit sizes
    // in kEntries. As y is 2 * i, an index above 127 would no longer fit its eight bits.
    BitPacker packer;
    for (std::uint32_t i = 0; i < flags.size(); ++i) {
        packer.Put(flags[i], 8).Put(i, 8).Put(2 * i, 8).Put(i, 8);
    }
    return packer.Bytes();
}

// Type 5 vertices: coordinates and gray, 8 bits each.
std::string Lattice(std::uint32_t count) {
    // Type 5 data has no edge flags, so a vertex is three bytes; its place in the lattice follows
    // from its index and VerticesPerRow alone.
    BitPacker packer;
    for (std::uint32_t i = 0; i < count; ++i) {
        packer.Put(i, 8).Put(i, 8).Put(i, 8);
    }
    return packer.Bytes();
}

// Keeps the triangles and the order of their corners as the mesh has them, so the expectations
// also fix the vertex order within a triangle.
std::vector<std::vector<std::int32_t>> Triangles(const Shd::GouraudMesh& mesh) {
    std::vector<std::vector<std::int32_t>> out;
    for (std::int32_t i = 0; i < mesh.triangle_count; ++i) {
        const Shd::MeshTriangle& t = mesh.triangles[i];
        out.push_back({t.a, t.b, t.c});
    }
    return out;
}

// Each edge as a, b, triangle, neighbour.
std::vector<std::vector<std::int32_t>> Edges(const Shd::GouraudMesh& mesh) {
    std::vector<std::vector<std::int32_t>> out;
    for (std::int32_t i = 0; i < mesh.edge_count; ++i) {
        const Shd::MeshEdge& e = mesh.edges[i];
        // The opposite field is checked here for each edge and left out of the rows, which keeps
        // the expected tables at four columns.
        EXPECT_EQ(-1, e.opposite);
        out.push_back({e.a, e.b, e.triangle, e.neighbour});
    }
    return out;
}

using GouraudShadingTest = MeshDocTest;

TEST_F(GouraudShadingTest, FreeFormTrianglesFollowTheEdgeFlags) {
    struct Case {
        std::vector<std::uint32_t> flags;
        std::vector<std::vector<std::int32_t>> triangles;
        std::vector<std::vector<std::int32_t>> edges;
    };
    // After {0, 1, 2}, a flag of 1 keeps the last two corners and gives {1, 2, 3}; a flag of 2
    // keeps the first and the last and gives {0, 2, 3}. The shared edge is not stored twice: the
    // earlier triangle's edge gets the new triangle as neighbour and two edges are added, so two
    // joined triangles have five edges and two separate ones six. In the row with seven flags,
    // vertex 6 has flag 1 and continues {3, 4, 5} as {4, 5, 6}.
    const Case cases[] = {
        {{0, 0, 0, 1},
         {{0, 1, 2}, {1, 2, 3}},
         {{0, 1, 0, -1}, {1, 2, 0, 1}, {2, 0, 0, -1}, {3, 2, 1, -1}, {1, 3, 1, -1}}},
        {{0, 0, 0, 2},
         {{0, 1, 2}, {0, 2, 3}},
         {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 0, 0, 1}, {2, 3, 1, -1}, {3, 0, 1, -1}}},
        {{0, 0, 0, 0, 0, 0},
         {{0, 1, 2}, {3, 4, 5}},
         {{0, 1, 0, -1},
          {1, 2, 0, -1},
          {2, 0, 0, -1},
          {3, 4, 1, -1},
          {4, 5, 1, -1},
          {5, 3, 1, -1}}},
        // A flag of 3 starts a new triangle; the flags of its first three vertices do not count.
        {{2, 1, 2, 3, 1, 1, 1},
         {{0, 1, 2}, {3, 4, 5}, {4, 5, 6}},
         {{0, 1, 0, -1},
          {1, 2, 0, -1},
          {2, 0, 0, -1},
          {3, 4, 1, -1},
          {4, 5, 1, 2},
          {5, 3, 1, -1},
          {6, 5, 2, -1},
          {4, 6, 2, -1}}},
        // Two vertices of a triangle never completed stay without triangles.
        {{0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        Shading shading = Make(
            MeshStream("/ShadingType 4 /ColorSpace /DeviceGray " + kEntries, FreeForm(c.flags)));
        const Shd::GouraudMesh mesh = shading.GetImpl()->GetGouraudMesh();
        // Vertices count even when no triangle uses them: the row with two flags expects two
        // vertices and a null triangle array.
        ASSERT_EQ(static_cast<std::int32_t>(c.flags.size()), mesh.vertex_count);
        EXPECT_EQ(c.triangles, Triangles(mesh)) << c.flags.size();
        EXPECT_EQ(c.edges, Edges(mesh)) << c.flags.size();
        EXPECT_EQ(c.triangles.empty(), mesh.triangles == nullptr);
        EXPECT_EQ(nullptr, mesh.boundary);
        // The last vertex shows that the reader stayed aligned through the whole stream. Decode
        // maps 0..255 onto itself, so with four vertices the last one is (3, 6) with gray 3 / 255.
        const Shd::MeshVertex& last = mesh.vertices[mesh.vertex_count - 1];
        const double i = static_cast<double>(c.flags.size() - 1);
        EXPECT_EQ((std::vector<double>{i, 2 * i, i / 255}),
                  (std::vector<double>{last.x, last.y, last.colour.GetAt(0)}));
        EXPECT_EQ(-1, last.u);
        EXPECT_EQ(-1, last.out_edge);
        // The mesh is read once.
        EXPECT_EQ(mesh.vertices, shading.GetImpl()->GetGouraudMesh().vertices);
    }
}

TEST_F(GouraudShadingTest, LatticeCellsMakeTwoTrianglesEach) {
    const std::string entries =
        "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
        "/Decode [0 255 0 255 0 1] /VerticesPerRow ";
    // The vertices 0 1 over 2 3 form one cell, cut along the diagonal 1-2. Unlike in the type 4
    // tables, the -1 of an outer edge can stand in either column: the top edge 0-1 has its
    // triangle as the neighbour, the bottom edge 2-3 has it as the triangle.
    Shading two = Make(MeshStream(entries + "2", Lattice(4)));
    const Shd::GouraudMesh mesh = two.GetImpl()->GetGouraudMesh();
    EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{0, 1, 2}, {1, 2, 3}}), Triangles(mesh));
    EXPECT_EQ((std::vector<std::vector<std::int32_t>>{
                  {0, 1, -1, 0}, {1, 2, 1, 0}, {1, 3, -1, 1}, {0, 2, 0, -1}, {2, 3, 1, -1}}),
              Edges(mesh));
    // Rows of three: the incomplete last row is not used, and one row makes nothing.
    struct Case {
        std::uint32_t vertices;
        std::int32_t triangles;
        std::int32_t edges;
    };
    // Seven vertices fill two rows, which gives two cells, four triangles and 4 horizontal + 3
    // vertical + 2 diagonal = 9 edges. Nine vertices fill three rows: four cells, eight triangles
    // and 6 + 6 + 4 = 16 edges. The vertex count still includes those of an incomplete row.
    for (const Case& c : {Case{7, 4, 9}, Case{5, 0, 0}, Case{9, 8, 16}}) {
        Shading shading = Make(MeshStream(entries + "3", Lattice(c.vertices)));
        const Shd::GouraudMesh lattice = shading.GetImpl()->GetGouraudMesh();
        EXPECT_EQ(static_cast<std::int32_t>(c.vertices), lattice.vertex_count);
        EXPECT_EQ(c.triangles, lattice.triangle_count) << c.vertices;
        EXPECT_EQ(c.edges, lattice.edge_count) << c.vertices;
    }
    // In a 3 x 3 lattice the first edge of the second row of cells has the upper cell's second
    // triangle beside it.
    Shading nine = Make(MeshStream(entries + "3", Lattice(9)));
    const std::vector<std::vector<std::int32_t>> edges = Edges(nine.GetImpl()->GetGouraudMesh());
    // The upper row of cells holds triangles 0 to 3, so triangle 1 is {1, 3, 4} and triangle 4 is
    // {3, 4, 6}, the first one below the edge 3-4.
    EXPECT_EQ((std::vector<std::int32_t>{3, 4, 1, 4}), edges[7]);
}

TEST_F(GouraudShadingTest, ColoursFromDecodePalettesAndFunctions) {
    const std::string base = "/BitsPerCoordinate 8 /BitsPerComponent 16 /BitsPerFlag 8 ";
    struct Case {
        std::string entries;
        std::vector<std::uint32_t> raw;
        std::vector<double> colour;
    };
    // The raw values are 16 bits wide. With the range 0 to 65535 a raw value decodes to itself,
    // with 0 to 1 the raw 65535 becomes 1, and with 0 to 2 it becomes 2. In the last row two
    // functions serve three components, and the third stays 0.
    const Case cases[] = {
        // Three values per vertex from ten Decode entries.
        {"/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1 0 2 0 65535]", {65535, 65535, 3}, {1, 2, 3}},
        // Fewer values than components leave zeros; more are dropped.
        {"/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1]", {65535}, {1, 0, 0}},
        {"/ColorSpace /DeviceGray /Decode [0 1 0 1 0 1 0 1 0 1]", {0, 65535, 65535}, {0}},
        // An index decoding to 300 is entry 44 of the palette.
        {"/ColorSpace [/Indexed /DeviceRGB 255 3 0 R] /Decode [0 1 0 1 0 65535]",
         {300},
         {44 / 255.0, 1, 0}},
        // One function of three outputs, and one function per component.
        {"/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1] /Function << /FunctionType 2 /Domain [0 "
         "1] /C0 [0 0 0] /C1 [1 0.5 0.25] /N 1 >>",
         {65535},
         {1, 0.5, 0.25}},
        {"/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1] /Function [4 0 R 4 0 R]",
         {65535},
         {0.5, 0.5, 0}},
    };
    // The palette has 256 entries of three bytes. Index 300 comes out as 300 - 256 = 44, and only
    // that entry is filled, so a lookup at another entry would give black.
    std::string palette(768, '\0');
    palette[44 * 3] = '\x2c';
    palette[44 * 3 + 1] = '\xff';
    for (const Case& c : cases) {
        BitPacker packer;
        // One vertex is enough here, as no triangle is needed to read a colour; its flag and both
        // coordinates are zero.
        packer.Put(0, 8).Put(0, 8).Put(0, 8);
        for (const std::uint32_t value : c.raw) {
            packer.Put(value, 16);
        }
        // Objects 3 and 4 are the targets of the references in the entries: the palette, and a
        // function with one output that reaches 0.5 at input 1.
        Shading shading = Make(MeshStream("/ShadingType 4 " + base + c.entries, packer.Bytes()),
                               {{3, MeshStream("", palette)},
                                {4, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.5] /N 1 >>"}});
        const Shd::GouraudMesh mesh = shading.GetImpl()->GetGouraudMesh();
        ASSERT_EQ(1, mesh.vertex_count) << c.entries;
        for (std::uint32_t i = 0; i < c.colour.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.colour[i], mesh.vertices[0].colour.GetAt(i)) << c.entries << i;
        }
    }
    // 32-bit coordinates: the largest raw value is the end of the range.
    BitPacker packer;
    // The expected x is exactly -5 + 12 * 1 = 7. Dividing by 2^32 instead of 2^32 - 1 would end
    // just below it, and the comparison allows no tolerance.
    packer.Put(0, 8).Put(0xFFFFFFFFu, 32).Put(0, 32).Put(0, 8);
    Shading wide = Make(MeshStream(
        "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 32 /BitsPerComponent 8 "
        "/BitsPerFlag 8 /Decode [-5 7 0 1 0 1]",
        packer.Bytes()));
    EXPECT_EQ(7, wide.GetImpl()->GetGouraudMesh().vertices[0].x);
}

TEST_F(GouraudShadingTest, DamagedMeshesRaiseAndAreReadAgain) {
    // The function has two outputs, which fits neither a single function for the three components
    // of DeviceRGB nor an array with one function per component.
    const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >>";
    struct Case {
        std::string entries;
        std::string data;
        std::string error;
    };
    const std::string four = "/ShadingType 4 /ColorSpace /DeviceGray ";
    const std::string five =
        "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
        "/Decode [0 1 0 1 0 1] /VerticesPerRow ";
    const std::string bits = "BitsPerSample per sample is not valid.";
    // Most rows spoil one entry of an otherwise readable mesh. A Decode array of four numbers has
    // no colour range, and one of eight describes two colour values where an Indexed space takes
    // one. The cut stream keeps 11 of the 12 bytes of three vertices.
    const Case cases[] = {
        {five + "1", Lattice(4), "VerticesPerRow must be greater than 2"},
        {five + "2", Lattice(4), ""},
        {four + "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1]",
         FreeForm({0}), "Bad Decode array"},
        {four + "/BitsPerCoordinate 0 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
         FreeForm({0}), bits},
        {four + "/BitsPerCoordinate 8 /BitsPerComponent 33 /BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
         FreeForm({0}), bits},
        {four + "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag -8 /Decode [0 1 0 1 0 1]",
         FreeForm({0}), bits},
        {kEntries + " /ShadingType 4 /ColorSpace [/Indexed /DeviceRGB 0 <000000>] /Function " +
             function,
         FreeForm({0}), "Indexed color space is not allowed if evaluation function is present"},
        {"/ShadingType 4 /ColorSpace [/Indexed /DeviceRGB 0 <000000>] /BitsPerCoordinate 8 "
         "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1]",
         FreeForm({0}), "Invalid parameter in type 4 shading"},
        {"/ShadingType 4 /ColorSpace /DeviceRGB " + kEntries + " /Function " + function,
         FreeForm({0}), "Bad Function entry in Type 4 shading"},
        {"/ShadingType 4 /ColorSpace /DeviceRGB " + kEntries + " /Function [" + function + "]",
         FreeForm({0}), "Bad Function entry in Type 4 shading"},
        // The last vertex lacks its colour.
        {four + kEntries, FreeForm({0, 0, 0}).substr(0, 11), bits},
        {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 1 0 1 0 1]",
         FreeForm({0}), "The dictionary does not contain required key: BitsPerCoordinate"},
        // The bit counts are read before the entries of each kind.
        {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",
         FreeForm({0}), "The dictionary does not contain required key: BitsPerCoordinate"},
        {"/ShadingType 5 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",
         Lattice(4), "The dictionary does not contain required key: BitsPerCoordinate"},
    };
    for (const Case& c : cases) {
        Shading shading = Make(MeshStream(c.entries, c.data));
        // The second request must raise the same message again: a failed read may not leave a
        // partly built mesh behind that a later call would return as finished.
        for (int request = 0; request < 2; ++request) {
            EXPECT_EQ(c.error, CaughtMessage([&] { shading.GetImpl()->GetGouraudMesh(); }))
                << c.entries;
        }
    }
}

TEST_F(GouraudShadingTest, OtherKindsHaveNoTriangleMesh) {
    Shading axial = Make(
        "<< /ShadingType 2 /Coords [0 0 1 0] /ColorSpace /DeviceGray /Function << /FunctionType "
        "2 /Domain [0 1] /N 1 >> >>");
    EXPECT_EQ("GetGouraudMesh() can't be applied to this shading type",
              CaughtMessage([&] { axial.GetImpl()->GetGouraudMesh(); }));
    // The request for several meshes is refused under its own name, so the message tells which of
    // the two calls was made.
    std::vector<Shd::GouraudMesh> meshes;
    EXPECT_EQ("GetGouraudMeshes() can't be applied to this shading type", CaughtMessage([&] {
                  axial.GetImpl()->GetGouraudMeshes(meshes, Matrix2D(), Shd::DeviceBox(), 1, false);
              }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
