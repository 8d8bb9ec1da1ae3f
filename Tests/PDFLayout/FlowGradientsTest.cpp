// Gradient shading patterns: the stitching function over the stops, colour and alpha modes, axial
// and radial coordinates from the pen.
#include <gtest/gtest.h>

#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Layout/FlowGradients.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// The key goes into the failure message, so a missing entry is named. The check is an EXPECT
// because gtest's ASSERT macros need a function that returns void.
SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    SDF::Obj* const value = dict->FindObj(SDF::Name(key));
    EXPECT_NE(nullptr, value) << key;
    return value;
}

// Keeps the array's order, so that a whole PDF array can be compared with a literal in one exact
// check; an empty array gives an empty vector.
std::vector<double> Numbers(SDF::Obj* array) {
    std::vector<double> numbers;
    for (std::uint32_t i = 0; i < array->Size(); ++i) {
        numbers.push_back(array->GetAt(i)->GetNumber());
    }
    return numbers;
}

TEST(FlowGradients, StopsBecomeBoundsAndOneMoreFunction) {
    PDFDoc doc;
    Layout::Gradient gradient;
    gradient.m_kind = 1;
    // The geometry is in 1/40 pt with y downwards from the pen. The first pair is the start point:
    // 100 + 40/40 = 101 and 200 - 80/40 = 198. The second pair is an offset from that start, not
    // from the pen: 101 + 400/40 = 111 and 198 + 40/40 = 199.
    gradient.m_geometry[0] = 40;
    gradient.m_geometry[1] = 80;
    gradient.m_geometry[2] = 400;
    gradient.m_geometry[3] = -40;
    // Colours are ARGB. The alpha bytes FF, 80 and 33 give 1, 128/255 and 51/255 = 0.2, which the
    // alpha pass expects in all three components in place of red, green and blue.
    gradient.m_stops.PushBack({0.0, 0xFFFF0000});
    gradient.m_stops.PushBack({0.5, 0x8000FF00});
    gradient.m_stops.PushBack({1.0, 0x330000FF});
    const FlowPoint origin{100, 200};
    for (const bool alpha : {false, true}) {
        SDF::Obj* const pattern =
            MakeGradientPattern(origin, doc.GetSDFDoc(), gradient, alpha).GetSDFObj();
        ASSERT_NE(nullptr, pattern);
        EXPECT_EQ(2, Entry(pattern, "PatternType")->GetNumber());
        SDF::Obj* const shading = Entry(pattern, "Shading");
        EXPECT_EQ(2, Entry(shading, "ShadingType")->GetNumber());
        EXPECT_EQ((std::vector<double>{101, 198, 111, 199}), Numbers(Entry(shading, "Coords")));
        SDF::Obj* const function = Entry(shading, "Function");
        EXPECT_EQ((std::vector<double>{0, 0.5, 1}), Numbers(Entry(function, "Bounds")));
        // A stitching function takes two Encode numbers for each piece, so four pieces need eight.
        EXPECT_EQ(8u, Entry(function, "Encode")->Size());
        SDF::Obj* const functions = Entry(function, "Functions");
        ASSERT_EQ(4u, functions->Size());
        // Constant first colour, then each neighbouring pair, then the last colour.
        const std::vector<std::vector<double>> colour = {
            alpha ? std::vector<double>{1, 1, 1} : std::vector<double>{1, 0, 0},
            alpha ? std::vector<double>{128 / 255.0, 128 / 255.0, 128 / 255.0}
                  : std::vector<double>{0, 1, 0},
            alpha ? std::vector<double>{0.2, 0.2, 0.2} : std::vector<double>{0, 0, 1}};
        // Stop indices at the two ends of each piece: 0-0, 0-1, 1-2, 2-2. The outer pieces have
        // equal ends and so hold one colour.
        const std::size_t from[4] = {0, 0, 1, 2};
        const std::size_t to[4] = {0, 1, 2, 2};
        for (std::uint32_t i = 0; i < 4; ++i) {
            SDF::Obj* const piece = functions->GetAt(i);
            EXPECT_EQ(2, Entry(piece, "FunctionType")->GetNumber());
            EXPECT_EQ(colour[from[i]], Numbers(Entry(piece, "C0"))) << i << alpha;
            EXPECT_EQ(colour[to[i]], Numbers(Entry(piece, "C1"))) << i << alpha;
        }
    }
    EXPECT_TRUE(HasTransparentStop(gradient));
}

TEST(FlowGradients, RadialRadiiAreScaledAndNoStopsPaintNothing) {
    PDFDoc doc;
    Layout::Gradient gradient;
    gradient.m_kind = 2;
    gradient.m_geometry[0] = 400;
    gradient.m_geometry[1] = 400;
    // For a radial gradient the last two values are radii: 40/40 = 1 and 800/40 = 20, around the
    // one centre (10, 100 - 10 = 90).
    gradient.m_geometry[2] = 40;
    gradient.m_geometry[3] = 800;
    SDF::Obj* const pattern =
        MakeGradientPattern(FlowPoint{0, 100}, doc.GetSDFDoc(), gradient, false).GetSDFObj();
    SDF::Obj* const shading = Entry(pattern, "Shading");
    EXPECT_EQ(3, Entry(shading, "ShadingType")->GetNumber());
    EXPECT_EQ((std::vector<double>{10, 90, 1, 10, 90, 20}), Numbers(Entry(shading, "Coords")));
    // Without stops: two transparent black stops, as the recorded form plays them.
    SDF::Obj* const function = Entry(shading, "Function");
    EXPECT_EQ((std::vector<double>{0, 1}), Numbers(Entry(function, "Bounds")));
    EXPECT_EQ(3u, Entry(function, "Functions")->Size());
    // The stops supplied for the empty gradient do not count here, transparent though they are.
    EXPECT_FALSE(HasTransparentStop(gradient));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
