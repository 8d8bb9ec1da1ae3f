// CID fonts: the width tables of /DW, /W, /DW2 and /W2 with their errors, width growth of fonts
// the library made, the CID-to-glyph map over DejaVu Sans, the program kind, and the /W and
// CIDToGIDMap writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/CIDWidthWriters.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/CIDFont.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"

#include FT_FREETYPE_H

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;

// It names no font file, so fonts using it have no program and their metrics come from the
// dictionary.
const char* const kDescriptor = "<< /Type /FontDescriptor /FontName /F /Flags 4 >>";

// The dictionary refers to object 3 as its descriptor, so a test using it must define that object
// as well. The entries go last, after the fixed keys.
std::string CIDFontDict(const std::string& entries) {
    return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /FontDescriptor 3 0 R "
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> " +
           entries + " >>";
}

// /W mixes two forms: a first CID with an array of widths, and a first CID, last CID and one
// shared width. In [1 [500 600] 10 12 700], CID 1 has 500, CID 2 has 600 and CIDs 10 to 12 have
// 700, while 3 and 13 fall back to the default 1000.
TEST(CIDFont, WidthsFromDWAndW) {
    // Edge cases: the first width given for a CID wins, so 5 keeps 500. The range 5 4 is accepted
    // as empty. A CID of -1 does not wrap round to 4294967295. Widths in /W keep their fraction,
    // but /DW is cut toward zero: 500.9 gives 500 and -3.5 gives -3.
    struct Case {
        const char* entries;
        std::uint32_t cid;
        double width;
    } const kCases[] = {
        {"/W [1 [500 600] 10 12 700]", 1, 500},
        {"/W [1 [500 600] 10 12 700]", 2, 600},
        {"/W [1 [500 600] 10 12 700]", 10, 700},
        {"/W [1 [500 600] 10 12 700]", 12, 700},
        {"/W [1 [500 600] 10 12 700]", 3, 1000},
        {"/W [1 [500 600] 10 12 700]", 13, 1000},
        {"/W [5 [500] 5 [600]]", 5, 500},
        {"/W [5 4 500]", 5, 1000},
        {"/W [0 [200.7]]", 0, 200.7},
        {"/W [-1 [300]]", 4294967295u, 1000},
        {"/DW 500.9", 7, 500},
        {"/DW -3.5", 7, -3},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        doc.Object(2, CIDFontDict(c.entries)).Object(3, kDescriptor).Open();
        // The font is built on an object of doc and declared after it, so it is destroyed first.
        const Font font(doc.Get(2));
        EXPECT_EQ(Font::e_CIDType2, font.GetType());
        EXPECT_DOUBLE_EQ(c.width, font.GetWidth(c.cid)) << c.entries << " " << c.cid;
    }
}

// The tables are read when the font is constructed, so a malformed array raises there and not at
// the first width asked for.
TEST(CIDFont, MalformedWidthsRaise) {
    // A range may end one below its start, as 5 4 does in the test above, but 5 3 raises. A list
    // that stops in the middle of an entry raises as well: /W [1 2] lacks the shared width, and
    // /W2 [1 2 3 4] lacks the last of the five numbers of a range.
    struct Case {
        const char* entries;
        const char* message;
    } const kCases[] = {
        {"/W [5 3 500]", "Range start must be less than or equal to end"},
        {"/W [1 2]", "Array::GetAt - Index is out of range"},
        {"/W [1 [500 600] 3]", "Array::GetAt - Index is out of range"},
        {"/W [1 (a)]", "GetAt() can't be invoked on Obj of this type."},
        {"/W [1 [/a]]", "GetNumber() can't be invoked on Obj of this type."},
        {"/W2 [1 2 3 4]", "Array::GetAt - Index is out of range"},
        {"/DW2 [1 /a]", "GetNumber() can't be invoked on Obj of this type."},
        {"", "The font is missing a FontDescriptor"},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        std::string dict = CIDFontDict(c.entries);
        // CIDFontDict always writes a /FontDescriptor, so the row that needs a font without one
        // gets a dictionary of its own.
        if (c.entries[0] == '\0') {
            dict = "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F >>";
        }
        doc.Object(2, dict).Object(3, kDescriptor).Open();
        EXPECT_EQ(c.message, CaughtMessage([&] { Font font(doc.Get(2)); })) << c.entries;
    }
}

// An array in /W2 holds triples of advance, x and y. Five numbers make one triple for CID 1, and
// the two left over are ignored, so CID 2 has the defaults -1000 and 880. Its x is half the
// horizontal width, 1000 / 2 = 500; a width of 999 gives 499, the half cut to a whole number.
TEST(CIDFont, VerticalMetrics) {
    // /DW2 gives y first and then the advance, so [900 -1100] means y 900 and advance -1100. An
    // array of one number, or a value that is no array, is ignored as a whole.
    struct Case {
        const char* entries;
        std::uint32_t cid;
        double w1y, vx, vy;
    } const kCases[] = {
        {"/W2 [1 [-1000 250 880 -900 250] 5 5 -500 100 800]", 1, -1000, 250, 880},
        {"/W2 [1 [-1000 250 880 -900 250] 5 5 -500 100 800]", 2, -1000, 500, 880},
        {"/W2 [1 [-1000 250 880 -900 250] 5 5 -500 100 800]", 5, -500, 100, 800},
        {"/DW2 [900 -1100]", 3, -1100, 500, 900},
        {"/DW2 [900]", 3, -1000, 500, 880},
        {"/DW2 7", 3, -1000, 500, 880},
        {"/W [3 [999]]", 3, -1000, 499, 880},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        doc.Object(2, CIDFontDict(c.entries)).Object(3, kDescriptor).Open();
        const Font font(doc.Get(2));
        double vx = 0;
        double vy = 0;
        // The return value is the vertical advance; the position vector comes back through vx and
        // vy.
        EXPECT_EQ(c.w1y, font.GetImpl()->GetVerticalAdvance(c.cid, vx, vy)) << c.entries;
        EXPECT_EQ(c.vx, vx) << c.entries;
        EXPECT_EQ(c.vy, vy) << c.entries;
    }
}

TEST(CIDFont, MaxWidthIsNeverNegative) {
    FontTestDoc doc;
    doc.Object(2, CIDFontDict("/W [1 [-5 -7]]"))
        .Object(4, CIDFontDict("/W [1 [5 700 20] 8 9 300]"))
        .Object(3, kDescriptor)
        .Open();
    // The maximum does not go below 0, so widths of -5 and -7 give 0. The default of 1000 is not
    // counted, or both fonts would report 1000.
    EXPECT_EQ(0, Font(doc.Get(2)).GetMaxWidth());
    EXPECT_EQ(700, Font(doc.Get(4)).GetMaxWidth());
}

TEST(CIDFont, FontsOfTheLibraryGrowTheirWidths) {
    FontTestDoc doc;
    // The /_CharSet entry is what sets this font apart from object 4, which must never have its
    // dictionary changed by measuring.
    doc.Object(2, CIDFontDict("/W [1 [400]] /_CharSet true"))
        .Object(4, CIDFontDict(""))
        .Object(3, kDescriptor)
        .Open();
    const Font made(doc.Get(2));
    // A code missing from /W gets the substitute's width, written into /W once: 1000 here,
    // where no substitute face covers it.
    EXPECT_EQ(1000, made.GetWidth(9));
    // Asking again must find the width written by the first call instead of appending a second
    // entry.
    EXPECT_EQ(1000, made.GetWidth(9));
    EXPECT_EQ(400, made.GetWidth(1));
    // Measuring changes the document even through a const Font. /W is now [1 [400] 9 [1000]]: four
    // elements, the new CID with its own array after the old run.
    const SDF::Obj* const w = doc.Get(2)->FindObj(SDF::Name("W"));
    ASSERT_EQ(4u, w->Size());
    EXPECT_EQ(9, w->GetAt(2)->GetNumber());
    ASSERT_EQ(1u, w->GetAt(3)->Size());
    EXPECT_EQ(1000, w->GetAt(3)->GetAt(0)->GetNumber());

    const Font plain(doc.Get(4));
    // The same 1000 has another source here: it is the /DW default, and no /W is created for it.
    EXPECT_EQ(1000, plain.GetWidth(9));
    EXPECT_EQ(nullptr, doc.Get(4)->FindObj(SDF::Name("W")));
}

// A CIDFontType2 (object 2) over DejaVu Sans with the CIDToGIDMap given (a stream of
// `map_bytes` as object 5), under a Type 0 font (object 6) whose supplement maps glyph 3 to a
// space.
SDF::Obj* MakeDejaVu(FontTestDoc& doc, const std::string& map, bool embedded,
                     const std::string& map_bytes = std::string("\x00\x03\x00\x07\x09", 5)) {
    const std::string program = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    // The program is stream 4 in both cases, but only an embedded font's descriptor refers to it.
    // The map stream is object 5 and takes effect only if the map argument names it.
    doc.Object(2, CIDFontDict("/CIDToGIDMap " + map))
        .Object(3, std::string("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 ") +
                       (embedded ? "/FontFile2 4 0 R" : "") + " >>")
        .Stream(4, "", program)
        .Stream(5, "", map_bytes)
        .Object(6,
                "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H "
                "/DescendantFonts [2 0 R] /__toUnicodeSup << /0003 32 >> >>")
        .Open();
    return doc.Get(2);
}

// The document is a member of the fixture, so it outlives the fonts that a test body makes from
// it.
class CIDProgramTest : public ::testing::Test {
protected:
    SDF::Obj* Make(const std::string& map, bool embedded,
                   const std::string& map_bytes = std::string("\x00\x03\x00\x07\x09", 5)) {
        return MakeDejaVu(m_doc, map, embedded, map_bytes);
    }

    FontTestDoc m_doc;
};

// The map is read as big-endian pairs indexed by CID. The bytes 00 03 00 07 09 give CID 0 glyph 3
// and CID 1 glyph 7.
TEST_F(CIDProgramTest, MapStreamOfAnEmbeddedProgram) {
    const Font font(Make("5 0 R", true));
    // Starting at 99, a value no lookup here returns, shows that the call really writes its
    // result.
    std::uint32_t glyph = 99;
    EXPECT_TRUE(font.GetGlyphIndex(1, glyph));
    EXPECT_EQ(7u, glyph);
    EXPECT_TRUE(font.GetGlyphIndex(0, glyph));
    EXPECT_EQ(3u, glyph);
    EXPECT_FALSE(font.GetGlyphIndex(2, glyph));  // the odd byte is ignored
    // A failed lookup also sets the glyph to 0, so the 3 of the call before does not linger.
    EXPECT_EQ(0u, glyph);
    EXPECT_FALSE(font.GetImpl()->IsIdentityCIDToGIDMap());
}

TEST_F(CIDProgramTest, IdentityMapAndPrograms) {
    const Font font(Make("/Identity", true));
    std::uint32_t glyph = 0;
    EXPECT_TRUE(font.GetGlyphIndex(7, glyph));
    EXPECT_EQ(7u, glyph);
    EXPECT_TRUE(font.GetImpl()->IsIdentityCIDToGIDMap());
    EXPECT_EQ("Identity", font.GetImpl()->GetCIDOrdering());
    EXPECT_FALSE(font.IsCFF());
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_TRUE(font.GetGlyphPath(36, operators, points, false));  // glyph 36 is "A"
    EXPECT_FALSE(operators.empty());
    // Unicode values and encodings belong to the Type 0 font above, so asking the CID font for
    // them raises instead of giving an empty answer.
    EXPECT_EQ("MapToUnicode() can't be applied to CIDFont font.", CaughtMessage([&] {
                  std::uint16_t unit = 0;
                  std::int32_t count = 0;
                  font.MapToUnicode(1, &unit, 1, count);
              }));
    EXPECT_EQ("GetEncoding() can't be applied to CIDFont font.",
              CaughtMessage([&] { font.GetImpl()->GetEncoding(); }));
}

// The kind is decided by the /Subtype of the /FontFile3 stream alone: the data is just "x", which
// no font parser could read. Only CIDFontType0C counts, while OpenType or a missing subtype gives
// false.
TEST(CIDFont, CFFByFontFile3Subtype) {
    struct Case {
        const char* file;
        bool cff;
    } const kCases[] = {
        {"/FontFile3 4 0 R", true},
        {"/FontFile3 5 0 R", false},
        {"/FontFile3 6 0 R", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        doc.Object(2, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F /FontDescriptor 3 0 R >>")
            .Object(3, std::string("<< /Type /FontDescriptor /FontName /F ") + c.file + " >>")
            .Stream(4, "/Subtype /CIDFontType0C", "x")
            .Stream(5, "/Subtype /OpenType", "x")
            .Stream(6, "", "x")
            .Open();
        EXPECT_EQ(c.cff, Font(doc.Get(2)).IsCFF()) << c.file;
    }
}

TEST_F(CIDProgramTest, MapStreamStopsAtTheLargestCID) {
    // The stream has 65536 + 20 pairs, each 0x0101. CID 65535 takes the last usable one, and CID
    // 65536 fails although there are bytes for it.
    const Font font(Make("5 0 R", true, std::string(2 * 65536 + 40, '\x01')));
    std::uint32_t glyph = 0;
    EXPECT_TRUE(font.GetGlyphIndex(65535, glyph));
    EXPECT_EQ(0x0101u, glyph);
    EXPECT_FALSE(font.GetGlyphIndex(65536, glyph));
}

TEST_F(CIDProgramTest, MapIsNotReadWithoutAProgram) {
    // The same map stream gives CID 1 glyph 7 when the program is embedded.
    const Font font(Make("5 0 R", false));
    std::uint32_t glyph = 0;
    // Without a program nothing loads: glyph 0, false.
    EXPECT_FALSE(font.GetGlyphIndex(1, glyph));
    EXPECT_EQ(0u, glyph);
}

TEST_F(CIDProgramTest, UsedGlyphs) {
    const Font font(Make("/Identity", true));
    const Font unicode(m_doc.Get(6));
    // CollectUsedGlyphs is a method of the private class; the cast is valid because object 2 is a
    // CID font.
    auto* const cid_font = static_cast<Fnt::CIDFont*>(font.GetImpl());
    EXPECT_TRUE(cid_font->CollectUsedGlyphs(unicode, false).empty());  // the face is not open
    // LoadFont opens the face, and only after it does the same call give any glyphs.
    ASSERT_TRUE(cid_font->LoadFont());
    const std::set<std::uint16_t> all = cid_font->CollectUsedGlyphs(unicode, false);
    EXPECT_EQ(1u, all.count(0));
    EXPECT_EQ(1u, all.count(36));  // A
    EXPECT_EQ(1u, all.count(3));   // the space, without an outline
    // With true, glyphs without an outline drop out, such as the space, and so does glyph 0.
    const std::set<std::uint16_t> inked = cid_font->CollectUsedGlyphs(unicode, true);
    EXPECT_EQ(0u, inked.count(0));
    EXPECT_EQ(0u, inked.count(3));
    EXPECT_EQ(1u, inked.count(36));

    FontTestDoc zeros;
    // Twenty zero bytes map ten CIDs to glyph 0, so the set holds just that glyph, and nothing
    // remains once it is left out. A second document is used because m_doc is already open.
    const Font zero_map(MakeDejaVu(zeros, "5 0 R", true, std::string(20, '\0')));
    const Font zero_unicode(zeros.Get(6));
    auto* const zero_font = static_cast<Fnt::CIDFont*>(zero_map.GetImpl());
    ASSERT_TRUE(zero_font->LoadFont());
    EXPECT_EQ((std::set<std::uint16_t>{0}), zero_font->CollectUsedGlyphs(zero_unicode, false));
    EXPECT_TRUE(zero_font->CollectUsedGlyphs(zero_unicode, true).empty());
}

TEST(CIDWidthWriters, WidthRunsGroupConsecutiveCIDs) {
    FontTestDoc doc;
    doc.Open();
    SDF::Obj* const w = doc.Get(1)->PutArray("W");
    Fnt::WidthRunBuilder builder(w);
    // CIDs 3, 4 and 5 follow each other and share one array; the gap before 9 starts a new run.
    // The result is [3 [300 400 500] 9 [900]].
    for (const std::uint32_t cid : {3u, 4u, 5u, 9u}) {
        Fnt::AppendWidthRun(builder, cid, cid * 100.0);
    }
    // The array is complete after each append, so no closing call is needed before reading it.
    ASSERT_EQ(4u, w->Size());
    EXPECT_EQ(3, w->GetAt(0)->GetNumber());
    ASSERT_EQ(3u, w->GetAt(1)->Size());
    EXPECT_EQ(500, w->GetAt(1)->GetAt(2)->GetNumber());
    EXPECT_EQ(9, w->GetAt(2)->GetNumber());
    ASSERT_EQ(1u, w->GetAt(3)->Size());
    EXPECT_EQ(900, w->GetAt(3)->GetAt(0)->GetNumber());
}

TEST(CIDWidthWriters, UnicodeMapOfAFace) {
    const std::string program = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    FT_Face face = nullptr;
    // The bytes in program stay in scope past FT_Done_Face, so they are there for as long as the
    // face is used.
    ASSERT_TRUE(FontImpl::OpenFace(reinterpret_cast<const std::uint8_t*>(program.data()),
                                   program.size(), 0, face, false));
    FontTestDoc doc;
    doc.Open();
    SDF::Obj* const w = doc.Get(1)->PutArray("W");
    Fnt::WidthRunBuilder builder(w);
    Filters::MemoryFilter memory(0, false);
    std::int32_t largest = 0;
    {
        // The inner scope ends the writer before the buffer is counted and read.
        Filters::FilterWriter writer(&memory);
        largest = Fnt::WriteUnicodeCIDToGIDMap(writer, face, false, &builder);
    }
    // Both values need the open face, so they are taken before it is closed.
    const std::uint32_t glyph_a = FT_Get_Char_Index(face, 'A');
    const std::int32_t missing = Fnt::GetFaceMissingWidth(face);
    {
        // FreeType requires closing a face to be serialized with other use of the same library,
        // hence the lock.
        const FT::LockFreeType lock;
        FT_Done_Face(face);
    }
    // Each of the 65536 codes takes two bytes, mapped or not: 65536 * 2 = 131072.
    ASSERT_EQ(131072u, memory.Count());
    const std::uint8_t* const bytes = memory.GetBuffer();
    // The glyph of code c stands at offset 2 * c, high byte first, so "A" (65) is at 130 and 131.
    EXPECT_EQ(glyph_a, (bytes[130] << 8u) | bytes[131]);
    EXPECT_EQ(0, (bytes[0] << 8) | bytes[1]);
    EXPECT_GT(largest, 1000);
    // A run takes two elements, its first CID and its array, so more than two means the codes with
    // widths were split into several runs.
    EXPECT_GT(w->Size(), 2u);
    EXPECT_EQ(600, missing);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
