// Logical fonts and text records: the font entries and their font list, the runs of text records
// with their placement, alignment, rotation, simulated bold, background box and current
// position, glyph-by-glyph drawing, the character sets of translated WMF text, text in path
// brackets and clips, fonts without a face, and records whose text lies past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "FontSupport/TestingFontProvider.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/PDFDoc.h"
#include "PDF/Runtime/Initialize.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/EMF2PDF/EmfTextRecords.h"
#include "Tests/EMF2PDF/RenderedPage.h"
#include "Tests/EMF2PDF/TestFonts.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::FontRecord;
using testing::HasSequence;
using testing::LogFontFields;
using testing::TextFields;
using testing::TextRecord;

int Count(const std::vector<std::string>& tokens, const std::string& token) {
    return static_cast<int>(std::count(tokens.begin(), tokens.end(), token));
}

// The operands of every "Tm", in order.
std::vector<std::vector<double>> TextMatrices(const std::vector<std::string>& tokens) {
    std::vector<std::vector<double>> matrices;
    for (std::size_t i = 6; i < tokens.size(); ++i) {
        if (tokens[i] == "Tm") {
            std::vector<double> m;
            for (std::size_t j = i - 6; j < i; ++j) {
                m.push_back(std::stod(tokens[j]));
            }
            matrices.push_back(m);
        }
    }
    return matrices;
}

// A converter with the font of `f` in slot 1, selected.
std::unique_ptr<ConverterRig> RigWithFont(const LogFontFields& f = LogFontFields()) {
    auto rig = std::make_unique<ConverterRig>();
    rig->Process(FontRecord(1, f));
    rig->Record(37, {1});
    return rig;
}

TEST(EmfText, FontRecordsMakeFontEntries) {
    ConverterRig rig;
    const std::size_t fonts = rig->m_fontManager->GetCount();
    LogFontFields f;
    f.escapement = 900;
    f.underline = 1;
    f.charset = 128;
    f.clip_precision = 64;
    rig.Process(FontRecord(1, f));
    f.height = 12;
    rig.Process(FontRecord(2, f));
    const EMF_GdiObject& first = rig->m_objects[1];
    const EMF_GdiObject& second = rig->m_objects[2];
    EXPECT_EQ(EMF_GdiObject::e_Font, first.m_kind);
    EXPECT_EQ(12, first.m_fontSize);
    EXPECT_EQ(12, second.m_fontSize);
    EXPECT_EQ(-90, first.m_escapement);
    EXPECT_TRUE(first.m_underline);
    EXPECT_FALSE(first.m_strikeOut);
    EXPECT_EQ(128, first.m_charset);
    EXPECT_EQ(64, first.m_clipPrecision);
    EXPECT_FALSE(first.m_simulatedBold);
    // Every record appends a font, also for a logical font seen before.
    EXPECT_EQ(fonts + 2, rig->m_fontManager->GetCount());
    EXPECT_NE(first.m_fontIndex, second.m_fontIndex);

    // Bold asked of the regular face is simulated; the design vector is reported, not used.
    const TestSupport::WarningRecorder warnings;
    f.weight = 700;
    rig.Process(FontRecord(3, f, 372, 2));
    EXPECT_TRUE(rig->m_objects[3].m_simulatedBold);
    EXPECT_EQ(12, rig->m_objects[3].m_fontSize);
    ASSERT_EQ(1u, warnings.Messages().size());
    EXPECT_EQ("EXTCREATEFONTINDIRECT has DesignVector data.  Unexplained in spec, unimplemented.",
              warnings.Messages()[0]);
    // Slots outside the table make no font.
    rig.Process(FontRecord(0, f));
    rig.Process(FontRecord(100, f));
    EXPECT_EQ(fonts + 3, rig->m_fontManager->GetCount());
}

TEST(EmfText, TextWithoutAdvancesIsOneRunPlacedByTheAlignment) {
    std::vector<std::vector<double>> placed;
    // TA_LEFT, TA_CENTER and TA_RIGHT (with TA_BASELINE): a text box of width 0 places them
    // alike.
    for (const std::int64_t align : {24, 30, 26}) {
        auto rig = RigWithFont();
        rig->Record(22, {align});
        rig->Process(TextRecord(TextFields()));
        const std::vector<std::string> tokens = rig->Tokens();
        EXPECT_EQ(1, Count(tokens, "BT"));
        EXPECT_EQ(1, Count(tokens, "Tj"));
        EXPECT_EQ(0, Count(tokens, "2"));
        placed.push_back(TextMatrices(tokens).at(0));
    }
    EXPECT_EQ(placed[0], placed[1]);
    EXPECT_EQ(placed[0], placed[2]);
    EXPECT_DOUBLE_EQ(0.2, placed[0][4]);
    EXPECT_DOUBLE_EQ(0.5, placed[0][5]);

    // With advances the box has their width: TA_CENTER moves the text by half of it, and
    // ordinary advances in GM_COMPATIBLE leave it one run.
    auto rig = RigWithFont();
    rig->Record(22, {30});
    TextFields t;
    t.dx = {10, 10, 10, 10, 10};
    rig->Process(TextRecord(t));
    const std::vector<std::string> tokens = rig->Tokens();
    EXPECT_EQ(1, Count(tokens, "BT"));
    EXPECT_NEAR(0.2 - 0.25, TextMatrices(tokens).at(0)[4], 1e-9);
}

// The boxes of the words of pdftotext -bbox: xMin, yMin, xMax, yMax.
std::vector<std::vector<double>> WordBoxesOf(const std::string& listing) {
    std::vector<std::vector<double>> boxes;
    for (std::size_t at = listing.find("<word "); at != std::string::npos;
         at = listing.find("<word ", at + 1)) {
        std::vector<double> box;
        for (const char* key : {"xMin=\"", "yMin=\"", "xMax=\"", "yMax=\""}) {
            box.push_back(std::stod(listing.substr(listing.find(key, at) + std::strlen(key))));
        }
        boxes.push_back(box);
    }
    return boxes;
}

TEST(EmfText, TextKeepsTheFontsSizeWhateverThePicturesProportions) {
    // One word 13 pixels high on frames of a 96-dpi device, each drawn at its own size in
    // points (0.75 a pixel): the word is 9.75 points high on every frame, its box 11.3 (the
    // face's ascent and descent), and equally wide.
    const std::vector<std::pair<int, int>> frames = {
        {100, 100}, {200, 100}, {300, 100}, {100, 200}, {160, 240}};
    std::vector<double> widths;
    for (const auto& [w, h] : frames) {
        testing::EmfHeaderFields header;
        header.device[0] = header.device[1] = 960;
        header.millimeters[0] = header.millimeters[1] = 254;
        header.frame[2] = static_cast<std::int32_t>(std::lround(w * 2540.0 / 96));
        header.frame[3] = static_cast<std::int32_t>(std::lround(h * 2540.0 / 96));
        header.bounds[2] = w - 1;
        header.bounds[3] = h - 1;
        LogFontFields f;
        f.height = -13;
        TextFields t;
        t.x = 10;
        t.y = 40;
        const std::string bytes = EmfBuilder(header).Bytes() + FontRecord(1, f).Bytes() +
                                  EmfBuilder().Record(37, {1}).Bytes() + TextRecord(t).Bytes() +
                                  EmfBuilder().Eof().Bytes();
        EMF_ConvertOptions options;
        options.m_target_box = Rect(0, 0, w * 0.75, h * 0.75);
        const testing::RenderedPage page(bytes, options);
        const std::vector<std::vector<double>> boxes = WordBoxesOf(page.WordBoxes());
        ASSERT_EQ(1u, boxes.size()) << w << "x" << h << ": " << page.WordBoxes();
        const std::vector<double>& box = boxes.front();
        EXPECT_NEAR(11.3, box[3] - box[1], 1.13) << w << "x" << h;
        widths.push_back(box[2] - box[0]);
    }
    for (const double width : widths) {
        EXPECT_NEAR(widths.front(), width, widths.front() * 0.02);
    }
}

// The installed fonts through fontconfig (the system's configuration) in place of the test
// program's one face, for the life of the object.
class SystemFonts {
public:
    SystemFonts() {
        FontSupport::gl_testing_font_provider.store(nullptr);
        StartFontConfigSetup(UString(), StringList(), FontConfigStart::kOnThread);
    }
    ~SystemFonts() {
        TerminateFontConfig();
        FontSupport::gl_testing_font_provider.store(&testing::ProgramFontProvider());
    }
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;
};

// The family that fc-match gives for a pattern, without its spaces.
std::string FcMatchName(const std::string& pattern) {
    std::string family;
    EXPECT_EQ(0, Testing::RunCommand("fc-match -f '%{family[0]}' '" + pattern + "'", family));
    family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
    return family;
}

TEST(EmfText, FontsThatAreNotInstalledAreDrawnAndNamedByTheirSubstitutes) {
    const SystemFonts fonts;
    const struct {
        const char16_t* face;
        std::int32_t weight;
        std::uint8_t italic;
        const char* word;
        std::string name;
    } cases[] = {
        {u"Times New Roman", 400, 0, "serif", FcMatchName("Times New Roman")},
        {u"Arial", 400, 0, "sans", FcMatchName("Arial")},
        {u"Times New Roman", 700, 1, "bolditalic",
         FcMatchName("Times New Roman:bold:italic") + "-BoldItalic"},
    };
    // The configuration maps the two faces apart (as to a serif and a sans face).
    ASSERT_NE(cases[0].name, cases[1].name);
    std::string bytes = EmfBuilder(testing::EmfHeaderFields()).Bytes();
    std::uint32_t slot = 1;
    for (const auto& c : cases) {
        LogFontFields f;
        f.face = c.face;
        f.weight = c.weight;
        f.italic = c.italic;
        TextFields t;
        t.y = static_cast<std::int32_t>(20 * slot);
        t.text = c.word;
        bytes += FontRecord(slot, f).Bytes() + EmfBuilder().Record(37, {slot}).Bytes() +
                 TextRecord(t).Bytes();
        ++slot;
    }
    bytes += EmfBuilder().Eof().Bytes();
    const testing::RenderedPage page(bytes);
    const std::string listing = page.Fonts();
    for (const auto& c : cases) {
        EXPECT_NE(std::string::npos, listing.find("+" + c.name + " ")) << c.name << "\n" << listing;
        EXPECT_NE(std::string::npos, page.Text().find(c.word)) << page.Text();
    }
    if (cases[0].name != "TimesNewRoman") {
        EXPECT_EQ(std::string::npos, listing.find("TimesNewRoman")) << listing;
    }
}

TEST(EmfText, BoldIsSimulatedAndEscapementTurnsTheText) {
    LogFontFields f;
    f.weight = 700;
    f.escapement = 900;
    auto rig = RigWithFont(f);
    rig->Process(TextRecord(TextFields()));
    TextFields below;
    below.y = -50;
    rig->Process(TextRecord(below));
    const std::vector<std::string> tokens = rig->Tokens();
    EXPECT_TRUE(HasSequence(tokens, {"2", "Tr"}));
    // The stroke is the size over 35: 12 units of a 100-unit frame on the unit square.
    const auto width = std::find(tokens.begin(), tokens.end(), "w");
    ASSERT_NE(tokens.end(), width);
    EXPECT_NEAR(0.12 / 35, std::stod(*(width - 1)), 1e-5);
    const std::vector<std::vector<double>> m = TextMatrices(tokens);
    ASSERT_EQ(2u, m.size());
    // Counter-clockwise for a reference at or above 0, clockwise below it.
    EXPECT_NEAR(0, m[0][0], 1e-9);
    EXPECT_NEAR(1, m[0][1], 1e-9);
    EXPECT_NEAR(-1, m[0][2], 1e-9);
    EXPECT_NEAR(-1, m[1][1], 1e-9);
    EXPECT_EQ(-90, rig->operator*().m_objects[1].m_escapement);
}

TEST(EmfText, CurrentPositionAndBackgroundBox) {
    auto rig = RigWithFont();
    // TA_UPDATECP, opaque background in red.
    rig->Record(22, {1});
    rig->Record(18, {2});
    rig->Record(25, {0x0000FF});
    TextFields t;
    t.dx = {10, 10, 10, 10, 10};
    rig->Process(TextRecord(t));
    t.x = 0;
    t.y = 0;
    rig->Process(TextRecord(t));
    const std::vector<std::string> tokens = rig->Tokens();
    const std::vector<std::vector<double>> m = TextMatrices(tokens);
    ASSERT_EQ(2u, m.size());
    // The second text starts where the first one's box ends.
    EXPECT_NEAR(m[0][4] + 0.5, m[1][4], 1e-9);
    EXPECT_NEAR(m[0][5], m[1][5], 1e-9);
    // The box is filled in the background colour before each text.
    const auto fill = std::find(tokens.begin(), tokens.end(), "f*");
    const auto text = std::find(tokens.begin(), tokens.end(), "BT");
    EXPECT_TRUE(HasSequence(tokens, {"1", "0", "0", "rg"}));
    EXPECT_LT(fill, text);
    EXPECT_EQ(2, Count(tokens, "f*"));
}

TEST(EmfText, AdvancesThatMustBeHonouredDrawGlyphByGlyph) {
    const struct {
        std::int32_t mode;
        std::vector<std::uint32_t> dx;
        int runs;
    } kCases[] = {
        {1, {10, 10, 10}, 1},   // ordinary advances: the font's widths place the glyphs
        {1, {10, 100, 10}, 3},  // a space wider than the font's height
        {2, {10, 10, 10}, 3},   // GM_ADVANCED honours every advance
        {1, {}, 1},
    };
    for (const auto& c : kCases) {
        auto rig = RigWithFont();
        TextFields t;
        t.text = "a b";
        t.mode = c.mode;
        t.scale = 2;
        t.dx = c.dx;
        rig->Process(TextRecord(t));
        const std::vector<std::string> tokens = rig->Tokens();
        EXPECT_EQ(c.runs, Count(tokens, "BT")) << c.mode << " " << c.dx.size();
        if (c.runs == 3) {
            const std::vector<std::vector<double>> m = TextMatrices(tokens);
            // GM_ADVANCED moves by the advance; GM_COMPATIBLE by 0.235 × advance × scale.
            const double step = c.mode == 2 ? 0.1 : 0.235 * 0.1 * 2;
            EXPECT_NEAR(step, m.at(1)[4] - m.at(0)[4], 1e-9);
        }
    }
}

TEST(EmfText, VerticalAdvancesTakeTheYScaleOnAWideFrame) {
    // A frame of 200 by 100 units onto the unit square: x units are 1/200, y units 1/100, and
    // an advance of (10, 5) moves the next glyph by 0.05 on each axis.
    testing::EmfHeaderFields header;
    header.frame[2] = 5080;
    header.bounds[2] = 199;
    ConverterRig rig(header);
    rig.Process(FontRecord(1, LogFontFields()));
    rig.Record(37, {1});
    TextFields t;
    t.text = "ab";
    t.mode = 2;
    t.options = kEtoPdy;
    t.dx = {10, 5, 10, 5};
    rig.Process(TextRecord(t));
    const std::vector<std::vector<double>> m = TextMatrices(rig.Tokens());
    ASSERT_EQ(2u, m.size());
    EXPECT_NEAR(0.05, m[1][4] - m[0][4], 1e-9);
    EXPECT_NEAR(0.05, std::fabs(m[1][5] - m[0][5]), 1e-9);
}

TEST(EmfText, GlyphsAdvancesAndBox) {
    auto rig = RigWithFont();
    EMF_GdiObject& entry = rig->operator*().CurrentFontEntry();
    const Font& font = rig->operator*().m_fontManager->GetFont(entry.m_fontIndex);
    const struct {
        std::uint32_t options;
        std::vector<std::int64_t> advances;
        std::vector<Matrix2D::Point> vectors;
        double right;
    } kCases[] = {
        {0, {5, 6, 7}, {{0.05, 0}, {0.06, 0}, {0.07, 0}}, 18},
        {0, {5}, {{0.05, 0}}, 5},  // the advances run out first
        {kEtoPdy, {5, 1, 6, 2, 7, 3}, {{0.05, 0.01}, {0.06, 0.02}, {0.07, 0.03}}, 18},
        {kEtoPdy, {5, 1, 6}, {{0.05, 0.01}}, 5},  // a code needs both its values
        {0, {5, 6, 7, 8, 9}, {{0.05, 0}, {0.06, 0}, {0.07, 0}}, 18},
    };
    for (const auto& c : kCases) {
        UString text(StringRef("abc"));
        std::vector<std::uint16_t> codes;
        std::vector<Matrix2D::Point> vectors;
        Rect box;
        EXPECT_EQ(3u, rig->operator*().PrepareTextGlyphs(c.options, entry, c.advances, box, text,
                                                         codes, vectors));
        EXPECT_EQ((std::vector<std::uint16_t>{'a', 'b', 'c'}), codes);
        ASSERT_EQ(c.vectors.size(), vectors.size());
        for (std::size_t i = 0; i < vectors.size(); ++i) {
            EXPECT_NEAR(c.vectors[i].x, vectors[i].x, 1e-12);
            EXPECT_NEAR(c.vectors[i].y, vectors[i].y, 1e-12);
        }
        EXPECT_DOUBLE_EQ(0, box.m_x1);
        EXPECT_DOUBLE_EQ(-(font.GetDescent() * 0.012) - 0.25, box.m_y1);
        EXPECT_DOUBLE_EQ(c.right, box.m_x2);
        EXPECT_DOUBLE_EQ(font.GetAscent() * 0.012, box.m_y2);
    }
}

TEST(EmfText, GlyphIndexTextRemakesTheFont) {
    auto rig = RigWithFont();
    EMF_ConvertBase& converter = **rig;
    const EMF_GdiObject& entry = converter.m_objects[1];
    const std::size_t fonts = converter.m_fontManager->GetCount();
    TextFields t;
    t.options = kEtoGlyphIndex;
    rig->Process(TextRecord(t));
    EXPECT_TRUE(entry.m_glyphIndexMode);
    EXPECT_EQ(fonts, entry.m_fontIndex);
    SDF::Obj* const type0 = converter.m_fontManager->GetFont(entry.m_fontIndex).GetSDFObj();
    SDF::Obj* const cid_font = type0->FindObj(SDF::Name("DescendantFonts"))->GetAt(0);
    EXPECT_STREQ("Identity", cid_font->FindObj(SDF::Name("CIDToGIDMap"))->GetName());
    EXPECT_EQ(12, entry.m_fontSize);
    // Text in characters again makes a font of UTF-16 codes.
    rig->Process(TextRecord(TextFields()));
    EXPECT_FALSE(entry.m_glyphIndexMode);
    EXPECT_EQ(fonts + 2, converter.m_fontManager->GetCount());
    EXPECT_STREQ("Identity-H", converter.m_fontManager->GetFont(entry.m_fontIndex)
                                   .GetSDFObj()
                                   ->FindObj(SDF::Name("ToUnicode"))
                                   ->GetName());
    EXPECT_EQ("The metafile text's font is not realised",
              TestSupport::CaughtMessage([&] { converter.m_fontManager->GetFont(1000); }));
}

TEST(EmfText, TranslatedWmfTextDecodesThroughTheCharset) {
    for (const std::uint8_t charset : {128, 0}) {
        LogFontFields f;
        f.charset = charset;
        auto rig = RigWithFont(f);
        rig->m_options.m_translated_from_wmf = true;
        TextFields t;
        t.text = std::string("\x82\xA0", 2);
        t.type = 84;
        EmfBuilder b = TextRecord(t);
        // The WMF's bytes as they are, with two 16-bit advances, one of them negative.
        std::string bytes = b.Bytes();
        bytes.replace(76, 4, std::string("\x82\xA0\0\0", 4));
        bytes.replace(72, 4, std::string("\x50\0\0\0", 4));
        bytes.resize(80);
        bytes += std::string("\x05\0\xFB\xFF", 4);
        bytes[44] = 2;
        const EmfRecord record(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::uint32_t>(bytes.size()));
        std::vector<std::int64_t> advances;
        UString text;
        ASSERT_TRUE((*rig)->DecodeCharsetText(record, advances, text));
        if (charset == 128) {
            ASSERT_EQ(1u, text.GetLength());
            EXPECT_EQ(0x3042, text.GetAt(0));
        } else {
            ASSERT_EQ(2u, text.GetLength());
            EXPECT_EQ(0x82, text.GetAt(0));
            EXPECT_EQ(0xA0, text.GetAt(1));
        }
        EXPECT_EQ((std::vector<std::int64_t>{5, -5}), advances);
        // A count past the record is refused.
        bytes[44] = 100;
        const EmfRecord damaged(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE((*rig)->DecodeCharsetText(damaged, advances, text));
    }
}

TEST(EmfText, TextInABracketAddsOutlinesAndInAClipWidensIt) {
    {
        LogFontFields f;
        f.underline = 1;
        auto rig = RigWithFont(f);
        rig->Record(59, {});
        rig->Process(TextRecord(TextFields()));
        rig->Record(60, {});
        EXPECT_GT(rig->operator*().m_saved_path.m_codes.size(), 20u);
        const std::vector<std::string> tokens = rig->Tokens();
        EXPECT_EQ(0, Count(tokens, "BT"));
        // The underline is still stroked.
        EXPECT_EQ(1, Count(tokens, "S"));
    }
    {
        LogFontFields f;
        f.clip_precision = 64;
        auto rig = RigWithFont(f);
        TextFields t;
        t.rcl = {30, 30, 80, 60};
        // Without a clip the rectangle changes nothing.
        rig->Process(TextRecord(t));
        EXPECT_FALSE((*rig)->m_dc->m_clipState->m_hasClip);
        rig->Record(30, {10, 10, 50, 50});
        rig->Process(TextRecord(t));
        // The part inside the clip, 1.05 times as wide, joins it.
        const RegionPolygon& clip = (*rig)->m_dc->m_clipState->m_clipPolygon;
        double right = 0;
        for (const auto& contour : clip.m_contours) {
            for (const Matrix2D::Point& p : contour) {
                right = std::max(right, p.x);
            }
        }
        EXPECT_NEAR(0.525, right, 1e-6);
    }
}

TEST(EmfText, TextInABracketKeepsItsGlyphsApart) {
    // "WWW" 12 units high at x 20 (each W about 12 units wide), outlined by a bracket and filled
    // with the black stock brush: the ink reaches past the first glyph to about x 55.
    LogFontFields f;
    f.height = -12;
    TextFields t;
    t.text = "WWW";
    t.x = 20;
    t.y = 40;
    const std::string bytes = EmfBuilder(testing::EmfHeaderFields()).Bytes() +
                              FontRecord(1, f).Bytes() +
                              EmfBuilder().Record(37, {1}).Record(37, {0x80000004}).Bytes() +
                              EmfBuilder().Record(59, {}).Bytes() + TextRecord(t).Bytes() +
                              EmfBuilder().Record(60, {}).Record(63, {0, 0, -1, -1}).Bytes();
    const testing::RenderedPage page(bytes + EmfBuilder().Eof().Bytes());
    EXPECT_GT(page.DarkShare(20, 38, 31, 56), 0.1);
    EXPECT_GT(page.DarkShare(33, 38, 43, 56), 0.1);
    EXPECT_GT(page.DarkShare(45, 38, 54, 56), 0.1);
    EXPECT_EQ(0, page.DarkShare(58, 30, 100, 70));
}

// Without the library's start the font's failure comes first, the missing set-up after it.
TEST(EmfText, AFontWithoutAFaceBeforeTheStartNamesTheStart) {
    ASSERT_FALSE(IsInitialized());
    ConverterRig rig;
    testing::NoFaceProvider none;
    FontSupport::gl_testing_font_provider.store(&none);
    LogFontFields f;
    f.face = u"No Such Face";
    const std::string message = TestSupport::CaughtMessage([&] { rig.Process(FontRecord(1, f)); });
    FontSupport::gl_testing_font_provider.store(&testing::ProgramFontProvider());
    EXPECT_EQ(
        std::string("Font::CreateCIDTrueTypeFont failed to load the font: ") + kNotStartedMessage,
        message);
}

TEST(EmfText, FontsWithoutAFace) {
    // A started library, so that the missing face is the font's, not the set-up's. The start
    // makes a new FreeType library and closes the faces of the old one: the program's provider
    // gives its face back first and opens it again on the new library.
    testing::ProgramFontProvider().Release();
    Initialize();
    testing::NoFaceProvider none;
    FontSupport::gl_testing_font_provider.store(&none);
    // At the header the conversion fails.
    PDFDoc doc;
    EmfBuilder emf{testing::EmfHeaderFields()};
    emf.Eof();
    EMF_ConvertOptions options;
    options.m_target_box = Rect(0, 0, 1, 1);
    EMF2PDF_Base converter(doc.GetSDFDoc());
    EXPECT_EQ("Font::CreateCIDTrueTypeFont failed to load the font",
              TestSupport::CaughtMessage(
                  [&] { converter.Convert(nullptr, emf.Data(), emf.Size(), options); }));
    FontSupport::gl_testing_font_provider.store(&testing::ProgramFontProvider());

    // In a font record only that record fails; the slot stays empty.
    ConverterRig rig;
    FontSupport::gl_testing_font_provider.store(&none);
    LogFontFields f;
    f.face = u"No Such Face";
    EXPECT_EQ("Font::CreateCIDTrueTypeFont failed to load the font",
              TestSupport::CaughtMessage([&] { rig.Process(FontRecord(1, f)); }));
    FontSupport::gl_testing_font_provider.store(&testing::ProgramFontProvider());
    EXPECT_EQ(EMF_GdiObject::e_Empty, rig->m_objects[1].m_kind);
}

TEST(EmfText, TextPastTheRecordIsSkipped) {
    const struct {
        TextFields fields;
        int runs;
    } kCases[] = {
        {TextFields(), 1},
        {[] {
             TextFields t;
             t.count = 1000;
             return t;
         }(),
         0},
        {[] {
             TextFields t;
             t.dx = {10, 10};  // five characters need five advances
             return t;
         }(),
         0},
        {[] {
             TextFields t;
             t.type = 83;
             return t;
         }(),
         1},
    };
    for (const auto& c : kCases) {
        auto rig = RigWithFont();
        rig->Process(TextRecord(c.fields));
        EXPECT_EQ(c.runs, Count(rig->Tokens(), "BT"));
    }
}

TEST(EmfText, PolyTextAndSmallText) {
    auto rig = RigWithFont();
    // POLYTEXTOUTW with three strings at bytes 40, 80 and 120, the third's text past the end.
    std::string bytes;
    for (const std::uint32_t v : {0u, 0u, 0u, 0u, 1u, 0u, 0u, 3u}) {
        EmfBuilder::Append32(bytes, v);
    }
    const std::uint32_t strings_at = 160;
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (const std::uint32_t v :
             {10u * i, 50u, 2u, i == 2 ? 1000u : strings_at + 4 * i, 0u, 0u, 0u, 0u, 0u, 0u}) {
            EmfBuilder::Append32(bytes, v);
        }
    }
    bytes += std::string("A\0B\0C\0D\0E\0F\0", 12);
    EmfBuilder poly;
    poly.Raw(97, bytes);
    rig->Process(poly);
    std::vector<std::string> tokens = rig->Tokens();
    EXPECT_EQ(2, Count(tokens, "BT"));
    const std::vector<std::vector<double>> m = TextMatrices(tokens);
    ASSERT_EQ(2u, m.size());
    EXPECT_NEAR(0.1, m[1][4] - m[0][4], 1e-9);

    // SMALLTEXTOUT with ETO_NO_RECT | ETO_SMALL_CHARS: 8-bit text at byte 36, no box.
    auto small = RigWithFont();
    small->Record(18, {2});
    std::string fields;
    for (const std::uint32_t v : {20u, 50u, 2u, 0x300u, 1u, 0u, 0u}) {
        EmfBuilder::Append32(fields, v);
    }
    fields += "Hi";
    EmfBuilder b;
    b.Raw(108, fields);
    small->Process(b);
    tokens = small->Tokens();
    EXPECT_EQ(1, Count(tokens, "BT"));
    EXPECT_TRUE(HasSequence(tokens, {"(\\0H\\0i)", "Tj"}));
    // The opaque mode still paints the text box.
    EXPECT_EQ(1, Count(tokens, "f*"));
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
