// The flow output's text: fonts by request and by face, code-point runs fitted to the layout's
// advances, glyph-index runs with exact TJ positions, Unicode supplements and ActualText spans,
// link areas, and the shared forms of page-count placeholders. Fonts come from DejaVu Sans and
// Liberation through the testing face provider.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TestingFontProvider.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/DocumentServices.h"
#include "PDF/Layout/FlowToPDFFontFactory.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"
#include "Tests/PDFLayout/StreamContent.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

FontSupport::FontRequest SansRequest() {
    FontSupport::FontRequest request;
    request.SetFamilyName("Liberation Sans");
    return request;
}

// A face of font bytes through the process-wide FreeType library.
class Face {
public:
    explicit Face(const std::string& bytes, std::uint32_t index = 0) : m_bytes(bytes) {
        FontSupport::FaceRecord record;
        record.SetSelector(StringRef(std::to_string(index)));
        const FT::LockFreeType lock;
        m_face.reset(new FT::FreeTypeFace(FT::GetFreeTypeLibrary(), StringRef(m_bytes), record,
                                          12 * 64, 72));
    }
    FT::FreeTypeFace& Get() { return *m_face; }
    std::int32_t GlyphOf(std::uint32_t code) const {
        return static_cast<std::int32_t>(FT_Get_Char_Index(m_face->GetFTFace(), code));
    }
    // The first glyph after .notdef that no character map entry reaches.
    std::int32_t UnmappedGlyph() const {
        std::set<FT_UInt> mapped;
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_First_Char(m_face->GetFTFace(), &glyph); glyph != 0;
             code = FT_Get_Next_Char(m_face->GetFTFace(), code, &glyph)) {
            mapped.insert(glyph);
        }
        for (FT_UInt g = 1; g < static_cast<FT_UInt>(m_face->GetFTFace()->num_glyphs); ++g) {
            if (mapped.count(g) == 0) {
                return static_cast<std::int32_t>(g);
            }
        }
        return -1;
    }

private:
    std::string m_bytes;
    std::unique_ptr<FT::FreeTypeFace> m_face;
};

// The numbers of every TJ array of the content, in order.
std::vector<double> Adjustments(const std::string& content) {
    std::vector<double> numbers;
    for (std::size_t open = content.find('['); open != std::string::npos;
         open = content.find('[', open + 1)) {
        const std::size_t close = content.find("] TJ", open);
        if (close == std::string::npos) {
            break;
        }
        const std::string inside = content.substr(open + 1, close - open - 1);
        for (std::size_t i = 0; i < inside.size();) {
            if (inside[i] == '(' || inside[i] == '<') {
                const char end = inside[i] == '(' ? ')' : '>';
                while (i < inside.size() && inside[i] != end) {
                    i += inside[i] == '\\' ? 2 : 1;
                }
                ++i;
            } else if (inside[i] == '-' || inside[i] == '.' || std::isdigit(inside[i])) {
                std::size_t used = 0;
                numbers.push_back(std::stod(inside.substr(i), &used));
                i += used;
            } else {
                ++i;
            }
        }
    }
    return numbers;
}

// The first operand of the first "Tm" of the content.
double FirstTmScale(const std::string& content) {
    const std::size_t tm = content.find(" Tm");
    if (tm == std::string::npos) {
        return 0;
    }
    std::size_t start = tm;
    for (int blanks = 0; start > 0 && blanks < 6; --start) {
        blanks += content[start - 1] == ' ' ? 1 : 0;
    }
    return std::stod(content.substr(start + 1));
}

Layout::GlyphSpan Span(const std::vector<Layout::PositionedGlyph>& glyphs) {
    return Layout::GlyphSpan(glyphs.data(), static_cast<std::uint32_t>(glyphs.size()));
}

class FlowTextTest : public ::testing::Test {
protected:
    FlowTextTest() {
        m_writer.BeginNewStream(m_doc.GetSDFDoc(), false);
        m_stream.reset(new FlowToPDFStream(&m_doc, &m_writer, 0, true));
        m_stream->BeginDocument();
        m_stream->BeginPage(24480, 31680);
    }
    std::string Content() {
        m_stream->EndPage();
        return Decoded(m_writer.End());
    }

    PDFDoc m_doc;
    ElementWriter m_writer;
    std::unique_ptr<FlowToPDFStream> m_stream;
    const std::int32_t m_metrics[3] = {400, 120, 0};
};

TEST(FlowToPDFFontFactory, KeysTellRequestsSuffixesAndFaceIndicesApart) {
    PDFDoc doc;
    FlowToPDFFontFactory factory;
    factory.Reset(&doc.GetSDFDoc());
    const Font box = factory.GetFontForRequest(SansRequest(), "box_font");
    const Font plain = factory.GetFontForRequest(SansRequest(), "no_face");
    ASSERT_NE(nullptr, box.GetImpl());
    ASSERT_NE(nullptr, plain.GetImpl());
    EXPECT_EQ(2u, factory.GetFontCount());
    // Asked again, the cache answers.
    EXPECT_EQ(box.GetSDFObj(), factory.GetFontForRequest(SansRequest(), "box_font").GetSDFObj());
    EXPECT_EQ(2u, factory.GetFontCount());

    // Two faces of one PostScript name at indices 0 and 1 of a collection.
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("flow-text-collection.ttc");
    std::string output;
    ASSERT_EQ(0, Testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + COLLECTION_SCRIPT + " " +
                                         path + " " + DEJAVU_SANS_TTF + " " + DEJAVU_SANS_TTF,
                                     output))
        << output;
    const std::string collection = TestSupport::ReadFile(path);
    std::remove(path.c_str());
    Face first(collection, 0);
    Face second(collection, 1);
    const Font font0 = factory.GetFontForFace(first.Get());
    const Font font1 = factory.GetFontForFace(second.Get());
    ASSERT_NE(nullptr, font0.GetSDFObj());
    ASSERT_NE(nullptr, font1.GetSDFObj());
    EXPECT_NE(font0.GetSDFObj(), font1.GetSDFObj());
    EXPECT_EQ(font0.GetSDFObj(), factory.GetFontForFace(first.Get()).GetSDFObj());
    EXPECT_EQ(4u, factory.GetFontCount());
    // A face found lacking is asked for by name instead of embedded.
    Face lacking(TestSupport::ReadFile(DEJAVU_SANS_TTF));
    lacking.Get().SetCoversChosenText(false);
    factory.Reset(&doc.GetSDFDoc());
    EXPECT_EQ(0u, factory.GetFontCount());
    const Font by_name = factory.GetFontForFace(lacking.Get());
    ASSERT_NE(nullptr, by_name.GetImpl());
    EXPECT_FALSE(by_name.IsEmbedded());
}

TEST(FlowToPDFFontFactory, FacesOfOneFileShareAKeyAndAnotherFileOfTheNameGetsItsOwn) {
    // Faces of one path (at two sizes, the second over bytes read again) and a face of the same
    // bytes at another path: all of one PostScript name and face index. The faces of the path
    // share one key, the other path has a key of its own.
    const std::string bytes = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    std::vector<std::shared_ptr<FT::FreeTypeFace>> faces;
    const std::pair<const char*, std::int32_t> sources[] = {
        {"/fonts/a/DejaVuSans.ttf", 12 * 64},
        {"/fonts/a/DejaVuSans.ttf", 24 * 64},
        {"/fonts/b/DejaVuSans.ttf", 12 * 64},
    };
    for (const auto& [path, size] : sources) {
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->GetData());
        const FT::LockFreeType lock;
        faces.push_back(std::make_shared<FT::FreeTypeFace>(
            FT::GetFreeTypeLibrary(), data, FontSupport::FaceRecord(StringRef(path)), size, 72));
    }
    PDFDoc doc;
    FlowToPDFFontFactory factory;
    factory.Reset(&doc.GetSDFDoc());
    const Font first = factory.GetFontForFace(*faces[0]);
    ASSERT_NE(nullptr, first.GetSDFObj());
    EXPECT_EQ(first.GetSDFObj(), factory.GetFontForFace(*faces[1]).GetSDFObj());
    EXPECT_EQ(1u, factory.GetFontCount());
    // The other path is asked of the font layer apart (which may find the same bytes embedded).
    ASSERT_NE(nullptr, factory.GetFontForFace(*faces[2]).GetSDFObj());
    EXPECT_EQ(2u, factory.GetFontCount());
}

TEST_F(FlowTextTest, CodeRunsAreFittedAndSpacesKeepTheirAdvance) {
    m_stream->SetFont(SansRequest(), m_metrics, nullptr);
    const Font font = m_stream->GetTextState().m_font;
    ASSERT_NE(nullptr, font.GetImpl());
    ASSERT_EQ(1, m_stream->GetTextState().m_output_mode);
    // 12 points: 1000 thousandths are 480 layout units.
    const double a = font.GetWidth('A');
    const double b = font.GetWidth('B');
    const double space = font.GetWidth(' ');
    const auto units = [](double thousandths) {
        return static_cast<std::int32_t>(std::lround(thousandths * 0.48));
    };
    struct Case {
        std::vector<Layout::PositionedGlyph> run;
        double scale;
    };
    // One glyph is never scaled, two by a third of the ratio plus two thirds.
    const double ratio = (units(a) + units(b) + 100) / 0.48 / (a + b);
    const Case cases[] = {
        {{{0, 0, 1, units(a) + 300, 'A', 0}}, 1.0},
        {{{0, 0, 1, units(a), 'A', 0}, {units(a), 0, 2, units(b) + 100, 'B', 0}},
         ratio / 3 + 2.0 / 3},
    };
    for (const Case& c : cases) {
        PDFDoc doc;
        ElementWriter writer;
        writer.BeginNewStream(doc.GetSDFDoc(), false);
        FlowToPDFStream stream(&doc, &writer, 0, true);
        stream.BeginPage(24480, 31680);
        stream.SetFont(SansRequest(), m_metrics, nullptr);
        stream.AddGlyphs(Span(c.run));
        stream.EndPage();
        const std::string content = Decoded(writer.End());
        EXPECT_NEAR(c.scale, FirstTmScale(content), 1e-4) << content;
    }

    // "A", a space 200 units wider than the font's, "B": the space's adjustment gives back the
    // difference, so the fitted run is unscaled apart from rounding.
    const std::int32_t wide = units(space) + 200;
    const std::vector<Layout::PositionedGlyph> spaced = {{0, 0, 1, units(a), 'A', 0},
                                                         {units(a), 0, 2, wide, ' ', 0},
                                                         {units(a) + wide, 0, 3, units(b), 'B', 0}};
    m_stream->AddGlyphs(Span(spaced));
    const std::string content = Content();
    const std::vector<double> numbers = Adjustments(content);
    ASSERT_EQ(1u, numbers.size()) << content;
    EXPECT_NEAR(-(units(space) + 200) / 0.48 + space, numbers[0], 1.5) << content;
    EXPECT_NEAR(1.0, FirstTmScale(content), 0.01) << content;
}

TEST_F(FlowTextTest, CharacterSpacingAdjustmentsDoNotDrift) {
    Layout::TextStyleRecord style;
    style.m_font_size = 480;
    style.m_fill_color = 0xff000000;
    style.m_width_factor = 1;
    m_stream->SetTextStyle(style);
    m_stream->SetFont(SansRequest(), m_metrics, nullptr);
    const Font font = m_stream->GetTextState().m_font;
    std::vector<Layout::PositionedGlyph> run;
    const double width = font.GetWidth('i');
    std::int32_t x = 0;
    for (int i = 0; i < 20; ++i) {
        const std::int32_t advance = static_cast<std::int32_t>(std::lround(width * 0.48));
        run.push_back({x, 0, 1, advance, 'i', 0});
        x += advance;
    }
    // Spacing of 1 layout unit: 1000 ÷ 480 thousandths after every glyph.
    Layout::TextStyleRecord spaced = style;
    spaced.m_char_spacing = 1;
    m_stream->SetTextStyle(spaced);
    m_stream->AddGlyphs(Span(run));
    const std::string content = Content();
    double sum = 0;
    for (const double n : Adjustments(content)) {
        EXPECT_EQ(n, std::round(n)) << content;
        sum += n;
    }
    // Twenty glyphs of 2.0833 each: rounded one by one they would lose 1.67; with the remainder
    // carried the sum stays within one of the exact sum.
    EXPECT_NEAR(-20 * 1000.0 / 480, sum, 1.0) << content;
}

class IdentityTextTest : public FlowTextTest {
protected:
    IdentityTextTest() : m_face(TestSupport::ReadFile(DEJAVU_SANS_TTF)) {
        m_stream->SetFont(SansRequest(), m_metrics, &m_face.Get());
    }
    SDF::Obj* Supplement() {
        SDF::Obj* const dict = m_stream->GetTextState().m_font.GetSDFObj();
        return dict->FindObj(SDF::Name("__toUnicodeSup"));
    }
    static std::string Key(std::int32_t glyph) {
        char key[16];
        std::snprintf(key, sizeof key, "%04X", static_cast<unsigned>(glyph));
        return key;
    }

    Face m_face;
};

TEST_F(IdentityTextTest, GlyphsArePlacedByExactAdjustments) {
    ASSERT_EQ(0, m_stream->GetTextState().m_output_mode);
    const Font font = m_stream->GetTextState().m_font;
    const std::int32_t h = m_face.GlyphOf('H');
    const std::int32_t i = m_face.GlyphOf('i');
    // "i" 30 layout units (62.5 thousandths of 12 points) to the right of where the font's width
    // puts it, then a glyph on another baseline.
    const double width = font.GetWidth(static_cast<std::uint32_t>(h));
    const std::int32_t natural = static_cast<std::int32_t>(std::lround(width * 0.48));
    const std::vector<Layout::PositionedGlyph> run = {{0, 0, h, natural, 'H', 0},
                                                      {natural + 30, 0, i, 100, 'i', 0},
                                                      {natural + 130, 40, i, 100, 'i', 0}};
    m_stream->AddGlyphs(Span(run));
    const std::string content = Content();
    const std::vector<double> numbers = Adjustments(content);
    ASSERT_EQ(1u, numbers.size()) << content;
    EXPECT_NEAR(width - (natural + 30) / 0.48, numbers[0], 0.5) << content;
    EXPECT_EQ(2u, CountOp(content, "Tm")) << content;
    EXPECT_EQ(1u, CountOp(content, "BT")) << content;
    EXPECT_EQ(1u, CountOp(content, "ET")) << content;
}

// Runs of several glyphs that need no adjustment, one after the other: each run sets its text
// matrix once, and the next run starts from a text state that sets none of its own (a repeated
// "Tm" would show it did).
TEST_F(IdentityTextTest, EachGlyphRunSetsItsTextMatrixOnce) {
    const Font font = m_stream->GetTextState().m_font;
    const std::int32_t h = m_face.GlyphOf('H');
    // DejaVu Sans's "H" is 752 thousandths wide: 361 layout units at 12 points, 0.08 from exact.
    const std::int32_t step =
        static_cast<std::int32_t>(std::lround(font.GetWidth(static_cast<std::uint32_t>(h)) * 0.48));
    for (const std::int32_t y : {0, 400, 800}) {
        const std::vector<Layout::PositionedGlyph> run = {
            {0, y, h, step, 'H', 0}, {step, y, h, step, 'H', 0}, {2 * step, y, h, step, 'H', 0}};
        m_stream->AddGlyphs(Span(run));
    }
    const std::string content = Content();
    ASSERT_TRUE(Adjustments(content).empty()) << content;
    EXPECT_EQ(3u, CountOp(content, "Tm")) << content;
    EXPECT_EQ(3u, CountOp(content, "Tj")) << content;
    EXPECT_EQ(1u, CountOp(content, "BT")) << content;
}

// Glyph elements are measured with the widths the output has from the font: the last element
// of a run, measured again from the font, has the same codes with the same advances. (Its
// start moves: the adjustment is set after the element is made, and only a new measure counts
// it.)
TEST_F(IdentityTextTest, GlyphElementsMeasureAsTheFontDoes) {
    const Font font = m_stream->GetTextState().m_font;
    SDF::Obj* const encoding = font.GetSDFObj()->FindObj(SDF::Name("Encoding"));
    ASSERT_TRUE(encoding != nullptr && encoding->IsName());
    ASSERT_STREQ("Identity-H", encoding->GetName());
    const std::int32_t h = m_face.GlyphOf('H');
    const std::int32_t i = m_face.GlyphOf('i');
    const std::int32_t space = m_face.GlyphOf(' ');
    // Advances a little off the font's widths, so that adjustments split the run.
    const std::vector<Layout::PositionedGlyph> run = {
        {0, 0, h, 361, 'H', 0},   {361, 0, i, 133, 'i', 0},  {494, 0, space, 152, ' ', 0},
        {646, 0, h, 361, 'H', 0}, {1007, 0, h, 361, 'H', 0}, {1368, 0, i, 133, 'i', 0}};
    m_stream->AddGlyphs(Span(run));
    Element* const element = m_stream->GetTextState().mp_text;
    ASSERT_NE(nullptr, element);
    // The codes with their places from the first, the end from the first and the advance.
    const auto measured = [element]() {
        std::vector<double> values;
        const CharCodeIterator first = element->CharactersBegin();
        const double x0 = first.GetPosition().x;
        const double y0 = first.GetPosition().y;
        for (CharCodeIterator it = element->CharactersBegin(); !it.AtEnd(); it.Next()) {
            values.push_back(it.GetCode());
            values.push_back(it.GetPosition().x - x0);
            values.push_back(it.GetPosition().y - y0);
        }
        double x = 0;
        double y = 0;
        element->GetRunEndPoint(x, y);
        values.push_back(x - x0);
        values.push_back(y - y0);
        values.push_back(element->GetTextLength());
        return values;
    };
    const std::vector<double> written = measured();
    ASSERT_GE(written.size(), 6u);
    element->MeasureText();
    const std::vector<double> again = measured();
    ASSERT_EQ(again.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        EXPECT_NEAR(again[k], written[k], 1e-9) << k;
    }
}

TEST_F(IdentityTextTest, ABoldItalicRequestOnARegularFaceIsSynthesised) {
    FontSupport::FontRequest request = SansRequest();
    request.MergeStyle(6 | FontSupport::FontRequest::kItalic);
    m_stream->AddGlyphs(Span({{0, 0, m_face.GlyphOf('a'), 100, 'a', 0}}));
    m_stream->SetFont(request, m_metrics, &m_face.Get());
    const FlowTextState& text = m_stream->GetTextState();
    EXPECT_DOUBLE_EQ(12.0 / 35, text.m_outline_width);
    EXPECT_DOUBLE_EQ(0.3333, text.m_skew);
    m_stream->AddGlyphs(Span({{0, 0, m_face.GlyphOf('a'), 100, 'a', 0}}));
    // The open text object turns to fill and stroke; the second run is sheared.
    const std::string content = Content();
    EXPECT_NE(std::string::npos, content.find("2 Tr")) << content;
    EXPECT_NE(std::string::npos, content.find("1 0 0.3333 1 ")) << content;
    EXPECT_EQ(1u, CountOp(content, "BT")) << content;
    // The metrics give the link height and descent.
    EXPECT_DOUBLE_EQ(13, m_stream->GetLinkHeight());
    EXPECT_DOUBLE_EQ(3, m_stream->GetLinkDescent());
}

TEST_F(IdentityTextTest, UnmappedGlyphsGainSupplementsAndClustersActualText) {
    const std::int32_t unmapped = m_face.UnmappedGlyph();
    ASSERT_GT(unmapped, 0);
    const std::int32_t a = m_face.GlyphOf('a');
    const std::int32_t e = m_face.GlyphOf('e');
    // A marked glyph never gets a supplement.
    m_stream->AddGlyphs(Span({{0, 0, unmapped, 100, 'x', 1}, {100, 0, a, 100, 'a', 0}}));
    EXPECT_EQ(nullptr, Supplement());
    // An unmapped ligature of "f" and "i": one supplement of both code points.
    m_stream->AddGlyphs(Span({{0, 0, unmapped, 200, 'f', 0}, {100, 0, -1, 0, 'i', 0}}));
    SDF::Obj* const supplement = Supplement();
    ASSERT_NE(nullptr, supplement);
    SDF::Obj* const entry = supplement->FindObj(SDF::Name(Key(unmapped).c_str()));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("fi", std::string(reinterpret_cast<const char*>(entry->GetBuffer()), entry->Size()));
    EXPECT_EQ(nullptr, supplement->FindObj(SDF::Name(Key(a).c_str())));
    // "é" drawn as two glyphs, then "a".
    m_stream->AddGlyphs(
        Span({{0, 0, e, 100, 0xE9, 0}, {0, 0, a, 0, 0, 0}, {100, 0, a, 100, 'a', 0}}));
    const std::string content = Content();
    EXPECT_EQ(1u, CountOp(content, "BDC")) << content;
    EXPECT_NE(std::string::npos, content.find("/Span <</ActualText(\\351)>> BDC")) << content;
    EXPECT_EQ(1u, CountOp(content, "EMC")) << content;
}

TEST_F(FlowTextTest, LinkAreasAndBookmarksFollowTheRuns) {
    m_stream->SetFont(SansRequest(), m_metrics, nullptr);
    m_stream->HandleSignal("{{URL}}http://a");
    // The link signal's height and descent stay without SetFont after it.
    m_stream->AddGlyphs(Span({{0, 0, 1, 400, 'A', 0}, {400, 0, 2, 200, 'B', 0}}));
    m_stream->HandleSignal("{{URL_END}}");
    m_stream->AddGlyphs(Span({{0, 0, 1, 400, 'A', 0}}));
    ASSERT_EQ(1u, m_stream->GetLinkRects().size());
    const LinkRect& rect = m_stream->GetLinkRects()[0];
    EXPECT_EQ("http://a", rect.m_target);
    EXPECT_DOUBLE_EQ(12, rect.m_height);
    EXPECT_DOUBLE_EQ(3, rect.m_descent);
    EXPECT_DOUBLE_EQ(15, rect.m_width);
    EXPECT_DOUBLE_EQ(m_stream->GetPen().y - 3, rect.m_bottom);
    // A bookmark's top is raised to the top of the first text after it, also when a numbered
    // paragraph tag begins between them.
    m_stream->BeginTag("<<#H1:x:3>>Head");
    m_stream->BeginTag("<<P::7>>");
    m_stream->AddGlyphs(Span({{0, 0, 1, 400, 'A', 0}}));
    ASSERT_GT(m_stream->GetTextState().m_font_size, 0);
    EXPECT_DOUBLE_EQ(m_stream->GetPen().y + m_stream->GetTextState().m_font_size,
                     m_stream->GetBookmarks().at(3).m_y);
    m_stream->EndTag("<<P::7>>");
    m_stream->EndTag("<<#H1:x:3>>Head");
    Content();
}

TEST(FlowTextPlaceholder, OneFormShowsThePageCount) {
    PDFDoc doc;
    ElementWriter writer;
    FlowToPDFStream stream(&doc, &writer, 0, false);
    stream.AttachDocumentWriter();
    stream.BeginDocument();
    const std::int32_t metrics[3] = {400, 120, 0};
    std::vector<SDF::Obj*> pages;
    for (int i = 0; i < 5; ++i) {
        stream.BeginPage(4000, 4000);
        stream.SetFont(SansRequest(), metrics, nullptr);
        stream.HandleSignal("{{NumberOfPages}}");
        stream.AddGlyphs(Span({{0, 0, 1, 400, 'X', 0}}));
        EXPECT_FALSE(stream.IsPlaceholderPending());
        stream.EndPage();
    }
    ASSERT_EQ(1u, stream.PlaceholderRuns().size());
    PlaceholderRun& run = stream.PlaceholderRuns()[0];
    SDF::Obj* const form = run.m_form;
    ASSERT_NE(nullptr, form);
    stream.EndDocument();
    EXPECT_EQ("5", run.m_text);
    EXPECT_EQ(form, run.m_form);
    for (int i = 1; i <= 5; ++i) {
        const std::string content =
            Decoded(doc.GetPage(i).GetSDFObj()->FindObj(SDF::Name("Contents")));
        EXPECT_EQ(1u, CountOp(content, "Do")) << content;
        EXPECT_EQ(0u, CountOp(content, "TJ") + CountOp(content, "Tj")) << content;
    }
    // One text object of the page count in the form.
    const std::string shown = Decoded(form);
    EXPECT_EQ(1u, CountOp(shown, "BT")) << shown;
    EXPECT_NE(std::string::npos, shown.find("5")) << shown;
}

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

// Text written on a real page: the embedded face and the supplement's Unicode come back out of
// the saved file through independent readers.
TEST(FlowTextDocument, SavedTextIsEmbeddedAndExtracted) {
    PDFDoc doc;
    Face face(TestSupport::ReadFile(DEJAVU_SANS_TTF));
    const std::int32_t unmapped = face.UnmappedGlyph();
    const std::int32_t metrics[3] = {400, 120, 0};
    {
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.BeginDocument();
        stream.BeginPage(24480, 31680);
        stream.MoveRelative(4000, 4000);
        stream.SetFont(SansRequest(), metrics, &face.Get());
        const Font font = stream.GetTextState().m_font;
        std::vector<Layout::PositionedGlyph> run;
        std::int32_t x = 0;
        for (const char c : std::string("Hello")) {
            const std::int32_t glyph = face.GlyphOf(static_cast<std::uint32_t>(c));
            const std::int32_t advance = static_cast<std::int32_t>(
                std::lround(font.GetWidth(static_cast<std::uint32_t>(glyph)) * 0.48));
            run.push_back({x, 0, glyph, advance, c, 0});
            x += advance;
        }
        run.push_back({x, 0, unmapped, 300, 'f', 0});
        run.push_back({x, 0, -1, 0, 'i', 0});
        stream.AddGlyphs(Span(run));
        stream.EndPage();
        stream.EndDocument();
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.Save(bytes, size, 0, nullptr);
    const std::string path =
        ::testing::TempDir() + "flow-text-" + std::to_string(getpid()) + ".pdf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, output)) << output;
    EXPECT_NE(std::string::npos, output.find("DejaVuSans")) << output;
    EXPECT_NE(std::string::npos, output.find("Identity-H")) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", output)) << output;
    std::string text;
    for (const char c : output) {
        text += std::isspace(static_cast<unsigned char>(c)) ? "" : std::string(1, c);
    }
    EXPECT_EQ("Hellofi", text) << output;
    std::remove(path.c_str());
}

// Two font files of one PostScript name, each with glyphs of its own letters at the same glyph
// indices: each face gets a font of its own in the file, and each letter reads back as written.
TEST(FlowTextDocument, TwoFilesOfOnePostScriptNameGetAFontEach) {
    const TestSupport::TempFolder scratch;
    std::vector<std::unique_ptr<Face>> faces;
    for (const char* letters : {"AB", "XY"}) {
        const std::string font_path = scratch.At(std::string(letters) + ".ttf");
        std::string made;
        ASSERT_EQ(0, Testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " -B " + TEST_FONT_SCRIPT +
                                             " " + font_path + " --family Twin --text " + letters,
                                         made))
            << made;
        faces.push_back(std::make_unique<Face>(TestSupport::ReadFile(font_path)));
    }
    ASSERT_EQ(faces[0]->Get().GetPostScriptName(), faces[1]->Get().GetPostScriptName());
    ASSERT_EQ(faces[0]->GlyphOf('A'), faces[1]->GlyphOf('X'));
    PDFDoc doc;
    const std::int32_t metrics[3] = {400, 120, 0};
    {
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.BeginDocument();
        stream.BeginPage(24480, 31680);
        stream.MoveRelative(4000, 4000);
        const char* const texts[] = {"AB", "XY"};
        for (std::size_t i = 0; i < faces.size(); ++i) {
            stream.SetFont(SansRequest(), metrics, &faces[i]->Get());
            std::vector<Layout::PositionedGlyph> run;
            for (const char* c = texts[i]; *c != 0; ++c) {
                const std::int32_t x = static_cast<std::int32_t>(c - texts[i]) * 300;
                run.push_back({x, 0, faces[i]->GlyphOf(static_cast<std::uint32_t>(*c)), 300,
                               static_cast<std::uint32_t>(*c), 0});
            }
            stream.AddGlyphs(Span(run));
            stream.MoveRelative(0, 800);
        }
        stream.EndPage();
        stream.EndDocument();
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.Save(bytes, size, 0, nullptr);
    const std::string path = scratch.At("twins.pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + path, output)) << output;
    std::size_t twins = 0;
    for (std::size_t at = output.find("Twin"); at != std::string::npos;
         at = output.find("Twin", at + 1)) {
        ++twins;
    }
    EXPECT_EQ(2u, twins) << output;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", output)) << output;
    std::string text;
    for (const char c : output) {
        text += std::isspace(static_cast<unsigned char>(c)) ? "" : std::string(1, c);
    }
    EXPECT_EQ("ABXY", text) << output;
}

// A face found lacking makes a font by name, whose runs are written by code point: a character
// above U+FFFF (U+1F600, which the substitute DejaVu Sans draws) between Latin letters keeps a
// two-byte code that both pdftotext and mutool read back, without a warning, from the subset that
// the save embeds.
TEST(FlowTextDocument, CharactersAboveTheBasicPlaneReadBackFromCodePointRuns) {
    Face face(TestSupport::ReadFile(DEJAVU_SANS_TTF));
    if (face.GlyphOf(0x1F600) == 0) {
        GTEST_SKIP() << "DejaVu Sans on this machine has no glyph for U+1F600";
    }
    face.Get().SetCoversChosenText(false);
    const std::u32string written = U"'Rock \U0001F600.txt' \U0001F600\U0001F601";
    PDFDoc doc;
    const std::int32_t metrics[3] = {400, 120, 0};
    {
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.BeginDocument();
        stream.BeginPage(24480, 31680);
        stream.MoveRelative(4000, 4000);
        stream.SetFont(SansRequest(), metrics, &face.Get());
        ASSERT_EQ(1, stream.GetTextState().m_output_mode);
        const Font font = stream.GetTextState().m_font;
        std::vector<Layout::PositionedGlyph> run;
        std::int32_t x = 0;
        for (const char32_t c : written) {
            const std::int32_t advance =
                static_cast<std::int32_t>(std::lround(font.GetWidth(c) * 0.48));
            run.push_back({x, 0, face.GlyphOf(c), advance, static_cast<std::int32_t>(c), 0});
            x += advance;
        }
        stream.AddGlyphs(Span(run));
        stream.EndPage();
        stream.EndDocument();
    }
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("astral.pdf");
    doc.Save(UString(StringRef(path)), 0, nullptr);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, output)) << output;
    EXPECT_NE(std::string::npos, output.find("DejaVuSans")) << output;
    EXPECT_NE(std::string::npos, output.find(" yes yes yes ")) << output;
    const std::string expected = "'Rock \xF0\x9F\x98\x80.txt' \xF0\x9F\x98\x80\xF0\x9F\x98\x81";
    // With the text going to /dev/null, only warnings are left.
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " /dev/null", text)) << text;
    EXPECT_EQ("", text);
    text.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find(expected)) << text;
    text.clear();
    EXPECT_EQ(0, Testing::RunCommand("mutool draw -q -F txt -o - " + path, text)) << text;
    EXPECT_NE(std::string::npos, text.find(expected)) << text;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
