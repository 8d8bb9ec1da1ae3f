// What a font without a program answers from its substitute: the choice of the substitute, the
// descriptor, widths, names, outlines and program bytes of each kind, and the registries of
// font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Filters/Filter.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/SubstituteRegistries.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/TestingFaceProvider.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;

// The registered-file test opens this path, so the font has to be installed where the tests run.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Make builds the document and the font of a test, and the reference it returns belongs to the
// font in m_font, so a second Make would replace that font. Objects the font refers to, such as a
// program stream, have to be in m_doc before Make, because Make opens the document.
class FontSubstituteTest : public testing::StandardFontResources {
protected:
    // A Type 1 font without program of the entries given (object 2) and the objects given.
    FontImpl& Make(const std::string& entries, const std::string& descriptor = "") {
        if (!descriptor.empty()) {
            m_doc.Object(3, descriptor);
        }
        m_doc.Object(2, "<< /Type /Font /Subtype /Type1 " + entries + " >>").Open();
        m_font = Font(m_doc.Get(2));
        return *m_font.GetImpl();
    }
    // Gives -1 for an entry that is absent or no number, so a check against a real value fails
    // instead of reading through null.
    static double NumberOf(const SDF::Obj* dict, const char* key) {
        const SDF::Obj* const value = dict->FindObj(SDF::Name(key));
        return value != nullptr && value->IsNumber() ? value->GetNumber() : -1;
    }

    FontTestDoc m_doc;
    // Declared after m_doc, so the handle is destroyed before the document its dictionary lives
    // in.
    Font m_font;
};

// The choice follows the glyph names in Differences: Helvetica has Aacute and stays a standard
// font, but it has no uni4E00, so that font goes to the chain and its standard type becomes
// e_null.
TEST_F(FontSubstituteTest, StandardFontsStayWhileTheirGlyphsCoverTheEncoding) {
    struct Case {
        const char* entries;
        FontImpl::SubstKind kind;
        std::int32_t standard;
    };
    const Case cases[] = {
        {"/BaseFont /Helvetica /Encoding << /Differences [65 /Aacute] >>", FontImpl::e_subst_base14,
         Font::e_helvetica},
        {"/BaseFont /Helvetica /Encoding << /Differences [65 /uni4E00] >>", FontImpl::e_subst_chain,
         Font::e_null},
        // No check for the symbol fonts.
        {"/BaseFont /Symbol /Encoding << /Differences [65 /uni4E00] >>", FontImpl::e_subst_base14,
         Font::e_symbol},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, std::string("<< /Type /Font /Subtype /Type1 ") + c.entries + " >>").Open();
        const Font font(doc.Get(2));
        FontImpl& impl = *font.GetImpl();
        // Constructing the handle has not chosen a substitute yet; SelectSubstitute makes the
        // choice that the next checks read.
        EXPECT_EQ(FontImpl::e_no_subst, impl.GetSubstKind()) << c.entries;
        EXPECT_TRUE(impl.SelectSubstitute());
        EXPECT_EQ(c.kind, impl.GetSubstKind()) << c.entries;
        EXPECT_EQ(c.standard, impl.GetStdSubstType()) << c.entries;
    }
}

TEST_F(FontSubstituteTest, StandardFontDescriptorsAndWidthsComeFromTheMetrics) {
    struct Case {
        const char* base_font;
        double flags;
    };
    // Flags are the PDF descriptor bits: 4 is symbolic and 64 italic, so both slanted fonts give
    // 64 + 4 = 68 and upright Helvetica gives 4. Times-Italic does not get the serif bit, 2.
    for (const Case& c :
         {Case{"Helvetica-Oblique", 68}, Case{"Times-Italic", 68}, Case{"Helvetica", 4}}) {
        FontTestDoc doc;
        doc.Object(2,
                   std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.base_font + " >>")
            .Open();
        const Font font(doc.Get(2));
        FontImpl& impl = *font.GetImpl();
        // No SelectSubstitute comes first: asking for the descriptor makes the choice itself, as
        // the kind checked below shows.
        SDF::Obj* const descriptor = impl.InitSubstFontDescriptor();
        ASSERT_NE(nullptr, descriptor) << c.base_font;
        ASSERT_EQ(FontImpl::e_subst_base14, impl.GetSubstKind()) << c.base_font;
        EXPECT_EQ(descriptor, doc.Get(2)->FindObj(SDF::Name("FontDescriptor")));
        EXPECT_STREQ(c.base_font, descriptor->FindObj(SDF::Name("FontName"))->GetName());
        EXPECT_EQ(c.flags, NumberOf(descriptor, "Flags")) << c.base_font;
        // The slant shows in the flags alone; the angle is 0 for the oblique and italic fonts as
        // well.
        EXPECT_EQ(0, NumberOf(descriptor, "ItalicAngle"));
        // The programs have 1000 units per em: the metrics as they are.
        const Fnt::Base14Metrics& metrics = *Fnt::FindBase14Metrics(StringRef(c.base_font));
        EXPECT_EQ(metrics.m_ascent, NumberOf(descriptor, "Ascent"));
        EXPECT_EQ(NumberOf(descriptor, "Ascent"), NumberOf(descriptor, "CapHeight"));
        EXPECT_EQ(metrics.m_llx, descriptor->FindObj(SDF::Name("FontBBox"))->GetAt(0)->GetNumber());
        EXPECT_EQ(metrics.m_ury, descriptor->FindObj(SDF::Name("FontBBox"))->GetAt(3)->GetNumber());
    }

    FontImpl& helvetica = Make("/BaseFont /Helvetica");
    EXPECT_EQ(667, helvetica.GetSubstGlyphWidth('A'));
    // Only the low 16 bits name the character.
    EXPECT_EQ(667, helvetica.GetSubstGlyphWidth(0x10041));
    EXPECT_EQ(1000, helvetica.GetSubstGlyphWidth(0x4E00));
    // The widths came from the metric tables, so no face has been loaded yet and there is no name
    // to give.
    EXPECT_EQ("Substitution font is not loaded",
              CaughtMessage([&] { helvetica.GetSubstFontName(); }));
    EXPECT_EQ("GetSubstFontName() cannot be used for embedded fonts",
              CaughtMessage([&] { Fnt::GetBase14Face(Font::e_helvetica)->GetSubstFontName(); }));

    // Takes the process-wide tables away to see both calls raise. The messages are kept in strings
    // and the tables rebuilt before anything is compared, because later tests read the same
    // tables, which the test environment builds once.
    Fnt::ReleaseBase14Metrics();
    const std::string descriptor_message =
        CaughtMessage([&] { helvetica.InitSubstFontDescriptor(); });
    const std::string width_message = CaughtMessage([&] { helvetica.GetSubstGlyphWidth('A'); });
    Fnt::BuildBase14Metrics();
    EXPECT_EQ("Korvane is not initialized", descriptor_message);
    EXPECT_EQ("Korvane is not initialized", width_message);
}

TEST_F(FontSubstituteTest, AChainFontDrawsAndMeasuresWithTheSubstitute) {
    TestSupport::TestingFaceProvider faces;
    const TestSupport::ScopedTestingFontProvider installed(faces);
    // Code 33 maps to uni05D0, which Helvetica lacks, so this font goes to the chain in spite of
    // its standard name.
    FontImpl& font = Make("/BaseFont /Helvetica /Encoding << /Differences [33 /uni05D0] >>", "");
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // A space is drawn empty without asking the chain.
    EXPECT_TRUE(font.GetGlyphPath(32, operators, points, false, nullptr, false, nullptr));
    EXPECT_EQ(FontImpl::e_subst_chain, font.GetSubstKind());
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(0u, faces.GetRequestCount());
    // Until a face has been found the name is the font's own BaseFont, where a standard font would
    // raise. After the alef is drawn it is the name of the face.
    EXPECT_EQ("Helvetica", font.GetSubstFontName().AsStringRef().ToString());

    // Alef is not a standard glyph: the testing faces draw it.
    EXPECT_TRUE(font.GetGlyphPath(33, operators, points, true, nullptr, false, nullptr));
    EXPECT_FALSE(points.empty());
    EXPECT_LT(0u, faces.GetRequestCount());
    EXPECT_EQ("LiberationSans", font.GetSubstFontName().AsStringRef().ToString());
    EXPECT_NE(nullptr, font.GetActiveFace());
    EXPECT_LT(0u, font.GetSubstIDNumber());
    EXPECT_EQ(1000, font.GetUnitsPerEm());
    EXPECT_EQ(667, font.GetSubstGlyphWidth('A'));
    const std::unique_ptr<Filters::Filter> data = font.GetSubstFontData();
    EXPECT_NE(nullptr, data);
    // The font's own descriptor would have no box: the chain's is taken, in the font
    // dictionary's companion.
    SDF::Obj* const descriptor = font.InitSubstFontDescriptor();
    ASSERT_NE(nullptr, descriptor);
    EXPECT_NE(nullptr, descriptor->FindObj(SDF::Name("FontBBox")));
    // The font dictionary itself stays without a descriptor, unlike the standard and
    // registered-file cases, where the new descriptor is stored under this key.
    EXPECT_EQ(nullptr, m_doc.Get(2)->FindObj(SDF::Name("FontDescriptor")));
}

// A program refused once stays refused: the substitute's descriptor, written into the font's own
// (which names the program), does not make the font embedded again, so the damaged program is
// read once however often the font is used.
TEST_F(FontSubstituteTest, ARefusedProgramIsReadOnce) {
    TestSupport::TestingFaceProvider faces;
    const TestSupport::ScopedTestingFontProvider installed(faces);
    m_doc.Stream(4, "/Filter /FlateDecode", "no deflated data");
    // Set up before Make, because the first read of the program falls inside it.
    const TestSupport::WarningRecorder warnings;
    // The font reads its program for the encoding as it is made.
    FontImpl& font = Make("/BaseFont /Foo /FontDescriptor 3 0 R",
                          "<< /Type /FontDescriptor /FontName /Foo /Flags 32 /FontFile 4 0 R >>");
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The second pass runs with the substitute's descriptor already written, which is when a
    // forgotten refusal would show as another read.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        EXPECT_TRUE(font.GetGlyphPath('A', operators, points, false, nullptr, false, nullptr));
        EXPECT_NE(nullptr, font.InitSubstFontDescriptor());
        EXPECT_FALSE(font.IsEmbedded());
        EXPECT_FALSE(font.LoadFont());
    }
    EXPECT_NE(nullptr, m_doc.Get(3)->FindObj(SDF::Name("FontBBox")));
    const std::vector<std::string> messages = warnings.Messages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "Flate stream is corrupt."));
}

TEST_F(FontSubstituteTest, WithoutAFaceWidthsAre1000AndTheFlagsNameAStandardFont) {
    // With the document services cleared the chain has no face to offer, so the calls below answer
    // from their fallbacks.
    SDF::ClearDocumentServices();
    FontImpl& font = Make("/BaseFont /Foo /FontDescriptor 3 0 R",
                          "<< /Type /FontDescriptor /FontName /Foo /Flags 66 >>");
    EXPECT_EQ(FontImpl::e_subst_chain, font.GetSubstKind());
    // Flags 66 is 64 (italic) + 2 (serif), which picks Times Italic although the name Foo says
    // nothing about style.
    EXPECT_EQ(Font::e_times_italic, font.GetStdSubstType());
    EXPECT_EQ(1000, font.GetWidth('A', 0));
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_FALSE(font.GetGlyphPath('A', operators, points, false, nullptr, false, nullptr));
    EXPECT_EQ(nullptr, font.GetSubstFontData());
}

TEST_F(FontSubstituteTest, ARegisteredFontFileIsAFaceOfItsOwn) {
    // Registered before Make, since the font looks its name up while it is being made.
    RegisterFontFileByName("Foo", "", RegisteredFontFile{kDejaVuSans, 0});
    FontImpl& font = Make("/BaseFont /Foo");
    // Emptying the registry at this point shows that the font keeps its choice and does not look
    // the name up again.
    ClearFontNameMap();
    EXPECT_EQ(FontImpl::e_subst_face, font.GetSubstKind());
    // The A of DejaVu Sans is 1401 of 2048 units wide: 1401 * 1000 / 2048 = 684.08, given as 684
    // thousandths of an em.
    EXPECT_EQ(684, font.GetWidth('A', 0));
    EXPECT_EQ("DejaVuSans", font.GetSubstFontName().AsStringRef().ToString());
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_TRUE(font.GetGlyphPath('A', operators, points, false, nullptr, false, nullptr));
    EXPECT_FALSE(points.empty());
    EXPECT_NE(nullptr, font.GetSubstFontData());
    SDF::Obj* const descriptor = font.InitSubstFontDescriptor();
    ASSERT_NE(nullptr, descriptor);
    EXPECT_EQ(descriptor, m_doc.Get(2)->FindObj(SDF::Name("FontDescriptor")));
    EXPECT_EQ(NumberOf(descriptor, "MaxWidth"), NumberOf(m_doc.Get(2), "DW"));

    // The name registry takes the normalised name and the styles the flags allow.
    RegisterFontFileByName("Arial", "Bold", RegisteredFontFile{kDejaVuSans, 0});
    RegisteredFontFile file;
    // The prefix "ABCDEF+" is dropped and ",Bold" is read as the style, so the entry for Arial in
    // Bold is found with both flags false.
    EXPECT_TRUE(FindFontFileByName("ABCDEF+Arial,Bold", false, false, file));
    EXPECT_EQ(kDejaVuSans, file.path);
    ClearFontNameMap();
    EXPECT_FALSE(FindFontFileByName("Arial", true, false, file));

    // One file per CJK ordering prefix, in the order Japan2, Japan, Korea, CNS1, GB1.
    EXPECT_FALSE(RegisterFontFileByOrdering("Foo", RegisteredFontFile{kDejaVuSans, 0}));
    EXPECT_TRUE(RegisterFontFileByOrdering("japan", RegisteredFontFile{"japan.ttf", 0}));
    EXPECT_TRUE(RegisterFontFileByOrdering("Japan2", RegisteredFontFile{"japan2.ttf", 1}));
    // Letter case did not matter when "japan" was registered. Japan1 does not begin with Japan2,
    // so it falls to the Japan entry; Japan2 begins with both prefixes and gets its own file
    // because the longer one is tried first.
    EXPECT_TRUE(FindFontFileByOrdering("Japan1", file));
    EXPECT_EQ("japan.ttf", file.path);
    EXPECT_TRUE(FindFontFileByOrdering("Japan2", file));
    EXPECT_EQ("japan2.ttf", file.path);
    EXPECT_FALSE(FindFontFileByOrdering("GB1", file));
    ClearFontLoadingTables();
    EXPECT_FALSE(FindFontFileByOrdering("Japan1", file));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
