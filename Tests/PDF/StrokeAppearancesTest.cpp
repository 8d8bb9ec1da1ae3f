// Ink, polyline and polygon appearances: dots of one-point strokes, the highlight blend mode,
// invisible ink without a colour, nothing for empty geometry, the reach of polylines and their
// endings, and plain and cloudy polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PDF/Annots/Annots.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

class StrokeAppearances : public ::testing::Test {
protected:
    // Refreshes annotation object 4 (of `subtype` with `entries`) and gives its normal
    // appearance's content.
    std::string Refresh(const std::string& subtype, const std::string& entries) {
        m_doc = MakeAnnotDoc({{4, "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 100 100] " +
                                      entries + " >>"},
                              {5, "<< /BBox [0 0 1 1] /Length 3 >>\nstream\nold\nendstream"}});
        Annot(ObjNum(*m_doc, 4)).RefreshAppearanceWithDefaults();
        return NormalAppearance(ObjNum(*m_doc, 4));
    }
    SDF::Obj* Annotation() const { return ObjNum(*m_doc, 4); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// Whether the content holds the text.
bool Holds(const std::string& content, const std::string& text) {
    return content.find(text) != std::string::npos;
}

TEST_F(StrokeAppearances, InkStrokes) {
    // A one-point stroke is a segment 0.002 long; the others are smoothed into curves.
    const std::string ink = Refresh("Ink", "/InkList [[10 10] [0 0 10 10 20 0]] /C [1 0 0]");
    EXPECT_TRUE(Holds(ink, "10 9.999 m\r10 10.001 l\rS")) << ink;
    EXPECT_TRUE(Holds(ink, "0 0 m\r5 5 5 5 5 5 c")) << ink;
    EXPECT_TRUE(Holds(ink, "1 J\r1 j\r")) << ink;
    // The box of the paths with half the width around them (the point included).
    EXPECT_EQ("[-0.5 -0.5 20.5 10.5]", EntryOf(Annotation(), "Rect"));

    // Without /C the paths are neither stroked nor filled; the highlight intent multiplies.
    const std::string highlight = Refresh("Ink",
                                          "/InkList [[0 0 10 10 20 0]] /IT /InkHighlight"
                                          " /MK << /__smooth_with_bezier_curve false >>");
    EXPECT_TRUE(Holds(highlight, "0 0 m\r10 10 l\r20 0 l\rn")) << highlight;
    EXPECT_EQ("/Multiply", testing::WrittenValue(
                               Annotation()->FindObjWithPath("AP/N/Resources/ExtGState/G0/BM")));
}

TEST_F(StrokeAppearances, NothingDrawnKeepsTheOldAppearance) {
    const struct {
        const char* subtype;
        const char* entries;
    } cases[] = {{"Ink", "/InkList []"},
                 {"Ink", "/InkList [[]]"},
                 {"PolyLine", "/Vertices [1 2]"},
                 {"Polygon", "/Vertices [1 2 3]"}};
    for (const auto& c : cases) {
        EXPECT_EQ("old",
                  Refresh(c.subtype, std::string(c.entries) + " /C [1 0 0] /AP << /N 5 0 R >>"))
            << c.subtype << " " << c.entries;
        EXPECT_EQ("[0 0 100 100]", EntryOf(Annotation(), "Rect"));
    }
}

TEST_F(StrokeAppearances, PolyLinePathAndEndings) {
    // No /C: still stroked (in the default colour); the closed arrow at the first vertex is
    // filled with /IC, the butt at the last is not; the rectangle grows to the first vertex,
    // the rightmost, and its arrow.
    const std::string content =
        Refresh("PolyLine",
                "/Rect [10 10 50 90] /Vertices [90 50 10 10 50 90] /LE [/ClosedArrow /Butt]"
                " /IC [0 1 0]");
    EXPECT_TRUE(Holds(content, "90 50 m\r10 10 l\r50 90 l\rS")) << content;
    EXPECT_TRUE(Holds(content, "90 50 l\r85.0411 42.4894 l\rh\rB")) << content;
    EXPECT_TRUE(Holds(content, "47.3167 91.3416 l\rS")) << content;
    const Rect rect = Annot(Annotation()).GetRect();
    // The arrow's tip corner reaches the width beyond the vertex along the first segment.
    EXPECT_NEAR(rect.m_x2, 90 + 2 / std::sqrt(5.0), 1e-9);
    EXPECT_LT(rect.m_y1, 10);
}

TEST_F(StrokeAppearances, Polygons) {
    // Filled and stroked with the nonzero rule; two vertices give an empty outline, or a cloud
    // along the closed list when cloudy (with round joins).
    const std::string plain =
        Refresh("Polygon", "/Vertices [10 10 90 10 50 90] /C [0 0 1] /IC [1 1 0]");
    EXPECT_TRUE(Holds(plain, "10 10 m\r90 10 l\r50 90 l\rh\rB")) << plain;
    const std::string two = Refresh("Polygon", "/Vertices [10 10 90 10] /C [0 0 1]");
    EXPECT_FALSE(Holds(two, " m\r")) << two;
    const std::string cloudy =
        Refresh("Polygon", "/Vertices [10 10 90 10] /C [0 0 1] /BE << /S /C >>");
    EXPECT_TRUE(Holds(cloudy, "1 j\r")) << cloudy;
    EXPECT_TRUE(Holds(cloudy, " c\r")) << cloudy;
    EXPECT_TRUE(Holds(cloudy, "h\rS")) << cloudy;

    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Polygon /Vertices [1 2 3 4 1 2] >>"},
                             {5, "<< /Subtype /Polygon /Vertices [1 2 3 4] >>"}});
    EXPECT_EQ(3u, Annots::Polygon(ObjNum(*doc, 4)).GetClosedVertexPoints().size());
    const std::vector<Annot::Point> closed =
        Annots::Polygon(ObjNum(*doc, 5)).GetClosedVertexPoints();
    ASSERT_EQ(3u, closed.size());
    EXPECT_EQ(1, closed[2].x);
    EXPECT_EQ(2, closed[2].y);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
