// Clipped drawing, text (symbol fonts among it) and bitmaps of pictures (EMF and WMF) drawn
// onto a page by ConvertOntoPage, as independent readers see the saved file: qpdf checks it,
// pdftoppm renders it, pdftotext reads its text and pdfimages lists its images; and the EMF
// records that WMF bitmap and pattern-brush records become.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EMF2PDF/WMF2EMF.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/EMF2PDF/EmfTextRecords.h"
#include "Tests/EMF2PDF/RenderedPage.h"
#include "Tests/EMF2PDF/WmfBuilder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::EmfBuilder;
using testing::EmfHeaderFields;
using testing::RenderedPage;

TEST(EmfPage, ClippedShapeAndTextAreShownAndRead) {
    EmfBuilder emf{EmfHeaderFields()};
    // A black square of 10 to 90 clipped to 10 to 50, then the clip removed and "Hello".
    emf.Record(37, {0x80000004})
        .Record(37, {0x80000008})
        .Record(30, {10, 10, 50, 50})
        .Record(43, {0, 0, 90, 90})
        .Record(75, {0, 5});
    testing::LogFontFields font;
    font.height = -10;
    emf.Raw(82, testing::FontRecord(1, font).Bytes().substr(8));
    emf.Record(37, {1}).Record(22, {24});
    testing::TextFields text;
    text.x = 55;
    text.y = 80;
    emf.Raw(84, testing::TextRecord(text).Bytes().substr(8));
    const RenderedPage page(emf);
    EXPECT_LT(page.Brightness(30, 30), 100);
    EXPECT_GT(page.Brightness(70, 30), 700);
    EXPECT_GT(page.Brightness(30, 70), 700);
    EXPECT_NE(std::string::npos, page.Text().find("Hello")) << page.Text();
}

TEST(EmfPage, SymbolFontTextWithoutItsFaceShowsTheCharactersItStandsFor) {
    // The test's only face has no symbol glyphs: Wingdings "J" and "Q" are a smiling face and
    // an aeroplane, Wingdings 2 "R" a ballot box with a check.
    const struct {
        std::u16string face;
        const char* text;
        const char* characters;
    } kCases[] = {
        {u"Wingdings", "JQ", "\u263A\u2708"},
        {u"Wingdings 2", "R", "\u2611"},
    };
    for (const auto& c : kCases) {
        EmfBuilder emf{EmfHeaderFields()};
        testing::LogFontFields font;
        font.height = -30;
        font.charset = 2;
        font.face = c.face;
        emf.Raw(82, testing::FontRecord(1, font).Bytes().substr(8));
        emf.Record(37, {1}).Record(22, {24});
        testing::TextFields text;
        text.x = 20;
        text.y = 60;
        text.text = c.text;
        emf.Raw(84, testing::TextRecord(text).Bytes().substr(8));
        const RenderedPage page(emf);
        EXPECT_GT(page.DarkShare(20, 30, 60, 62), 0.02) << c.text;
        EXPECT_NE(std::string::npos, page.Text().find(c.characters)) << c.text << page.Text();
    }
}

TEST(EmfPage, SymbolFontCodesAcrossTheirTablesReadAsTheirCharacters) {
    // Each font's run of codes from low to high: the characters beyond the 16-bit range (the
    // pencil, spectacles, envelope, hands of Wingdings' columns 2 to 4, and the like) are
    // converted as the others are.
    const struct {
        std::u16string face;
        std::string codes;
        const char* characters;
    } kCases[] = {
        {u"Wingdings", "\x21\x22\x24\x2A\x30\x3A\x41\x42\x4B\x4E\x4F\x51\x7F\xA0\xFC",
         "\u270F\u2702\U0001F453\U0001F582\U0001F5C0\U0001F5B3\u270C\U0001F58F\U0001F610"
         "\U0001F571\U0001F3F3\u2708\u25AF\u2B1D\u2713"},
        {u"Wingdings 2", "\x21\x30\x52\x9E\xF0", "\U0001F58A\U0001F5CC\u2611\u29BF\u2739"},
        {u"Wingdings 3", "\x21\x70\xC4", "\u2B60\u25B2\U0001F843"},
        {u"Webdings", "\x21\x33\x41\x80\xE9", "\U0001F577\u23F4\U0001F3D7\U0001F6B9\u267F"},
        {u"Symbol", "\x22\x41\xE5", "\u2200\u0391\u2211"},
    };
    for (const auto& c : kCases) {
        EmfBuilder emf{EmfHeaderFields()};
        testing::LogFontFields font;
        font.height = -8;
        font.charset = 2;
        font.face = c.face;
        emf.Raw(82, testing::FontRecord(1, font).Bytes().substr(8));
        emf.Record(37, {1}).Record(22, {24});
        testing::TextFields text;
        text.x = 2;
        text.y = 50;
        text.text = c.codes;
        emf.Raw(84, testing::TextRecord(text).Bytes().substr(8));
        const RenderedPage page(emf);
        EXPECT_NE(std::string::npos, page.Text().find(c.characters))
            << std::string(c.face.begin(), c.face.end()) << ": " << page.Text();
    }
}

TEST(EmfPage, BitmapIsListedAndShown) {
    // STRETCHDIBITS of a 24-bit DIB of 1 by 1 blue pixel over the frame's left half.
    std::string bytes;
    for (const std::uint32_t v :
         {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u, 1u, 80u, 40u, 120u, 4u, 0u, 0x00CC0020u, 50u, 100u}) {
        EmfBuilder::Append32(bytes, v);
    }
    for (const std::uint32_t v : {40u, 1u, 1u, 0x00180001u, 0u, 0u, 0u, 0u, 0u, 0u}) {
        EmfBuilder::Append32(bytes, v);
    }
    bytes += std::string("\xFF\0\0\0", 4);
    EmfBuilder emf{EmfHeaderFields()};
    emf.Raw(81, bytes);
    const RenderedPage page(emf);
    EXPECT_NE(std::string::npos, page.Images().find(" image ")) << page.Images();
    EXPECT_LT(page.Brightness(25, 50), 300);
    EXPECT_GT(page.Brightness(75, 50), 700);
}

TEST(EmfPage, WmfWithRectangleTextAndBitmap) {
    // A red brush and a rectangle over the left half of a 1440-unit inch, "Hello" at the
    // bottom right, and a bitmap of 1 by 1 blue pixel at the top right.
    std::string dib;
    for (const std::uint32_t v : {40u, 1u, 1u, 0x00180001u, 0u, 4u, 0u, 0u, 0u, 0u}) {
        EmfBuilder::Append32(dib, v);
    }
    dib += std::string("\xFF\0\0\0", 4);
    std::string bitmap;
    for (const std::int32_t v : {0x0020, 0x00CC, 0, 1, 1, 0, 0, 400, 400, 100, 900}) {
        testing::WmfBuilder::Append16(bitmap, static_cast<std::uint16_t>(v));
    }
    testing::WmfBuilder wmf(1440, {0, 0, 1440, 1440});
    wmf.Record(0x020C, {1440, 1440})
        .Record(0x02FC, {0, 0x00FF, 0, 0})
        .Record(0x012D, {0})
        .Record(0x041B, {1400, 700, 40, 40})
        .Raw(0x0521, std::string("\x05\0Hello\0", 8) + std::string("\x40\x05\xE8\x03", 4))
        .Raw(0x0F43, bitmap + dib)
        .Eof();
    const RenderedPage page(wmf.Bytes());
    EXPECT_NE(std::string::npos, page.Text().find("Hello")) << page.Text();
    EXPECT_NE(std::string::npos, page.Images().find(" image ")) << page.Images();
    EXPECT_LT(page.Brightness(25, 50), 500);
    EXPECT_LT(page.Brightness(85, 20), 500);
    EXPECT_GT(page.Brightness(95, 60), 700);
}

// A bottom-up DIB of 1 by 1 blue pixel: 24-bit, 1-bit with the two entries of its depth, or
// 8-bit with two entries used.
std::string BlueDib(std::uint16_t bits) {
    std::string dib;
    for (const std::uint32_t v :
         {40u, 1u, 1u, 0x00010000u * bits + 1, 0u, 4u, 0u, 0u, bits == 8 ? 2u : 0u, 0u}) {
        EmfBuilder::Append32(dib, v);
    }
    if (bits == 24) {
        return dib + std::string("\xFF\0\0\0", 4);
    }
    const std::string table = bits == 1 ? std::string("\0\0\0\0\xFF\0\0\0", 8)
                                        : std::string("\xFF\xFF\xFF\0\xFF\0\0\0", 8);
    return dib + table + std::string(bits == 1 ? "\x80\0\0\0" : "\x01\0\0\0", 4);
}

TEST(EmfPage, WmfBitmapAndPatternBrushRecordsBecomeEmfRecordsAndAreShown) {
    // In a picture of 2 by 2 units, one unit of the window a pixel of the bitmaps.
    const std::vector<std::int32_t> copy = {0x0020, 0x00CC};
    const auto with = [](std::vector<std::int32_t> params, const std::vector<std::int32_t>& more) {
        params.insert(params.end(), more.begin(), more.end());
        return params;
    };
    const struct {
        const char* name;
        std::uint16_t function;
        std::vector<std::int32_t> params;
        std::string dib;
        std::uint32_t type;
        std::uint32_t size;
        std::vector<std::uint32_t> fields;
        // Points of the frame, in per cent from the top left, that show blue and white.
        std::vector<std::pair<int, int>> blue;
        std::vector<std::pair<int, int>> white;
    } kCases[] = {
        // BITBLT into the top right unit: YSrc, XSrc, Height, Width, YDest, XDest.
        {"BITBLT",
         0x0922,
         with(copy, {0, 0, 1, 1, 0, 1}),
         BlueDib(24),
         81,
         124,
         {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 1, 1},
         {{75, 25}},
         {{25, 25}, {75, 75}}},
        // DIBBITBLT of the one-bit DIB into the bottom left unit: a table of 8 bytes.
        {"DIBBITBLT",
         0x0940,
         with(copy, {0, 0, 1, 1, 1, 0}),
         BlueDib(1),
         81,
         132,
         {0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 80, 48, 128, 4, 0, 0x00CC0020, 1, 1},
         {{25, 75}},
         {{25, 25}, {75, 75}}},
        // DIBSTRETCHBLT of the 8-bit DIB over the top half: SrcHeight, SrcWidth, YSrc, XSrc,
        // DestHeight, DestWidth, YDest, XDest; its two used entries make the table.
        {"DIBSTRETCHBLT",
         0x0B41,
         with(copy, {1, 1, 0, 0, 1, 2, 0, 0}),
         BlueDib(8),
         81,
         132,
         {0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 80, 48, 128, 4, 0, 0x00CC0020, 2, 1},
         {{25, 25}, {75, 25}},
         {{50, 75}}},
        // DIBCREATEPATTERNBRUSH (style, usage): the brush of a rectangle over the top left unit.
        {"DIBCREATEPATTERNBRUSH",
         0x0142,
         {5, 0},
         BlueDib(24),
         94,
         80,
         {1, 0, 32, 40, 72, 4},
         {{25, 25}},
         {{75, 75}, {75, 25}}},
    };
    for (const auto& c : kCases) {
        std::string params;
        for (const std::int32_t v : c.params) {
            testing::WmfBuilder::Append16(params, static_cast<std::uint16_t>(v));
        }
        testing::WmfBuilder wmf(2, {0, 0, 2, 2});
        wmf.Record(0x020C, {2, 2}).Raw(c.function, params + c.dib);
        if (c.function == 0x0142) {
            wmf.Record(0x012D, {0}).Record(0x041B, {1, 1, 0, 0});
        }
        wmf.Eof();

        WMF2EMF translator(wmf.Data(), wmf.Size());
        const std::vector<testing::EmfRecordFields> records =
            testing::SplitRecords(translator.ConvertToEMF());
        const auto record =
            std::find_if(records.begin(), records.end(),
                         [&](const testing::EmfRecordFields& r) { return r.type == c.type; });
        ASSERT_NE(records.end(), record) << c.name;
        EXPECT_EQ(c.size, record->size) << c.name;
        ASSERT_LE(c.fields.size(), record->fields.size()) << c.name;
        EXPECT_EQ(c.fields, std::vector<std::uint32_t>(
                                record->fields.begin(),
                                record->fields.begin() + static_cast<long>(c.fields.size())))
            << c.name;

        const RenderedPage page(wmf.Bytes());
        // pdfimages does not list the images of tiling patterns.
        if (c.type != 94) {
            EXPECT_NE(std::string::npos, page.Images().find(" image ")) << c.name << page.Images();
        }
        for (const auto& [x, y] : c.blue) {
            EXPECT_LT(page.Brightness(x, y), 300) << c.name << " " << x << " " << y;
        }
        for (const auto& [x, y] : c.white) {
            EXPECT_GT(page.Brightness(x, y), 700) << c.name << " " << x << " " << y;
        }
    }
}

TEST(EmfPage, ClipThatEnclosesNothingLeavesNoInk) {
    EmfBuilder emf{EmfHeaderFields()};
    emf.Record(37, {0x80000007})
        .Record(30, {10, 10, 20, 20})
        .Record(30, {50, 50, 60, 60})
        .Record(27, {0, 0})
        .Record(54, {99, 99});
    EXPECT_FALSE(RenderedPage(emf).HasInk());
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
