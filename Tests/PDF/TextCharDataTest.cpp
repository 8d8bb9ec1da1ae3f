// The character data of text runs: advances with character and word spacing and horizontal
// scaling, Type 0 codes and their byte counts, the TJ adjustment, Type 3 font matrices and
// vertical writing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/RefCountedPtr.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/PDF/WideTestFont.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// What one BuildCharData call gives for a run, held as plain vectors so that a test can compare
// them whole. `lengths` has the bytes of each code and stays empty for a simple font; `total` is
// the advance along the writing direction, so it is negative for a vertical run.
struct CharData {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::int32_t> lengths;
    double end_x = 0;
    double end_y = 0;
    std::uint32_t consumed = 0;
    double total = 0;
};

// Measures the bytes with the font and text state given, from (100, 50).
CharData Measure(const Font& font, double size, const std::string& bytes, double tc, double tw,
                 double scale, double adjustment = 0) {
    ElementBuilderImpl element;
    element.Reset();
    GStateImpl& gstate = element.GetGStateImpl();
    gstate.SetFont(font, size);
    gstate.SetCharSpacing(tc);
    gstate.SetWordSpacing(tw);
    gstate.SetHorizontalScale(scale);
    // The fixed rise of 1 shows in the y of horizontal glyphs: a run from y 50 has its glyphs at
    // 51.
    gstate.SetTextRise(1);
    SDF::Str run(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()));
    element.MakeTextRun(&run);
    // The adjustment is in thousandths of the font size and is subtracted: 250 at size 10 starts
    // the run 2.5 further left.
    element.SetPosAdjustment(adjustment);
    std::vector<CharCodeIterator::GlyphRecord> positions;
    CharData data;
    data.total = Element::BuildCharData(element, positions, data.lengths, data.end_x, data.end_y,
                                        100, 50, &data.consumed);
    for (const auto& position : positions) {
        data.x.push_back(position.x);
        data.y.push_back(position.y);
    }
    return data;
}

TEST(TextCharData, SimpleFontSpacingAndScaling) {
    SDF::Dict dict;
    const Font font(new WideTestFont(&dict));
    // A glyph is 6 wide at size 12 and only the space gains the word spacing of 2, so the last
    // glyph starts at 100 + 6 + 8 = 114 and the run ends at 120.
    const CharData plain = Measure(font, 12, "a a", 0, 2, 100);
    EXPECT_EQ((std::vector<double>{100, 106, 114}), plain.x);
    EXPECT_EQ((std::vector<double>{51, 51, 51}), plain.y);
    EXPECT_EQ(20, plain.total);
    EXPECT_EQ(120, plain.end_x);
    // No lengths means one byte a code.
    EXPECT_TRUE(plain.lengths.empty());
    EXPECT_EQ(3u, plain.consumed);

    // The scale covers the spacing as well as the glyph: the space moves (6 + 2) x 0.5 = 4, from
    // 103 to 107.
    EXPECT_EQ((std::vector<double>{100, 103, 107}), Measure(font, 12, "a a", 0, 2, 50).x);
    const CharData adjusted = Measure(font, 10, "a", 0, 0, 100, 250);
    EXPECT_EQ((std::vector<double>{97.5}), adjusted.x);
    EXPECT_EQ(102.5, adjusted.end_x);
}

// Gives the tests fonts by object number: 2 and 3 share one descendant font and differ only in the
// writing direction of their encoding, 4 is a Type 3 font. The document is a member so that it
// outlives the fonts made from its objects.
class FontDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // /W sets 500 for code 0x20 and 600 for 0x41. /W2 covers 0x41 alone, so 0x20 takes the
        // default vertical metrics: an advance of -1000 and a position vector of half its width
        // and 880.
        const std::string descendant =
            "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F "
            "/FontDescriptor << /Type /FontDescriptor /FontName /F >> /CIDSystemInfo << "
            "/Registry (Adobe) /Ordering (Identity) >> /W [32 [500] 65 [600]] "
            "/W2 [65 [-900 300 800]] >>]";
        m_doc = TestSupport::OpenDoc(
            TestSupport::MakePdf(
                {{1, "<< /Type /Catalog >>"},
                 {2, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H " +
                         descendant + " >>"},
                 {3, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-V " +
                         descendant + " >>"},
                 {4,
                  "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] "
                  "/CharProcs << >> /FirstChar 97 /LastChar 97 /Widths [400] >>"}},
                "/Root 1 0 R"),
            false);
    }
    Font FontOf(std::uint32_t number) { return Font(m_doc->GetEntryOrNull(number)); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

TEST_F(FontDocTest, CompositeCodesAndWordSpacing) {
    // The length is passed because the codes hold zero bytes, at which a bare literal would end.
    // The advances are 5 + 1 = 6 and 6 + 1 = 7, with the character spacing on both.
    const CharData data = Measure(FontOf(2), 10, std::string("\x00\x20\x00\x41", 4), 1, 3, 100);
    EXPECT_EQ((std::vector<double>{100, 106}), data.x);
    EXPECT_EQ((std::vector<std::int32_t>{2, 2}), data.lengths);
    EXPECT_EQ(13, data.total);  // no word spacing for the two-byte code 0020
    EXPECT_EQ(4u, data.consumed);
}

TEST_F(FontDocTest, VerticalWritingMovesDown) {
    const CharData data = Measure(FontOf(3), 10, std::string("\x00\x41\x00\x20", 4), 0, 0, 50);
    // 0041: w1y -900, position vector (300, 800); 0020: -1000 and (250, 880).
    ASSERT_EQ(2u, data.x.size());
    // The position vector is taken off the pen, 100 - 3 here. The horizontal scale of 50 does not
    // halve the 3, and the rise of 1 does not enter the y below: 50 - 8 = 42.
    EXPECT_DOUBLE_EQ(97, data.x[0]);
    EXPECT_DOUBLE_EQ(97.5, data.x[1]);
    EXPECT_DOUBLE_EQ(42, data.y[0]);
    // The first advance takes the pen to 50 - 9 = 41, and the second glyph lies 8.8 below that.
    EXPECT_DOUBLE_EQ(32.2, data.y[1]);
    EXPECT_DOUBLE_EQ(-19, data.total);
    // The pen keeps its x in vertical writing; only the glyph origins are shifted sideways.
    EXPECT_EQ(100, data.end_x);
    EXPECT_DOUBLE_EQ(31, data.end_y);
}

TEST_F(FontDocTest, Type3ScaleComesFromTheFontMatrix) {
    const CharData data = Measure(FontOf(4), 10, "aa", 0, 0, 100);
    ASSERT_EQ(2u, data.x.size());
    // One glyph advances 400 x 0.001 x 10 = 4.
    EXPECT_DOUBLE_EQ(104, data.x[1]);
    EXPECT_DOUBLE_EQ(8, data.total);
}

// A run given the font's widths of its codes measures as the font would; the codes past the
// given widths and a vertical run ask the font; a later measure asks the font again.
TEST_F(FontDocTest, GivenWidthsMeasureTheRunAsTheFontWould) {
    const std::string bytes("\x00\x20\x00\x41\x00\x20", 6);
    const auto* const codes = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Plain copies of the results, since the element belongs to a builder that is gone when the
    // lambda below returns.
    struct Measured {
        std::vector<double> x;
        std::vector<double> y;
        double end_x;
        double end_y;
        double length;
    };
    const auto measure = [&](std::uint32_t font_number, const double* widths, std::size_t count) {
        ElementBuilder builder;
        builder.CreateTextBeginWithFont(FontOf(font_number), 10);
        // The spacing and scale must be in the state before the run is created, because the given
        // widths are turned into positions with them.
        GState& gstate = *builder.GetImpl().GetGState();
        gstate.SetCharSpacing(1);
        gstate.SetWordSpacing(3);
        gstate.SetHorizontalScale(80);
        Element* const element = builder.CreateTextRun(codes, 6, widths, count);
        Measured m{{}, {}, 0, 0, element->GetTextLength()};
        for (CharCodeIterator it = element->CharactersBegin(); !it.AtEnd(); it.Next()) {
            m.x.push_back(it.GetPosition().x);
            m.y.push_back(it.GetPosition().y);
        }
        element->GetRunEndPoint(m.end_x, m.end_y);
        return m;
    };
    // Compares doubles exactly: both ways of measuring have to give the same bits, not merely
    // close values.
    const auto expect_same = [](const Measured& a, const Measured& b) {
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.end_x, b.end_x);
        EXPECT_EQ(a.end_y, b.end_y);
        EXPECT_EQ(a.length, b.length);
    };
    const Font horizontal = FontOf(2);
    const double font_widths[] = {horizontal.GetWidth(0x20), horizontal.GetWidth(0x41),
                                  horizontal.GetWidth(0x20)};
    const Measured by_font = measure(2, nullptr, 0);
    expect_same(by_font, measure(2, font_widths, 3));
    // One width for three codes: the second and third are looked up in the font.
    expect_same(by_font, measure(2, font_widths, 1));
    // The given widths are taken as they are: the caller answers for them.
    const double wider[] = {1000, 1000, 1000};
    // (1000 thousandths of 10 points and 1 of spacing) at 80 %: 8.8 a code.
    EXPECT_DOUBLE_EQ(26.4, measure(2, wider, 3).length);
    // Font 3 writes vertically, so the widths of 1000 must leave no trace in the result.
    expect_same(measure(3, nullptr, 0), measure(3, wider, 3));

    ElementBuilder builder;
    builder.CreateTextBeginWithFont(horizontal, 10);
    Element* const element = builder.CreateTextRun(codes, 6, wider, 3);
    // Measuring again drops the given widths; kept, they would make the run 30 long.
    element->MeasureText();
    // Widths 500, 600 and 500 of 10 points.
    EXPECT_DOUBLE_EQ(16, element->GetTextLength());
}

struct RunCode {
    std::uint32_t code;
    // The bytes the code takes in the string, not the width of its glyph.
    std::uint32_t width;
    double x;
};

// The codes of the builder's run as its iterator gives them, x from the run's start.
std::vector<RunCode> RunCodes(const Font& font, double size, const std::string& bytes) {
    ElementBuilderImpl text;
    text.Reset();
    text.GetGStateImpl().SetFont(font, size);
    SDF::Str run(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()));
    text.MakeTextRun(&run);
    std::vector<RunCode> codes;
    // Read before the loop tests for the end, so the bytes must hold at least one code. Taking it
    // off makes the positions independent of where the run starts.
    const double x0 = text.CharactersBegin().GetPosition().x;
    for (CharCodeIterator it = text.CharactersBegin(); !it.AtEnd(); it.Next()) {
        codes.push_back(RunCode{it.GetCode(), it.GetCodeWidth(), it.GetPosition().x - x0});
    }
    return codes;
}

// The builder's iterator runs over the codes it measured, each at its glyph's position and with
// the length its font gave it.
TEST_F(FontDocTest, TheIteratorOfTheTextElementBeingBuilt) {
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(TestSupport::MakePdf(
        {{1, "<< /Type /Catalog >>"},
         {2,
          "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 97 /LastChar "
          "99 /Widths [600 500 400] >>"}},
        "/Root 1 0 R"));
    const std::vector<RunCode> simple = RunCodes(Font(doc->GetEntryOrNull(2)), 10, "abc");
    ASSERT_EQ(3u, simple.size());
    EXPECT_EQ((std::vector<std::uint32_t>{'a', 'b', 'c'}),
              (std::vector<std::uint32_t>{simple[0].code, simple[1].code, simple[2].code}));
    // 600 and 500 thousandths of size 10 put the glyphs at 0, 6 and 11; the 400 of the last code
    // moves no glyph.
    EXPECT_EQ((std::vector<double>{0, 6, 11}),
              (std::vector<double>{simple[0].x, simple[1].x, simple[2].x}));
    EXPECT_EQ(1u, simple[2].width);

    // Identity-H: two bytes a code, widths 500 and 600.
    const std::vector<RunCode> composite =
        RunCodes(FontOf(2), 10, std::string("\x00\x20\x00\x41\x00\x20", 6));
    ASSERT_EQ(3u, composite.size());
    EXPECT_EQ(0x20u, composite[0].code);
    EXPECT_EQ(0x41u, composite[1].code);
    EXPECT_EQ(2u, composite[1].width);
    EXPECT_EQ(5, composite[1].x);
    EXPECT_EQ(11, composite[2].x);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
