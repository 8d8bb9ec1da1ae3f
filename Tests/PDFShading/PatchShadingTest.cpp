/*
 * Builds small type 6 and type 7 mesh streams bit by bit, opens each in a one-shading document,
 * and checks the patches and triangle meshes that come out. Square supplies points, Put packs a
 * patch, Stream or OnePatch wraps the bytes, and the fixture's Make opens the document. A request
 * for meshes is what reads the stream, so the tests call Request (or Parse) before they look at
 * GetPatches. Several tests send repeated requests to one shading, because what a patch keeps from
 * one request to the next is itself under test; the order of those requests matters.
 */
#include "PDF/Shading/PatchShading.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/PDFShading/MeshTestDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using Points = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using TestSupport::CaughtMessage;

// 8-bit flags, coordinates and components; Decode maps coordinates and colour values to
// themselves.
const std::string kEntries =
    "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 255]";

// One patch: the flag, its points and colours (one value per colour when `values` is 1).
void Put(BitPacker& packer, std::uint32_t flag, const Points& points,
         const std::vector<std::uint32_t>& colours) {
    // The flag comes first, then the points, then the colours, which is the order the stream is
    // read in. For flags 1 to 3 the caller leaves out the first four points and first two colours,
    // since the patch takes them from its predecessor. Coordinates must stay within 255, as only
    // their low 8 bits are packed.
    packer.Put(flag, 8);
    for (const auto& [x, y] : points) {
        packer.Put(x, 8).Put(y, 8);
    }
    for (const std::uint32_t value : colours) {
        packer.Put(value, 8);
    }
    packer.Align();
}

// The points of a square from (x, y) of side 3 * step, in stream order, straight sides.
Points Square(std::uint32_t x, std::uint32_t y, std::uint32_t step, bool tensor = false) {
    // Walks the outline from (x, y) along rising y, then rising x, then back. Each loop stops
    // short of its side's end and the next loop begins with that corner, so the 12 points hold no
    // corner twice. Square(0, 0, 10) begins (0,0) (0,10) (0,20) (0,30) (10,30), with the corners
    // at positions 0, 3, 6 and 9.
    Points points;
    for (std::uint32_t k = 0; k < 3; ++k) {
        points.push_back({x, y + k * step});
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        points.push_back({x + k * step, y + 3 * step});
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        points.push_back({x + 3 * step, y + (3 - k) * step});
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        points.push_back({x + (3 - k) * step, y});
    }
    // A tensor patch has four inner points after the twelve of the outline, 16 in all. They go
    // round in the same sense as the outline, starting with the one nearest (x, y).
    if (tensor) {
        points.insert(points.end(), {{x + step, y + step},
                                     {x + step, y + 2 * step},
                                     {x + 2 * step, y + 2 * step},
                                     {x + 2 * step, y + step}});
    }
    return points;
}

// The type is text, "6" or "7", because it is pasted straight into the dictionary.
std::string Stream(const std::string& type, const std::string& entries, const std::string& data) {
    return MeshStream("/ShadingType " + type + " " + entries, data);
}

class PatchShadingTest : public MeshDocTest {
protected:
    // The cast is unchecked, so the shading must be of type 6 or 7. The reference belongs to the
    // shading and must not outlive it.
    Shd::PatchShading& Patches(Shading& shading) {
        return static_cast<Shd::PatchShading&>(*shading.GetImpl());
    }
    // The meshes of a request.
    std::vector<Shd::GouraudMesh> Request(Shading& shading, const Matrix2D& transform,
                                          const Shd::DeviceBox& clip, bool fold = false) {
        // A fresh vector for each call, so the result holds only this request's meshes. The meshes
        // point to vertices kept with the patches rather than owning them, so the shading has to
        // outlive the result.
        std::vector<Shd::GouraudMesh> meshes;
        shading.GetImpl()->GetGouraudMeshes(meshes, transform, clip, 1, fold);
        return meshes;
    }
};

// Large enough to hold the patches of these tests under the transforms used with it, so that an
// empty result comes from the clip a test passes instead.
const Shd::DeviceBox kPage{0, 0, 600, 800};

TEST_F(PatchShadingTest, LaterPatchesTakeTheirFirstEdgeFromThePatchBefore) {
    struct Case {
        bool tensor;
        std::uint32_t flag;
        // Stream positions of the previous patch's points that become p00 p01 p02 p03, and
        // the previous colours (c00 c01 c11 c10) that become c00 c01.
        std::vector<int> points;
        std::vector<int> colours;
    };
    // With Square(10, 20, 10) as the first patch, flag 1 takes points 3 to 6, (10,50) (20,50)
    // (30,50) (40,50), and colours 22 and 33. Flag 3 wraps round to the start: points 9, 10, 11
    // and 0, and colours 44 and 11.
    const Case cases[] = {
        {false, 1, {3, 4, 5, 6}, {1, 2}},   {false, 2, {6, 7, 8, 9}, {2, 3}},
        {false, 3, {9, 10, 11, 0}, {3, 0}}, {true, 1, {3, 4, 5, 6}, {1, 2}},
        {true, 3, {9, 10, 11, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        const Points first = Square(10, 20, 10, c.tensor);
        BitPacker packer;
        Put(packer, 0, first, {11, 22, 33, 44});
        Points rest = Square(100, 100, 5, c.tensor);
        // The shared edge supplies the first four points, so only 8 remain to be packed for a
        // Coons patch and 12 for a tensor patch. Packing them all would shift the bytes that
        // follow.
        rest.erase(rest.begin(), rest.begin() + 4);
        Put(packer, c.flag, rest, {55, 66});
        Shading shading = Make(
            Stream(c.tensor ? "7" : "6", "/ColorSpace /DeviceGray " + kEntries, packer.Bytes()));
        Request(shading, Matrix2D(), kPage);
        const auto& patches = Patches(shading).GetPatches();
        ASSERT_EQ(2u, patches.size());
        // Points in stream order of the second patch.
        std::vector<std::pair<double, double>> expected;
        for (const int k : c.points) {
            expected.push_back({first[k].first, first[k].second});
        }
        std::vector<std::pair<double, double>> got;
        const Shd::ShadingPatch& second = *patches[1];
        // The two patch kinds store their points differently. The shared edge is row 0 of the
        // tensor grid, but simply the first four entries of the Coons outline.
        if (c.tensor) {
            const auto& tensor = static_cast<const Shd::TensorPatch&>(second);
            for (int j = 0; j < 4; ++j) {
                got.push_back({tensor.m_points[0][j].x, tensor.m_points[0][j].y});
            }
        } else {
            const auto& coons = static_cast<const Shd::CoonsPatch&>(second);
            for (int k = 0; k < 4; ++k) {
                got.push_back({coons.m_points[k].x, coons.m_points[k].y});
            }
        }
        EXPECT_EQ(expected, got) << c.tensor << c.flag;
        const double previous[4] = {11, 22, 33, 44};
        // The first two colours are inherited and the last two come from the stream: flag 1 gives
        // 22, 33, 55, 66.
        EXPECT_EQ((std::vector<double>{previous[c.colours[0]], previous[c.colours[1]], 55, 66}),
                  (std::vector<double>{second.m_colours[0].GetAt(0), second.m_colours[1].GetAt(0),
                                       second.m_colours[2].GetAt(0), second.m_colours[3].GetAt(0)}))
            << c.tensor << c.flag;
        EXPECT_EQ(1, second.m_component_num);
    }
    // A first patch that shares an edge takes zeros: the start of the ranges.
    BitPacker packer;
    Points rest = Square(100, 100, 5);
    rest.erase(rest.begin(), rest.begin() + 4);
    // With no patch before it, the raw values of the shared edge are 0, and Decode turns those
    // into the lower bounds: the point (5, 7) and the colour 0.5. The colours actually packed are
    // 255, which decode to the upper bound 1.
    Put(packer, 2, rest, {255, 255});
    Shading shading = Make(
        Stream("6",
               "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [5 260 7 262 0.5 1]",
               packer.Bytes()));
    Request(shading, Matrix2D(), kPage);
    const auto& patch = static_cast<const Shd::CoonsPatch&>(*Patches(shading).GetPatches()[0]);
    EXPECT_EQ((std::vector<double>{5, 7, 0.5, 1}),
              (std::vector<double>{patch.m_points[2].x, patch.m_points[2].y,
                                   patch.m_colours[1].GetAt(0), patch.m_colours[2].GetAt(0)}));
}

TEST_F(PatchShadingTest, CornerColoursFromDecodePalettesAndFunctions) {
    // Components are 16 bits wide here, so a Decode range of 0 to 65535 gives back the raw value
    // and an index above 255 can be packed.
    const std::string base = "/BitsPerCoordinate 8 /BitsPerComponent 16 /BitsPerFlag 8 ";
    const std::string linear = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.5] /N 1 >>";
    // The raw values are repeated at all four corners, and each corner must then decode to the
    // same colour.
    struct Case {
        std::string entries;
        std::vector<std::uint32_t> raw;
        std::vector<double> colour;
    };
    const Case cases[] = {
        // Decode of 6, 7 and 8 entries: one, one and two values per corner, zeros after.
        {"/ColorSpace /DeviceRGB /Decode [0 255 0 255 0 65535]", {7}, {7, 0, 0}},
        {"/ColorSpace /DeviceRGB /Decode [0 255 0 255 0 65535 9]", {7}, {7, 0, 0}},
        {"/ColorSpace /DeviceRGB /Decode [0 255 0 255 0 65535 0 65535]", {7, 8}, {7, 8, 0}},
        // More values than components are dropped.
        {"/ColorSpace /DeviceGray /Decode [0 255 0 255 0 65535 0 65535]", {7, 8}, {7}},
        // An index decoding to 300.7 is palette entry 44.
        {"/ColorSpace [/Indexed /DeviceRGB 255 3 0 R] /Decode [0 255 0 255 0.7 65535.7]",
         {300},
         {44 / 255.0, 1, 0}},
        {"/ColorSpace /DeviceRGB /Decode [0 255 0 255 0 1] /Function << /FunctionType 2 /Domain "
         "[0 1] /C0 [0 0 0] /C1 [1 0.5 0.25] /N 1 >>",
         {65535},
         {1, 0.5, 0.25}},
        {"/ColorSpace /DeviceRGB /Decode [0 255 0 255 0 1] /Function [" + linear + " " + linear +
             " " + linear + "]",
         {65535},
         {0.5, 0.5, 0.5}},
    };
    // 256 entries of three bytes. Only entry 44 is set, to 44, 255 and 0, so a lookup of another
    // entry would give black. Raw 300 decodes to 300 + 0.7; the fraction is dropped, not rounded,
    // and 300 - 256 leaves 44.
    std::string palette(768, '\0');
    palette[44 * 3] = '\x2c';
    palette[44 * 3 + 1] = '\xff';
    for (const Case& c : cases) {
        BitPacker packer;
        packer.Put(0, 8);
        for (const auto& [x, y] : Square(0, 0, 10)) {
            packer.Put(x, 8).Put(y, 8);
        }
        for (int corner = 0; corner < 4; ++corner) {
            for (const std::uint32_t value : c.raw) {
                packer.Put(value, 16);
            }
        }
        // Object 3, the palette stream, goes into every document, though only the Indexed case
        // refers to it.
        Shading shading =
            Make(Stream("6", base + c.entries, packer.Bytes()), {{3, MeshStream("", palette)}});
        Request(shading, Matrix2D(), kPage);
        const auto& patches = Patches(shading).GetPatches();
        ASSERT_EQ(1u, patches.size()) << c.entries;
        for (const ColorComponents& corner : patches[0]->m_colours) {
            // Only the listed components are compared, so the gray case checks one and the others
            // three.
            for (std::uint32_t i = 0; i < c.colour.size(); ++i) {
                EXPECT_DOUBLE_EQ(c.colour[i], corner.GetAt(i)) << c.entries << i;
            }
        }
    }
}

// Each case is requested twice. The second request must raise the same message and leave the same
// number of patches, so a failed read starts over and does not add to what the first one left.
TEST_F(PatchShadingTest, DamagedStreamsRaiseAndAreReadAgain) {
    BitPacker one;
    Put(one, 0, Square(0, 0, 10), {1, 2, 3, 4});
    const std::string patch = one.Bytes();
    // Eight colour values make two per corner, to go with a Decode of 8 entries.
    BitPacker two_values;
    Put(two_values, 0, Square(0, 0, 10), {1, 2, 3, 4, 5, 6, 7, 8});
    BitPacker bad_flag;
    Put(bad_flag, 4, Square(0, 0, 10), {1, 2, 3, 4});
    const std::string function =
        " /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>";
    const std::string indexed = "/ColorSpace [/Indexed /DeviceRGB 0 <000000>] ";
    const std::string bits = "BitsPerSample per sample is not valid.";
    // An empty error means that the request must not raise. The count is of the patches held
    // afterwards, and it includes one whose reading failed part way.
    struct Case {
        std::string type;
        std::string entries;
        std::string data;
        std::string error;
        std::size_t patches;
    };
    // A whole patch takes 1 + 24 + 4 = 29 bytes. One more zero byte is read as flag 0 of a second
    // patch, whose coordinates then run out, hence 2 patches and an error. Errors in the
    // dictionary come up before any patch is made, hence 0. The function has three outputs, which
    // suits DeviceRGB but not DeviceCMYK; substr(11) cuts off " /Function " so that the bare
    // function can be put in an array of one, too few for three components.
    const Case cases[] = {
        {"6", "/ColorSpace /DeviceGray " + kEntries, patch + std::string(1, '\0'), bits, 2},
        {"6", "/ColorSpace /DeviceGray " + kEntries, bad_flag.Bytes(),
         "Invalid edge flag in type 6 shading", 1},
        {"7", "/ColorSpace /DeviceGray " + kEntries, bad_flag.Bytes(),
         "Invalid edge flag in type 7 shading", 1},
        {"6", "/ColorSpace /DeviceGray " + kEntries, "", "", 0},
        {"6",
         "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 1 0 1]",
         patch, "Bad Decode Array", 0},
        {"7",
         "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 1 0 1]",
         patch, "Bad Decode array", 0},
        {"6",
         "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 0 "
         "/Decode [0 1 0 1 0 1]",
         patch, bits, 0},
        {"6",
         "/ColorSpace /DeviceGray /BitsPerCoordinate 40 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 1 0 1 0 1]",
         patch, bits, 0},
        // The bit counts of coordinates and components are read before BitsPerFlag.
        {"6", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0 1 0 1 0 1]", patch,
         "The dictionary does not contain required key: BitsPerCoordinate", 0},
        {"7", "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 0 /Decode [0 1]",
         patch, bits, 0},
        {"6", indexed + kEntries + function, patch,
         "Indexed color space is not allowed if evaluation function is present", 0},
        {"6", indexed + kEntries + " /Decode [0 255 0 255 0 255 0 255]", two_values.Bytes(),
         "Invalid parameter in type 6 shading", 1},
        {"6", "/ColorSpace /DeviceRGB " + kEntries + function, patch, "", 1},
        {"6", "/ColorSpace /DeviceCMYK " + kEntries + function, patch,
         "Bad Function entry in Type 6 shading", 0},
        {"7", "/ColorSpace /DeviceRGB " + kEntries + " /Function [" + function.substr(11) + "]",
         patch, "Bad Function entry in Type 7 shading", 0},
    };
    for (const Case& c : cases) {
        Shading shading = Make(Stream(c.type, c.entries, c.data));
        for (int request = 0; request < 2; ++request) {
            EXPECT_EQ(c.error, CaughtMessage([&] { Request(shading, Matrix2D(), kPage); }))
                << c.entries;
            EXPECT_EQ(c.patches, Patches(shading).GetPatches().size()) << c.entries;
        }
    }
}

TEST_F(PatchShadingTest, PatchesPastTheLimitAreDroppedWithAWarning) {
    // 70,000 patches of one-bit flags, coordinates and colours, four bytes each.
    BitPacker packer;
    // Each patch is 1 + 24 + 4 = 29 bits, and Align fills them up to 32. The reader has to skip
    // the same padding after each patch, or the next flag would be read from the wrong bit.
    for (int k = 0; k < 70000; ++k) {
        packer.Put(0, 1);
        for (int i = 0; i < 24; ++i) {
            packer.Put(static_cast<std::uint32_t>(i % 3 == 0), 1);
        }
        packer.Put(0xF, 4).Align();
    }
    Shading shading = Make(Stream("6",
                                  "/ColorSpace /DeviceGray /BitsPerCoordinate 1 "
                                  "/BitsPerComponent 1 /BitsPerFlag 1 /Decode [0 1 0 1 0 1]",
                                  packer.Bytes()));
    // The recorder has to exist before Parse runs in order to catch its warning. Calling Parse
    // directly reads the stream without building meshes for tens of thousands of patches.
    const TestSupport::WarningRecorder warnings;
    Patches(shading).Parse();
    EXPECT_EQ(Shd::PatchShading::kMaxPatches, Patches(shading).GetPatches().size());
    EXPECT_EQ((std::vector<std::string>{
                  "The shading holds more than 65536 patches: the rest are not drawn"}),
              warnings.Messages());
}

// A shading of one Coons patch of the points, gray corners.
std::string OnePatch(const Points& points, const std::vector<std::uint32_t>& colours,
                     const std::string& space = "/DeviceGray",
                     const std::string& decode = "0 255 0 255 0 1") {
    BitPacker packer;
    Put(packer, 0, points, colours);
    return Stream("6",
                  "/ColorSpace " + space +
                      " /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [" +
                      decode + "]",
                  packer.Bytes());
}

TEST_F(PatchShadingTest, MeshesAreKeptUntilTheViewChanges) {
    // Straight sides and four equal colours leave nothing to subdivide for, which makes the exact
    // counts below predictable.
    Shading shading = Make(OnePatch(Square(0, 0, 10), {100, 100, 100, 100}));
    // Nothing is in a clip of no area.
    EXPECT_TRUE(Request(shading, Matrix2D(), {0, 0, 0, 0}).empty());
    // The request with the empty clip has still read the stream, although it reported no mesh.
    ASSERT_EQ(1u, Patches(shading).GetPatches().size());
    // A flat bilinear patch is the grid of its corners: two triangles around four outline
    // edges.
    std::vector<Shd::GouraudMesh> meshes = Request(shading, Matrix2D(), kPage);
    ASSERT_EQ(1u, meshes.size());
    const Shd::ShadingPatch& patch = *Patches(shading).GetPatches()[0];
    EXPECT_EQ((std::set<double>{0, 1}), patch.m_u);
    EXPECT_EQ((std::set<double>{0, 1}), patch.m_v);
    EXPECT_EQ(4, meshes[0].vertex_count);
    EXPECT_EQ(2, meshes[0].triangle_count);
    EXPECT_EQ(4, meshes[0].boundary_count);
    // The same request computes nothing again.
    const_cast<Shd::MeshVertex*>(meshes[0].vertices)[0].in_view = 7;
    meshes = Request(shading, Matrix2D(), kPage);
    EXPECT_EQ(7, meshes[0].vertices[0].in_view);
    // A translation keeps the vertices (in shading space) and triangulates again.
    const Shd::MeshVertex* const vertices = meshes[0].vertices;
    // The patch now lies at 100 to 130 across the page, yet its vertex still has x = 30, because
    // the translation is not applied to the vertices.
    meshes = Request(shading, Matrix2D(1, 0, 0, 1, 100, 50), kPage);
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ(vertices, meshes[0].vertices);
    EXPECT_EQ(1, meshes[0].vertices[0].in_view);
    EXPECT_EQ(30, meshes[0].vertices[3].x);
    // A clip away from the patch reports nothing; a later one that meets it reports it again.
    EXPECT_TRUE(Request(shading, Matrix2D(), {500, 500, 600, 600}).empty());
    EXPECT_EQ(1u, Request(shading, Matrix2D(), kPage).size());
    // A scale subdivides again; a patch below half a device unit is its corners.
    meshes = Request(shading, Matrix2D(0.01, 0, 0, 0.01, 0, 0), kPage);
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ(4, meshes[0].vertex_count);
}

TEST_F(PatchShadingTest, CurvedAndColouredPatchesAreSubdivided) {
    // A curved side and corner colours from black to white.
    Points points = Square(0, 0, 30);
    // The two inner control points of the first side move from x = 0 to x = 40. That side runs
    // along v, and so does the colour ramp from 0 to 255, which is why it is the v values that
    // must grow past the two ends.
    points[1] = {40, 30};
    points[2] = {40, 60};
    Shading shading = Make(OnePatch(points, {0, 255, 255, 0}));
    std::vector<Shd::GouraudMesh> meshes = Request(shading, Matrix2D(), kPage);
    ASSERT_EQ(1u, meshes.size());
    const Shd::ShadingPatch& patch = *Patches(shading).GetPatches()[0];
    EXPECT_GT(patch.m_v.size(), 2u);
    EXPECT_GT(meshes[0].triangle_count, 2);
    for (std::int32_t i = 0; i < meshes[0].triangle_count; ++i) {
        EXPECT_EQ(1, meshes[0].triangles[i].flag);
    }
    // Folded patches are handled on request: later quads paint over earlier ones. (The left
    // side is curved, so that the edges are subdivided and the patch examined.)
    Shading folded = Make(OnePatch({{0, 0},
                                    {10, 10},
                                    {10, 20},
                                    {0, 30},
                                    {10, 20},
                                    {20, 10},
                                    {30, 0},
                                    {30, 10},
                                    {30, 20},
                                    {30, 30},
                                    {20, 20},
                                    {10, 10}},
                                   {0, 255, 255, 0}));
    meshes = Request(folded, Matrix2D(), kPage, true);
    ASSERT_EQ(1u, meshes.size());
    const Shd::ShadingPatch& bow = *Patches(folded).GetPatches()[0];
    EXPECT_EQ(1, bow.m_fold);
    // Quads must be in order of v, and of u within equal v, since the painting order decides which
    // one shows where the patch overlaps itself.
    for (std::size_t i = 1; i < bow.m_quads.size(); ++i) {
        const Shd::PatchQuad& a = bow.m_quads[i - 1];
        const Shd::PatchQuad& b = bow.m_quads[i];
        EXPECT_TRUE(a.v < b.v || (a.v == b.v && a.u <= b.u)) << i;
    }
}

TEST_F(PatchShadingTest, DegenerateEdgesCompareColours) {
    // The edge v = 0 is one point, the patch 30 units wide: only colour splits that edge, and
    // it stops once U holds more values than units of width plus one.
    Points points = Square(0, 0, 10);
    // Points 9 to 11 join point 0 at the origin, which collapses the whole side at v = 0. The
    // colours still run from 0 to 255 along it, so there is something to split.
    for (int k = 9; k < 12; ++k) {
        points[static_cast<std::size_t>(k)] = {0, 0};
    }
    Shading ramp = Make(OnePatch(points, {0, 0, 255, 255}, "/DeviceGray"));
    ASSERT_EQ(1u, Request(ramp, Matrix2D(), kPage).size());
    // At a width of 30 the splitting stops once there are more than 31 values, so 32 is the most
    // that can be reached. More than 2 shows that the colour did split the edge.
    EXPECT_LE(Patches(ramp).GetPatches()[0]->m_u.size(), 32u);
    EXPECT_GT(Patches(ramp).GetPatches()[0]->m_u.size(), 2u);
    // An RGB value outside 0..1 there is refused, and the next request tries again.
    Shading bright = Make(OnePatch(points, {255, 0, 0, 255}, "/DeviceRGB", "0 255 0 255 0 2"));
    for (int request = 0; request < 2; ++request) {
        EXPECT_EQ("Color value invalid",
                  CaughtMessage([&] { Request(bright, Matrix2D(), kPage); }));
    }
}

TEST_F(PatchShadingTest, ColoursThatAreNotNumbersGiveThePlainGrid) {
    // 0 to the power -1 at the first corner: an infinite colour.
    BitPacker packer;
    // Raw 0 decodes to 0 and 1/0 is infinite, at the first and last corners; raw 255 decodes to 1
    // and stays finite.
    Put(packer, 0, Square(0, 0, 10), {0, 255, 255, 0});
    Shading shading = Make(
        Stream("6",
               "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [0 255 0 255 0 1] /Function << /FunctionType 2 /Domain [0 1] /N -1 >>",
               packer.Bytes()));
    // The scale makes the patch 120 units wide, a size at which a colour ramp would normally be
    // subdivided. Both fold settings must still give the single quad between the corners, as no
    // finite colour difference could end the splitting.
    for (const bool fold : {false, true}) {
        Request(shading, Matrix2D(4, 0, 0, 4, 0, 0), kPage, fold);
        const Shd::ShadingPatch& patch = *Patches(shading).GetPatches()[0];
        EXPECT_FALSE(patch.IsFinite());
        EXPECT_EQ((std::set<double>{0, 1}), patch.m_u);
        EXPECT_EQ((std::set<double>{0, 1}), patch.m_v);
        EXPECT_EQ(1u, patch.m_quads.size());
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
