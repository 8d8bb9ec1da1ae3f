// Glyph and element boxes: paths with their stroke, images and forms, text from the font's
// ascent and descent, the glyph-box cache, tight boxes of outlines (DejaVu Sans) and of Type 3
// glyph content (clips, forms drawn again, glyphs that show themselves), and the vertical
// extent of text and the box text measurement takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/RefCountedPtr.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "PDF/Text/TextElementBBox.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

std::string Repeat(const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

// A document whose object 2 is a content stream over the resources of object 3: a Type 3 font
// /T (object 4, glyphs a to f), a TrueType DejaVu Sans /D (object 20) and a form /X (object 8)
// that draws itself.
class GlyphBoxTest : public ::testing::Test {
protected:
    // Embedded programs open through the process-wide FreeType library.
    void SetUp() override { FT::CreateFreeTypeLibrary(UString(), nullptr); }
    void TearDown() override {
        m_doc = nullptr;
        FT::ReleaseFreeTypeLibrary();
    }

    void Open(const std::string& content) {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog >>");
        pdf.AddStream(2, "", content);
        pdf.AddObject(3, "<< /Font << /T 4 0 R /D 20 0 R >> /XObject << /X 8 0 R >> >>");
        pdf.AddObject(4,
                      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] "
                      "/FontBBox [0 0 0 0] /Encoding << /Differences [97 /a /b /c /d /e] >> "
                      "/CharProcs << /a 5 0 R /b 6 0 R /c 7 0 R /d 9 0 R /e 10 0 R >> "
                      "/Resources << /Font << /T 4 0 R >> /XObject << /X 8 0 R >> >> "
                      "/FirstChar 97 /LastChar 102 /Widths [600 50 500 700 400 300] >>");
        pdf.AddStream(5, "", "600 0 d0 10 20 100 200 re f");
        pdf.AddStream(6, "", "50 0 d0 0 0 10 10 re W n");
        pdf.AddStream(7, "", "500 0 d0 /X Do");
        pdf.AddStream(8, "/Subtype /Form /BBox [0 0 300 300]", "/X Do 0 0 30 40 re f");
        pdf.AddStream(9, "", "700 0 d0 BT /T 1000 Tf (d) Tj ET 5 5 20 20 re f");
        pdf.AddStream(10, "", "400 0 d0 q 0 0 10 10 re W n 0 0 100 100 re f Q");
        pdf.AddObject(20,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
                      "/LastChar 65 /Widths [318" +
                          Repeat(" 0", 32) + " 684] /FontDescriptor 21 0 R >>");
        pdf.AddObject(21,
                      "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /Ascent 0 "
                      "/Descent 0 /FontFile2 22 0 R >>");
        pdf.AddStream(22, "", TestSupport::ReadFile(DEJAVU_SANS_TTF));
        pdf.WriteXRefTable("/Root 1 0 R");
        m_doc = TestSupport::OpenDoc(pdf.Bytes(), false);
    }

    // The boxes of the elements of the content that give one.
    std::vector<Rect> Boxes() {
        std::vector<Rect> boxes;
        ElementReader reader;
        reader.Begin(m_doc->GetEntryOrNull(2), m_doc->GetEntryOrNull(3));
        for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
            Rect box;
            if (element->GetBBox(box)) {
                boxes.push_back(box);
            }
        }
        reader.End();
        return boxes;
    }

    Font FontOf(std::uint32_t number) { return Font(m_doc->GetEntryOrNull(number)); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

void ExpectBox(const Rect& expected, const Rect& actual, const std::string& what) {
    EXPECT_NEAR(expected.m_x1, actual.m_x1, 1e-6) << what;
    EXPECT_NEAR(expected.m_y1, actual.m_y1, 1e-6) << what;
    EXPECT_NEAR(expected.m_x2, actual.m_x2, 1e-6) << what;
    EXPECT_NEAR(expected.m_y2, actual.m_y2, 1e-6) << what;
}

TEST_F(GlyphBoxTest, PathImageAndFormBoxes) {
    struct Case {
        const char* content;
        Rect box;
    } const kCases[] = {
        {"2 w 10 M 0 0 100 50 re S", {-1, -1, 101, 51}},
        {"2 w 10 M 0 0 m 100 0 l 50 50 l h S", {-10, -10, 110, 60}},
        {"2 w 10 M 1 j 0 0 m 100 0 l 50 50 l h S", {-1, -1, 101, 51}},
        {"2 w 10 M 0 0 m 100 100 l S", {-1, -1, 101, 101}},
        {"0 w 0 0 100 50 re S", {-0.001, -0.001, 100.001, 50.001}},
        {"2 w 0 0 100 50 re f", {0, 0, 100, 50}},
        {"2 0 0 3 10 10 cm 0 0 m 10 0 l 0 10 l h f", {10, 10, 30, 40}},
        {"20 0 0 10 5 5 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x7f EI", {5, 5, 25, 15}},
        {"q 2 0 0 2 0 0 cm /X Do Q", {0, 0, 600, 600}},
    };
    for (const Case& c : kCases) {
        Open(c.content);
        const std::vector<Rect> boxes = Boxes();
        ASSERT_FALSE(boxes.empty()) << c.content;
        ExpectBox(c.box, boxes.back(), c.content);
    }
}

TEST_F(GlyphBoxTest, TextBoxesFromAscentAndDescent) {
    Open("BT /D 10 Tf 5 7 Td (A) Tj ET BT /D 10 Tf 2 Tr 2 w (A) Tj ET");
    const std::vector<Rect> boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());
    const Font font = FontOf(20);
    const double advance = font.GetWidth('A') / 100;
    const double descent = font.GetDescent() / 100;
    const double ascent = font.GetAscent() / 100;
    ExpectBox({5, 7 + descent, 5 + advance, 7 + ascent}, boxes[0], "fill");
    // Stroked text widens by the miter length 10 × 2 × 0.5 × the CTM scale of 1.
    ExpectBox({-10, descent - 10, advance + 10, ascent + 10}, boxes[1], "stroke");
}

TEST_F(GlyphBoxTest, OutlineGlyphBoxes) {
    Open("");
    const Font font = FontOf(20);
    GlyphBboxCache& cache = GlyphBboxCache::Of(*m_doc);
    GlyphVisitingSet visiting;
    Rect box;
    ASSERT_EQ(2048, font.GetUnitsPerEm());
    EXPECT_TRUE(GetGlyphBBox(cache, font, 'A', box, visiting, false));
    EXPECT_EQ(0, box.m_x1);
    EXPECT_GT(box.m_x2, 1000);
    Rect cached;
    EXPECT_TRUE(cache.FindTight(font.GetSDFObj(), 'A', cached));
    EXPECT_EQ(box.m_x2, cached.m_x2);
    EXPECT_TRUE(cache.GetFontBBox(font.GetSDFObj(), cached));
    // The space has no outline: (0, 0, advance, 0), not tight.
    EXPECT_FALSE(GetGlyphBBox(cache, font, ' ', box, visiting, true));
    ExpectBox({0, 0, 318 / 1000.0 * 2048, 0}, box, "space");
    EXPECT_TRUE(cache.FindFallback(font.GetSDFObj(), ' ', cached));
    EXPECT_FALSE(cache.FindTight(font.GetSDFObj(), ' ', cached));
}

TEST(GlyphBboxCache, StoresKeepTheFirstBoxAndTheFontBoxHoldsTheOrigin) {
    GlyphBboxCache cache;
    // The cache keys fonts by their dictionaries' addresses.
    const SDF::Dict dict;
    const SDF::Dict other_dict;
    const SDF::Obj* const font = &dict;
    Rect box;
    cache.StoreTightBBox({1, 2, 3, 4}, font, 'a');
    cache.StoreTightBBox({5, 6, 7, 8}, font, 'a');
    ASSERT_TRUE(cache.FindTight(font, 'a', box));
    ExpectBox({1, 2, 3, 4}, box, "tight");
    // The maps are separate: a fallback box of the same keys is kept beside the tight one.
    EXPECT_FALSE(cache.FindFallback(font, 'a', box));
    cache.StoreFallbackBBox({0, 0, 9, 0}, font, 'a');
    cache.StoreFallbackBBox({0, 0, 1, 0}, font, 'a');
    ASSERT_TRUE(cache.FindFallback(font, 'a', box));
    ExpectBox({0, 0, 9, 0}, box, "fallback");

    struct Case {
        Rect glyph;
        Rect font_box;
    } const kCases[] = {
        {{10, -200, 500, 700}, {0, -200, 500, 700}},
        {{-50, -60, -10, -20}, {-50, -60, 0, 0}},
    };
    for (const Case& c : kCases) {
        GlyphBboxCache fresh;
        EXPECT_FALSE(fresh.GetFontBBox(font, box));
        fresh.ExtendFontBBox(font, c.glyph);
        ASSERT_TRUE(fresh.GetFontBBox(font, box));
        ExpectBox(c.font_box, box, "font box");
        // The same box again changes nothing; another font has a box of its own.
        fresh.ExtendFontBBox(font, c.glyph);
        ASSERT_TRUE(fresh.GetFontBBox(font, box));
        ExpectBox(c.font_box, box, "font box again");
        EXPECT_FALSE(fresh.GetFontBBox(&other_dict, box));
    }
}

TEST_F(GlyphBoxTest, Type3GlyphContent) {
    Open("");
    const Font font = FontOf(4);
    struct Case {
        std::uint32_t code;
        bool tight;
        Rect box;
    } const kCases[] = {
        {'a', true, {0, 20, 600, 220}},  // widened to the advance
        {'b', false, {0, 0, 50, 0}},     // only clips
        {'c', true, {0, 0, 500, 40}},    // the form drawn once
        {'d', true, {0, 5, 700, 25}},    // its own glyph inside is not walked again
        {'e', true, {0, 0, 400, 10}},    // painted inside the clip
    };
    for (const Case& c : kCases) {
        GlyphBboxCache cache;
        GlyphVisitingSet visiting;
        Rect box;
        EXPECT_EQ(c.tight, CreateGlyphBBox(cache, font, c.code, box, visiting, false)) << c.code;
        if (c.tight) {
            ExpectBox(c.box, box, std::string(1, static_cast<char>(c.code)));
        }
        EXPECT_TRUE(visiting.empty());
    }
    // A glyph that shows itself keeps its real box in the cache.
    GlyphBboxCache cache;
    GlyphVisitingSet visiting;
    Rect box;
    EXPECT_TRUE(GetGlyphBBox(cache, font, 'd', box, visiting, false));
    EXPECT_TRUE(cache.FindTight(font.GetSDFObj(), 'd', box));
    ExpectBox({0, 5, 700, 25}, box, "d cached");
    const TestSupport::WarningRecorder warnings;
    EXPECT_FALSE(CalcTightBbox(cache, font, 'z', box, visiting, false));
    EXPECT_EQ((std::vector<std::string>{"No Type3GlyphStream available."}), warnings.Messages());
}

TEST_F(GlyphBoxTest, Type3TextUsesTheGlyphBoxes) {
    Open("BT /T 10 Tf 1 0 0 1 100 200 Tm (ab) Tj ET");
    const std::vector<Rect> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    // Glyph boxes (0, 0, 600, 220) united, scaled by 10 × 0.001; the last glyph starts at 6.
    ExpectBox({100, 200, 100 + 6 + 6, 202.2}, boxes[0], "Type 3 text");
}

TEST_F(GlyphBoxTest, VerticalExtentOfText) {
    Open("BT /D 10 Tf 1 0 0 1 0 100 Tm (A) Tj ET 0 0 m 1 1 l S");
    ElementReader reader;
    reader.Begin(m_doc->GetEntryOrNull(2), m_doc->GetEntryOrNull(3));
    bool seen_text = false;
    for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
        Rect descent;
        Rect ascent(0, 0, 5, 0);
        const bool text = element->GetType() == Element::e_text;
        EXPECT_EQ(text, GetTextVerticalExtent(*element, descent, ascent));
        if (text) {
            seen_text = true;
            // The glyph box's lowest outline value is the top of "A" (outlines are y-down).
            EXPECT_DOUBLE_EQ(100, descent.m_y1);
            EXPECT_GT(descent.m_y2, 107);
            EXPECT_DOUBLE_EQ(100, ascent.m_y1);
            EXPECT_DOUBLE_EQ(108, ascent.m_y2);
            EXPECT_DOUBLE_EQ(5, ascent.m_x2);
        }
    }
    reader.End();
    EXPECT_TRUE(seen_text);
}

// The box text measurement takes: the ink rectangle from the origin over the glyph boxes up to
// the highest glyph top, and the ascent rectangle of 0.8 of the size, each corner carried by the
// text matrix and not normalised; other elements have none.
TEST_F(GlyphBoxTest, TextElementBoxes) {
    // DejaVu's "A" (advance 684 of /Widths) is about 1493 of 2048 units high, as its glyph box
    // (y pointing down) in the cache says; the space is 318 wide.
    Open("");
    Rect a_box;
    GlyphVisitingSet visiting;
    GetGlyphBBox(GlyphBboxCache::Of(*m_doc), FontOf(20), 'A', a_box, visiting, false);
    const double a_top = -10 * a_box.m_y1 / 2048;
    EXPECT_NEAR(10 * 1493 / 2048.0, a_top, 0.01);
    const struct {
        const char* content;
        Rect ink;
        Rect ascent;
    } cases[] = {
        {"BT /D 10 Tf 2 0 0 2 100 50 Tm (A ) Tj ET",
         {100, 50 + 2 * a_top, 100 + 2 * 10.02, 50},
         {100, 50, 100, 66}},
        {"BT /D 10 Tf -1 0 0 1 100 50 Tm (A) Tj ET",
         {100, 50 + a_top, 93.16, 50},
         {100, 50, 100, 58}},
        // Type 3 "a": its content 220 high, its advance 600, at 10 × 0.001.
        {"BT /T 10 Tf (a) Tj ET", {0, 2.2, 6, 0}, {0, 0, 0, 8}},
    };
    for (const auto& c : cases) {
        Open(c.content);
        ElementReader reader;
        reader.Begin(m_doc->GetEntryOrNull(2), m_doc->GetEntryOrNull(3));
        for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
            Rect ink;
            Rect ascent;
            const bool text = element->GetType() == Element::e_text;
            ASSERT_EQ(text, GetTextElementBBox(*element, ink, ascent)) << c.content;
            if (text) {
                ExpectBox(c.ink, ink, c.content);
                ExpectBox(c.ascent, ascent, c.content);
                Rect united = c.ink;
                united.Normalize();
                united.Union(c.ascent);
                ExpectBox(united, GetTextElementBox(*element), c.content);
            } else {
                ExpectBox({0, 0, 0, 0}, GetTextElementBox(*element), c.content);
            }
        }
        reader.End();
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
