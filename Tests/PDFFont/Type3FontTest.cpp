// Type 3 fonts: glyph streams by glyph name, the font box and matrix, the Unicode fallback, and
// the program operations they refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/Type3Font.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;

// Both glyph names share the one stream, object 3, so a test picks what it needs through /Encoding
// alone. Codes 65 and 66 have the widths 600 and 700.
SDF::SDFDoc& MakeType3(FontTestDoc& doc, const std::string& entries) {
    return doc
        .Object(2,
                "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] "
                "/CharProcs << /square 3 0 R /glyph1 3 0 R >> /FirstChar 65 /LastChar 66 "
                "/Widths [600 700] " +
                    entries + " >>")
        .Stream(3, "", "0 0 100 100 re f")
        .Open();
}

TEST(Type3Font, GlyphStreamsByName) {
    FontTestDoc doc;
    MakeType3(doc, "/Encoding << /Differences [65 /square] >> /Name /T3 /FontBBox [0 0 0 0]");
    const Font font(doc.Get(2));
    // The path is code, then name through /Differences, then the stream of that name in
    // /CharProcs. A name without an entry there gives null, while a code above 255 raises.
    EXPECT_EQ(doc.Get(3), font.GetType3GlyphStream(65));
    EXPECT_EQ(nullptr, font.GetType3GlyphStream(66));  // StandardEncoding's B
    EXPECT_EQ("Invalid charcode", CaughtMessage([&] { font.GetType3GlyphStream(256); }));
    EXPECT_STREQ("T3", font.GetName());
    EXPECT_TRUE(font.IsEmbedded());
    EXPECT_EQ(600, font.GetWidth(65));
    // A box of four zeros counts as empty. The second font below has a real box.
    EXPECT_TRUE(static_cast<Fnt::Type3Font*>(font.GetImpl())->IsBBoxEmpty());

    FontTestDoc plain;
    MakeType3(plain, "/FontBBox [0 -10 90 100]");
    const Font no_encoding(plain.Get(2));
    EXPECT_EQ(nullptr, no_encoding.GetType3GlyphStream(65));
    // A missing /Name reads as an empty string and not as null.
    EXPECT_STREQ("", no_encoding.GetName());
    // The raw box holds the numbers of the dictionary, not yet multiplied by the font matrix.
    EXPECT_EQ(90, no_encoding.GetImpl()->GetRawBBox().x2);
    EXPECT_FALSE(static_cast<Fnt::Type3Font*>(no_encoding.GetImpl())->IsBBoxEmpty());
}

TEST(Type3Font, MatrixIsReadOnEveryCall) {
    FontTestDoc doc;
    MakeType3(doc, "");
    const Font font(doc.Get(2));
    EXPECT_DOUBLE_EQ(0.001, font.GetType3FontMatrix().m_a);
    // The dictionary is changed under a living font, and the next call must see the new value.
    // Caching the matrix in the font would break this.
    doc.Get(2)->PutMatrix("FontMatrix", Matrix2D(0.01, 0, 0, 0.01, 0, 0));
    EXPECT_DOUBLE_EQ(0.01, font.GetType3FontMatrix().m_a);
}

TEST(Type3Font, UnicodeFallback) {
    FontTestDoc doc;
    MakeType3(doc, "/Encoding << /Differences [10 /glyph1 65 /glyph1 66 /A] >>");
    const Font font(doc.Get(2));
    struct Case {
        std::uint32_t code;
        bool mapped;
        std::uint16_t unit;
    } const kCases[] = {
        {65, false, 0x41}, {10, false, 0xE00A}, {66, true, 0x41}, {300, false, 0xE12C}};
    for (const Case& c : kCases) {
        std::uint16_t unit = 0;
        std::int32_t count = 0;
        std::uint32_t glyph = 0;
        // The name /A maps code 66 to 0x41. The name /glyph1 has no Unicode value, so the code
        // decides: 65 stays 0x41, while 10 and 300 move to 0xE000 + code, 300 (0x12C) giving
        // 0xE12C. The result is false for these, yet one unit is written.
        EXPECT_EQ(c.mapped, font.GetImpl()->MapToUnicode(c.code, glyph, &unit, 1, count, 0))
            << c.code;
        EXPECT_EQ(c.unit, unit) << c.code;
        EXPECT_EQ(1, count) << c.code;
    }
}

TEST(Type3Font, ProgramOperationsRaise) {
    FontTestDoc doc;
    MakeType3(doc, "");
    const Font font(doc.Get(2));
    // Some of these operations are called on the implementation directly. A Type 3 font has no
    // font program to answer from, so they raise instead of returning an empty result.
    FontImpl& impl = *font.GetImpl();
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_EQ("GetUnitsPerEm() can't be applied to Type3 font.",
              CaughtMessage([&] { font.GetUnitsPerEm(); }));
    EXPECT_EQ("GetGlyphPath() can't be applied to Type3 font.",
              CaughtMessage([&] { font.GetGlyphPath(65, operators, points, false); }));
    EXPECT_EQ("ValidateGlyphOutlines() can't be applied to Type3 font.",
              CaughtMessage([&] { impl.ValidateGlyphOutlines(65); }));
    EXPECT_EQ("GetEmbeddedFont() can't be applied to Type3 font.",
              CaughtMessage([&] { impl.GetEmbeddedFont(); }));
    EXPECT_EQ("GetEmbeddedFontBufSize() can't be applied to Type3 font.",
              CaughtMessage([&] { impl.GetEmbeddedFontBufSize(); }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
