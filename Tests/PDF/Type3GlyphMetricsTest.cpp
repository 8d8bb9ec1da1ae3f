/*
 * Checks what can be learned from the start of a Type 3 glyph procedure: the advance, box and
 * colour flag given by d0 or d1, and whether a font with an all-zero FontBBox has nothing but
 * empty glyphs. Type3Doc builds an in-memory document from procedure texts, and the tests wrap its
 * object 4 in a Font for GetType3GlyphMetrics and AreAllType3GlyphsEmpty. The second answer is
 * kept once found, so each situation there gets a document of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PDF/Font/Font.h"
#include "PDF/Text/Type3GlyphMetrics.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::MakeAppearanceDoc;
using testing::ObjNum;

class Type3GlyphMetrics : public StandardFontsTest {};

// A Type 3 font (object 4) whose codes 65 to 70 name the procedures 20 to 25.
RefCountedPtr<SDF::SDFDoc> Type3Doc(const std::string& box,
                                    const std::map<std::uint32_t, std::string>& procedures) {
    std::map<std::uint32_t, testing::StreamText> streams;
    std::string char_procs;
    for (const auto& [number, content] : procedures) {
        streams[number] = {"", content};
        // The object number doubles as the glyph name: 20 gives "/g20 20 0 R", which code 65
        // reaches through the first name in Differences. Numbers left out of the map get no
        // CharProcs entry, so a test may pass fewer than six procedures.
        char_procs += "/g" + std::to_string(number) + " " + std::to_string(number) + " 0 R ";
    }
    return MakeAppearanceDoc(
        {{4, "<< /Type /Font /Subtype /Type3 /FontBBox " + box +
                 " /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + char_procs +
                 " >> /Encoding << /Differences [65 /g20 /g21 /g22 /g23 /g24 /g25] >> "
                 "/FirstChar 65 /LastChar 70 /Widths [750 1000 500 0 0 0] >>"}},
        streams);
}

TEST_F(Type3GlyphMetrics, MetricsOfD0AndD1BeforeTheFirstElement) {
    // Code 66 shows the operand order of d1: advance 1000 and 0, then the box -10 -20 980 700.
    // Code 68 has a valid d1 too, but the rectangle painted before it is the first element, so the
    // d1 comes too late to count.
    auto doc = Type3Doc("[0 0 1000 1000]", {{20, "750 0 d0 0 0 10 10 re f"},
                                            {21, "1000 0 -10 -20 980 700 d1 0 0 1 1 re f"},
                                            {22, "500 0 600 700 0 0 d1"},
                                            {23, "0 0 5 5 re f 1000 0 0 0 10 10 d1"},
                                            {24, "0 0 5 5 re f"},
                                            {25, "0 0 d0"}});
    const Font font(ObjNum(*doc, 4));
    struct Case {
        std::uint32_t code;
        bool found;
        double wx;
        Rect box;
        bool coloured;
    };
    const Case cases[] = {
        {65, true, 750, Rect(0, 0, 0, 0), true},
        {66, true, 1000, Rect(-10, -20, 980, 700), false},
        // The box is given as written, not normalised.
        {67, true, 500, Rect(600, 700, 0, 0), false},
        {68, false, -1, Rect(-1, -1, -1, -1), false},
        {69, false, -1, Rect(-1, -1, -1, -1), false},
        // Without an element the metrics are those at the procedure's end.
        {70, true, 0, Rect(0, 0, 0, 0), true},
        // No procedure.
        {71, false, -1, Rect(-1, -1, -1, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The presets of -1 occur in no successful row, so a failing call that wrote to the
        // advance or the box would show.
        double advance[2] = {-1, -1};
        Rect box(-1, -1, -1, -1);
        bool coloured = false;
        EXPECT_EQ(c.found, GetType3GlyphMetrics(font, c.code, advance, box, coloured));
        EXPECT_EQ(c.wx, advance[0]);
        // Every procedure here gives wy 0; the advance is not written without metrics.
        EXPECT_EQ(c.found ? 0 : -1, advance[1]);
        EXPECT_EQ(c.box.m_x1, box.m_x1);
        EXPECT_EQ(c.box.m_y1, box.m_y1);
        EXPECT_EQ(c.box.m_x2, box.m_x2);
        EXPECT_EQ(c.box.m_y2, box.m_y2);
        EXPECT_EQ(c.coloured, coloured);
    }
    double advance[2] = {0, 0};
    Rect box;
    bool coloured = false;
    // A code above 255 raises, while 71, which is in range but has no procedure, just answers
    // false.
    EXPECT_EQ("Invalid charcode", TestSupport::CaughtMessage([&] {
                  GetType3GlyphMetrics(font, 256, advance, box, coloured);
              }));
    // Every other font answers false.
    auto plain = MakeAppearanceDoc({{4, testing::Type1Font("Helvetica")}});
    EXPECT_FALSE(GetType3GlyphMetrics(Font(ObjNum(*plain, 4)), 65, advance, box, coloured));
    EXPECT_FALSE(AreAllType3GlyphsEmpty(Font(ObjNum(*plain, 4))));
}

TEST_F(Type3GlyphMetrics, AllGlyphsEmptyIsScannedOnceForAZeroBox) {
    // Procedure 21 sets a colour after d0 but paints nothing, so it still counts as empty.
    auto empty = Type3Doc("[0 0 0 0]", {{20, "0 0 d0"}, {21, "0 0 d0 1 0 0 rg"}});
    const Font empty_font(ObjNum(*empty, 4));
    EXPECT_TRUE(AreAllType3GlyphsEmpty(empty_font));
    // The answer is kept: a procedure that draws now changes nothing.
    const std::string drawn = "0 0 5 5 re f";
    // A new scan would now meet the filled rectangle and answer false, so the second true can only
    // come from the kept answer.
    ObjNum(*empty, 20)
        ->SetStreamData(reinterpret_cast<const std::uint8_t*>(drawn.data()), drawn.size(), nullptr);
    EXPECT_TRUE(AreAllType3GlyphsEmpty(empty_font));

    auto painted = Type3Doc("[0 0 0 0]", {{20, "0 0 d0"}, {21, "0 0 5 5 re f"}});
    EXPECT_FALSE(AreAllType3GlyphsEmpty(Font(ObjNum(*painted, 4))));
    // A box that is not all zero is never scanned.
    auto boxed = Type3Doc("[0 0 1000 1000]", {{20, "0 0 d0"}});
    EXPECT_FALSE(AreAllType3GlyphsEmpty(Font(ObjNum(*boxed, 4))));
    // A procedure whose reading raises makes the answer false for good.
    auto broken = Type3Doc("[0 0 0 0]", {{20, "0 0 d0 [ 1 2"}});
    // The same Font is asked twice: the first call runs into the array that is never closed, and
    // the second has to repeat false without raising.
    const Font broken_font(ObjNum(*broken, 4));
    EXPECT_FALSE(AreAllType3GlyphsEmpty(broken_font));
    EXPECT_FALSE(AreAllType3GlyphsEmpty(broken_font));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
