// The font implementation base: the descriptor values, subset names, the choice of the embedded
// font file with its conformance codes, and the embedded program opened in FreeType (DejaVu Sans
// as FontFile2, an empty program, a CFF OpenType font without character map).
#include "PDF/Font/FontImpl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FontSupport/FontRequest.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/PDFFont/TestFontImpl.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using testing::RunCommand;
using testing::TestFontImpl;
using TestSupport::CaughtMessage;

using TestSupport::ReadFile;

// A font dictionary (object 2) with the descriptor entries given (object 3), and the streams
// the entries refer to.
class FontImplTest : public ::testing::Test {
protected:
    // Opens the document, so a test adds the streams its descriptor refers to before calling this.
    // The type given goes to the implementation alone; the dictionary says TrueType whatever it
    // is.
    TestFontImpl& Make(const std::string& descriptor, Font::Type type = Font::e_TrueType,
                       std::int32_t conformance_level = 0) {
        m_doc
            .Object(2,
                    "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial "
                    "/FontDescriptor 3 0 R >>")
            .Object(3, "<< /Type /FontDescriptor " + descriptor + " >>");
        SDF::SDFDoc& doc = m_doc.Open();
        // The level has to be set before the font is made, because construction already records
        // conformance codes.
        doc.SetConformanceLevel(conformance_level);
        m_font = Font(new TestFontImpl(m_doc.Get(2), type));
        // The reference points into the implementation held by m_font, so it is valid as long as
        // m_font keeps that font.
        return static_cast<TestFontImpl&>(*m_font.GetImpl());
    }
    bool Recorded(std::int32_t code) {
        const SDF::ConformanceIssueMap& issues = m_doc.Doc().GetConformanceIssues();
        const auto pos = issues.find(code);
        return pos != issues.end() && pos->second.m_marked;
    }

    // Declared before m_font, so it is destroyed after it and the dictionary outlives the font
    // that reads it.
    FontTestDoc m_doc;
    Font m_font;
};

TEST_F(FontImplTest, ReadsTheDescriptor) {
    struct Case {
        const char* entries;
        std::uint32_t symbolic_fixed_serif;  // IsSymbolic 1, IsFixedWidth 2, IsSerif 4
        // 950 and -350 are the defaults. An ascent of 0 counts as not given and yields 950, and a
        // positive descent is turned negative, so 200 becomes -200.
        double ascent;
        double descent;
        // Expected true in just one row, where both values are given and the ascent is not 0. A
        // usable descent alone does not suffice.
        bool has_ascent_descent;
        // Corners given in the wrong order are sorted: [1000 800 0 -200] becomes 0, -200, 1000,
        // 800. An array with three elements, or with one that is no number, leaves the box at
        // zero.
        Fnt::FontRect bbox;
        double missing_width;
    };
    // Flags 36 is 4 + 32, both Symbolic and Nonsymbolic, and the font then counts as not symbolic.
    // Flags 3 is 1 + 2, fixed width and serif, which the case field writes as 2 + 4 = 6. The
    // oversized number ends up with all low 32 bits set, so bit 32 again rules out symbolic and 6
    // is left. A name in place of the number reads as 0.
    const Case cases[] = {
        {"/Flags 36", 0, 950, -350, false, {}, 0},
        {"/Flags 4", 1, 950, -350, false, {}, 0},
        {"/Flags 3 /MissingWidth 250", 6, 950, -350, false, {}, 250},
        // Beyond the 64-bit range: the saturated value's low 32 bits.
        {"/Flags 99999999999999999999", 6, 950, -350, false, {}, 0},
        {"/Flags /Bold", 0, 950, -350, false, {}, 0},
        {"/Descent 200", 0, 950, -200, false, {}, 0},
        {"/Ascent 0 /Descent -210", 0, 950, -210, false, {}, 0},
        {"/Ascent 800 /Descent -210", 0, 800, -210, true, {}, 0},
        {"/FontBBox [1000 800 0 -200]", 0, 950, -350, false, {0, -200, 1000, 800}, 0},
        {"/FontBBox [0 -200 1000]", 0, 950, -350, false, {}, 0},
        {"/FontBBox [0 -200 1000 /x]", 0, 950, -350, false, {}, 0},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, "<< /Type /Font /Subtype /TrueType /FontDescriptor 3 0 R >>")
            .Object(3, std::string("<< ") + c.entries + " >>")
            .Open();
        const Font font(new TestFontImpl(doc.Get(2)));
        const auto& impl = static_cast<TestFontImpl&>(*font.GetImpl());
        EXPECT_EQ((c.symbolic_fixed_serif & 1) != 0, font.IsSymbolic()) << c.entries;
        EXPECT_EQ((c.symbolic_fixed_serif & 2) != 0, font.IsFixedWidth()) << c.entries;
        EXPECT_EQ((c.symbolic_fixed_serif & 4) != 0, font.IsSerif()) << c.entries;
        EXPECT_EQ(c.ascent, font.GetAscent()) << c.entries;
        EXPECT_EQ(c.descent, font.GetDescent()) << c.entries;
        EXPECT_EQ(c.has_ascent_descent, impl.HasAscentDescent()) << c.entries;
        EXPECT_TRUE(c.bbox == impl.GetRawBBox()) << c.entries;
        EXPECT_EQ(c.missing_width, font.GetMissingWidth()) << c.entries;
        EXPECT_FALSE(font.IsEmbedded()) << c.entries;
        EXPECT_EQ(doc.Get(3), font.GetDescriptor()->GetIndirectObj()) << c.entries;
    }
}

TEST_F(FontImplTest, WithoutDescriptorTheDefaultsStay) {
    FontTestDoc doc;
    // The base font is a string here, not a name. Its octal escape 351 is the byte E9, which the
    // name must give back as the UTF-8 pair C3 A9.
    doc.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont (ABCDEF+Caf\\351) >>").Open();
    const Font font(new TestFontImpl(doc.Get(2), Font::e_Type1));
    EXPECT_EQ(nullptr, font.GetDescriptor());
    EXPECT_EQ(950, font.GetAscent());
    EXPECT_EQ(-350, font.GetDescent());
    EXPECT_STREQ("unknown", font.GetFamilyName());
    // No font program is there to give a size of the em square, so 1000 is used; the DejaVu test
    // below gets 2048 from its program.
    EXPECT_EQ(1000, font.GetUnitsPerEm());
    EXPECT_STREQ("ABCDEF+Caf\xC3\xA9", font.GetName());
    EXPECT_TRUE(font.IsSubsetted());
    EXPECT_EQ(Font::e_null, font.GetStandardType1FontType());
    // The queries that make sense for composite fonts alone raise on a simple font and do not
    // return a default.
    EXPECT_EQ("This method can be used only on Type0 font",
              CaughtMessage([&] { font.GetDescendant(); }));
    EXPECT_EQ("This method can be used only on Type0 font",
              CaughtMessage([&] { font.MapToCID(1); }));
    double x = 0;
    double y = 0;
    EXPECT_EQ("This method can be used only on Type0 font",
              CaughtMessage([&] { font.GetVerticalAdvance(1, x, y); }));
}

// A /FontDescriptor of another type is read as absent: the font is made with the defaults.
TEST_F(FontImplTest, ADescriptorThatIsNoDictionaryIsIgnored) {
    // A number, an array, a name and a string, each written directly in the font dictionary.
    for (const char* descriptor : {"5", "[1 2 3]", "/Helvetica", "(text)"}) {
        FontTestDoc doc;
        doc.Object(2, std::string("<< /Type /Font /Subtype /TrueType /FontDescriptor ") +
                          descriptor + " >>")
            .Open();
        const Font font(new TestFontImpl(doc.Get(2)));
        EXPECT_EQ(nullptr, font.GetDescriptor()) << descriptor;
        EXPECT_EQ(950, font.GetAscent()) << descriptor;
        EXPECT_EQ(-350, font.GetDescent()) << descriptor;
        EXPECT_FALSE(font.IsEmbedded()) << descriptor;
    }
}

TEST_F(FontImplTest, DescriptorQueriesAndPrivateKeys) {
    // The weight is a name, not a number, so the regular weight 400 is expected.
    TestFontImpl& impl = Make(
        "/FontWeight /Bold /FontName /Arial-Bold /FontFamily (Arial) /XHeight 300 "
        "/FontBBox [0 -200 1000 900]");
    EXPECT_EQ(400u, impl.GetWeight());
    EXPECT_STREQ("Arial-Bold", impl.GetDescriptorFontName());
    EXPECT_STREQ("Arial", m_font.GetFamilyName());
    EXPECT_TRUE(Fnt::FontRect({0, -200, 1000, 900}) == m_font.GetBBox());
    // A box taller than three x-heights is cut down for selection.
    EXPECT_TRUE(Fnt::FontRect({0, -120, 1000, 600}) == m_font.GetBBoxForSelection());

    FontTestDoc weights;
    weights.Object(2, "<< /Type /Font /Subtype /Type1 /FontDescriptor 3 0 R >>")
        .Object(3, "<< /FontWeight 99999999999 >>")
        .Open();
    // The weight is clamped to the largest 32-bit value; keeping the low 32 bits would give
    // 1215752191. The oversized flags in the descriptor test are treated differently.
    EXPECT_EQ(4294967295u, Font(new TestFontImpl(weights.Get(2))).GetImpl()->GetWeight());

    FontSupport::FontRequest request;
    request.SetFamilyName(StringRef("Arial"));
    // The mark is written into the font dictionary itself, so it is read back from object 2.
    impl.SetSubstituteMark(request);
    const SDF::Obj* const mark = m_doc.Get(2)->FindObj(SDF::Name("__qelSubst"));
    ASSERT_NE(nullptr, mark);
    ASSERT_TRUE(mark->IsName());
    // The name is the request's stored form in hexadecimal: it rebuilds the request.
    FontSupport::FontRequest rebuilt;
    ASSERT_TRUE(rebuilt.FromHexString(StringRef(mark->GetName())));
    EXPECT_EQ(request, rebuilt);
    // The values do not matter, since the test checks only that both keys are gone after the call.
    m_doc.Get(2)->PutNumber("__qelGlyphWidths", 1);
    m_doc.Get(2)->PutNumber("__qelScaling", 1);
    impl.ClearGlyphWidthKeys();
    EXPECT_EQ(nullptr, m_doc.Get(2)->FindObj(SDF::Name("__qelGlyphWidths")));
    EXPECT_EQ(nullptr, m_doc.Get(2)->FindObj(SDF::Name("__qelScaling")));
}

TEST_F(FontImplTest, SubsetNamesHaveSixLettersAndAPlus) {
    const struct {
        const char* base_font;
        bool subsetted;
    } cases[] = {
        {"/ABCDEF+Arial", true},   {"/ABCDEF+", false}, {"/ABCDE+Arial", false},
        {"/ABCDEFG+Arial", false}, {"/Arial", false},   {"42", false},
    };
    for (const auto& c : cases) {
        FontTestDoc doc;
        doc.Object(2,
                   std::string("<< /Type /Font /Subtype /Type1 /BaseFont ") + c.base_font + " >>")
            .Open();
        EXPECT_EQ(c.subsetted, Font(new TestFontImpl(doc.Get(2))).IsSubsetted()) << c.base_font;
    }
}

TEST_F(FontImplTest, ChoosesTheEmbeddedFontFileAndRecordsMismatches) {
    struct Case {
        const char* entries;
        Font::Type type;
        bool mismatch;
    };
    // The embedded file must suit the font type. Stream 5 is marked OpenType and stream 6 Type1C,
    // so the same key passes for a CIDType0 font with 5 and is a mismatch with 6. The last row
    // names two files and expects no mismatch for Type 1, the type that also goes with FontFile in
    // the second row.
    const Case cases[] = {
        {"/FontFile 4 0 R", Font::e_TrueType, true},
        {"/FontFile 4 0 R", Font::e_Type1, false},
        {"/FontFile2 4 0 R", Font::e_CIDType2, false},
        {"/FontFile3 5 0 R", Font::e_CIDType0, false},
        {"/FontFile3 5 0 R", Font::e_Type3, true},
        {"/FontFile3 5 0 R", Font::e_Type0, true},
        {"/FontFile3 6 0 R", Font::e_CIDType0, true},
        {"/FontFile2 4 0 R /FontFile 5 0 R", Font::e_Type1, false},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /A /FontDescriptor 3 0 R >>")
            .Object(3, std::string("<< ") + c.entries + " >>")
            .Stream(4, "", "x")
            .Stream(5, "/Subtype /OpenType", "x")
            .Stream(6, "/Subtype /Type1C", "x")
            .Open()
            .SetConformanceLevel(3);
        // The type under test comes from this argument, as the dictionary is the same TrueType one
        // in every row.
        const Font font(new TestFontImpl(doc.Get(2), c.type));
        SDF::Obj* const stream = font.GetImpl()->GetEmbeddedFont();
        // A mismatch is recorded but does not reject the file: the stream is returned in all rows.
        ASSERT_NE(nullptr, stream) << c.entries;
        EXPECT_TRUE(font.IsEmbedded());
        const SDF::ConformanceIssueMap& issues = doc.Doc().GetConformanceIssues();
        EXPECT_EQ(c.mismatch, issues.count(341) != 0) << c.entries << " " << c.type;
        if (c.mismatch) {
            // The details of an issue are keyed by object number as text, here that of the font
            // dictionary and not of the descriptor or the stream.
            EXPECT_EQ(1u, issues.at(341).m_details.count("2")) << c.entries;
        }
    }
    // Without a level nothing is recorded; a FontFile3 without Subtype raises.
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /A /FontDescriptor 3 0 R >>")
        .Object(3, "<< /FontFile3 4 0 R >>")
        .Stream(4, "", "x")
        .Open();
    const Font font(new TestFontImpl(doc.Get(2), Font::e_Type1));
    EXPECT_EQ("The dictionary does not contain required key: Subtype",
              CaughtMessage([&] { font.GetImpl()->GetEmbeddedFont(); }));
    // Loading meets the same missing key but reports it as false and lets no exception out.
    EXPECT_FALSE(font.GetImpl()->LoadFont());
    EXPECT_TRUE(doc.Doc().GetConformanceIssues().empty());
}

TEST_F(FontImplTest, ConstructionRecordsTheCodesOfTheDictionary) {
    const struct {
        const char* dict;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"<< /Type /Font /Subtype /Type1 /BaseFont /A >>", {}},
        {"<< /Subtype /Type1 /BaseFont /A >>", {322}},
        {"<< /Type /Font /Subtype /Type2 /BaseFont /A >>", {323}},
        {"<< /Type /Font /Subtype /OpenType /BaseFont /A >>", {323}},
        {"<< /Type /Font /Subtype /Type1 >>", {324}},
        {"<< /Type /Font /Subtype /Type3 >>", {}},
    };
    for (const auto& c : cases) {
        FontTestDoc doc;
        // The level is set before the font is made, since the constructor does the recording.
        doc.Object(2, c.dict).Open().SetConformanceLevel(12);
        const Font font(new TestFontImpl(doc.Get(2)));
        std::vector<std::int32_t> codes;
        const SDF::ConformanceIssueMap issues = doc.Doc().GetConformanceIssues();
        // No row expects more than one code, so the order in which the map is walked does not
        // affect the comparison.
        for (const auto& [code, issue] : issues) {
            codes.push_back(code);
        }
        EXPECT_EQ(c.codes, codes) << c.dict;
    }
}

TEST_F(FontImplTest, OpensATrueTypeProgram) {
    const std::string program = ReadFile(DEJAVU_SANS_TTF);
    ASSERT_FALSE(program.empty());
    // Added before Make(), which opens the document.
    m_doc.Stream(4, "/Length1 " + std::to_string(program.size()), program);
    TestFontImpl& impl = Make("/Flags 32 /FontFile2 4 0 R /Ascent 700 /Descent -300");
    ASSERT_TRUE(impl.LoadFont());
    EXPECT_TRUE(impl.IsScaledFace());
    EXPECT_EQ(program.size(), impl.GetFontProgram().size());
    EXPECT_EQ(2048, m_font.GetUnitsPerEm());
    EXPECT_STREQ("DejaVu Sans", m_font.GetFamilyName());
    FT_Face face = impl.GetFace();
    // Once a program is loaded, its own ascender and descender, converted to thousandths of the
    // em, take the place of the descriptor's 700 and -300. The descriptor value stays available
    // separately.
    EXPECT_DOUBLE_EQ(face->ascender * 1000.0 / 2048, m_font.GetAscent());
    EXPECT_DOUBLE_EQ(face->descender * 1000.0 / 2048, m_font.GetDescent());
    EXPECT_EQ(700, impl.DescriptorAscent());

    std::uint32_t glyph = 0;
    ASSERT_TRUE(m_font.GetGlyphIndex('A', glyph));
    // Loading without scaling gives the metrics in font units, 2048 to the em. The built-in width
    // uses the same units, while the advance by glyph index is in thousandths: 1024 units would be
    // 500.
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE);
    const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    EXPECT_EQ(advance, m_font.GetBuiltInWidth('A'));
    EXPECT_DOUBLE_EQ(advance * 1000 / 2048, m_font.GetGIDHorzAdvance(glyph));
    // Two different glyphs give the same value, so the descender belongs to the font and not to
    // the single glyph.
    EXPECT_EQ(m_font.GetGIDDescender(glyph), m_font.GetGIDDescender(1));
    // The index lies far beyond the 65535 glyphs a TrueType font can hold, so it must raise even
    // though a face is open.
    EXPECT_EQ("Font does not contain the given glyph index.",
              CaughtMessage([&] { m_font.GetGIDHorzAdvance(1000000); }));

    // The outline of 'A' in font units: a closed path that starts with a move.
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    std::uint32_t used = 0;
    ASSERT_TRUE(m_font.GetGlyphPath('A', operators, points, true, nullptr, false, &used));
    EXPECT_EQ(glyph, used);
    ASSERT_GE(operators.size(), 3u);
    // Operator 1 is a move and 6 a close.
    EXPECT_EQ(1, operators.front());
    EXPECT_EQ(6, operators.back());
    // Points are stored as x and y in turn, so the odd positions are the y values. The margin of
    // 0.5 admits a point up to half a unit on the other side of the baseline.
    for (std::size_t i = 1; i < points.size(); i += 2) {
        EXPECT_LE(points[i], 0.5) << i;  // above the baseline, so negated
    }
    EXPECT_TRUE(m_font.GetImpl()->HasGlyphOutline('A'));
    EXPECT_TRUE(m_font.GetImpl()->ValidateGlyphOutlines('A'));

    std::int32_t maps = 0;
    std::uint32_t flags = 0;
    impl.GetCharMapInfo(maps, flags);
    EXPECT_GT(maps, 0);
    EXPECT_NE(0u, flags & 1);
    EXPECT_TRUE(impl.HasNonSymbolCharMap());
    CharMapIterator code = m_font.CharCodeBegin();
    // An iterator at the end has no code to read, so the test stops here if the font yields none.
    ASSERT_NE(m_font.CharCodeEnd(), code);
    EXPECT_EQ(32, code.Current());
    ++code;
    EXPECT_EQ(33, code.Current());
}

TEST_F(FontImplTest, ADeclaredLengthBeyondTheStreamReservesNoMore) {
    const std::string program = ReadFile(DEJAVU_SANS_TTF);
    // The declared length is 2^31 - 1, far more than the stream holds. Reserving memory by that
    // number would ask for about 2 GB.
    m_doc.Stream(4, "/Length1 2147483647", program);
    TestFontImpl& impl = Make("/FontFile2 4 0 R");
    ASSERT_TRUE(impl.LoadFont());
    // The limit is tied to the real size of the program, with room for the buffer to grow in
    // steps. The wrong length must not keep the font from loading either.
    EXPECT_LT(impl.GetFontProgram().capacity(), 4 * program.size() + 2001);
}

TEST_F(FontImplTest, AnEmptyProgramMakesTheFontNotEmbedded) {
    m_doc.Stream(4, "/Length1 0", "");
    TestFontImpl& impl = Make("/FontFile2 4 0 R");
    // Before loading, the FontFile2 entry alone makes the font count as embedded. The failed load
    // changes that answer, so the order of these checks matters.
    EXPECT_TRUE(m_font.IsEmbedded());
    EXPECT_FALSE(impl.LoadFont());
    EXPECT_FALSE(m_font.IsEmbedded());
    // Without a face the widths are -1, which callers can tell from a real width of 0.
    EXPECT_EQ(-1, m_font.GetBuiltInWidth('A'));
    EXPECT_EQ(-1, m_font.GetGIDHorzAdvance(1));
}

TEST_F(FontImplTest, AProgramFreeTypeRefusesLeavesTheFontWithoutFaceAndNotEmbedded) {
    // Unlike the empty stream above, this one has bytes, so the failure comes when FreeType tries
    // to open them.
    m_doc.Stream(4, "", "not a font program");
    TestFontImpl& impl = Make("/FontFile2 4 0 R");
    EXPECT_TRUE(m_font.IsEmbedded());
    EXPECT_FALSE(impl.LoadFont());
    EXPECT_FALSE(m_font.IsEmbedded());
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The path query reports failure by its result and leaves the operators empty; it does not
    // raise.
    EXPECT_FALSE(m_font.GetGlyphPath('A', operators, points, false));
    EXPECT_TRUE(operators.empty());
}

TEST_F(FontImplTest, ACffOpenTypeWithoutCharacterMapOpensFromItsCffTable) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("cff-no-cmap-" + std::to_string(::getpid()) + ".otf");
    int status = 0;
    const std::string made = RunCommand(
        std::string(FONTTOOLS_PYTHON) + " " + CFF_FONT_SCRIPT + " " + path.string(), status);
    ASSERT_EQ(0, status) << made;
    // The table list proves that the generated font is the case wanted, with a CFF table and no
    // cmap. Otherwise the test could pass without touching the path it is meant for.
    const std::string tables =
        RunCommand(std::string(FONTTOOLS_TTX) + " -l " + path.string(), status);
    ASSERT_EQ(0, status) << tables;
    EXPECT_NE(std::string::npos, tables.find("\n    CFF "));
    EXPECT_EQ(std::string::npos, tables.find("\n    cmap "));
    const std::string program = ReadFile(path.string());
    // The bytes are in memory by now, so the file is no longer needed.
    std::filesystem::remove(path);
    // OTTO is the signature of an OpenType file with CFF outlines.
    ASSERT_EQ("OTTO", program.substr(0, 4));

    m_doc.Stream(4, "/Subtype /OpenType", program);
    TestFontImpl& impl = Make("/FontFile3 4 0 R", Font::e_Type1);
    ASSERT_TRUE(impl.LoadFont());
    // A bare CFF font starts with its header: major version 1.
    ASSERT_FALSE(impl.GetFontProgram().empty());
    EXPECT_EQ(1, impl.GetFontProgram()[0]);
    // Just the CFF table is kept as the program, so it is smaller than the file around it, and
    // FreeType does not see the face as an SFNT font.
    EXPECT_LT(impl.GetFontProgram().size(), program.size());
    EXPECT_EQ(0, impl.GetFace()->face_flags & FT_FACE_FLAG_SFNT);
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The glyph is asked for by name because the font has no character map to lead from a code to
    // it.
    EXPECT_TRUE(impl.GetGlyphPathByName("A", operators, points, false, nullptr));
    // The triangle: its third side is the close.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 6}), operators);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
