/*
 * Checks an iterator that walks the bytes of a text run and pairs each code with a glyph record
 * holding its position. A table indexed by a code's first byte tells how many bytes the code
 * takes, and with no table each code is one byte. The walk ends when either the records or the
 * bytes run out. Most tests build the iterator straight from small arrays, while the last takes it
 * from a text element measured with a font of a small document.
 */
#include "PDF/TextRunCodeIterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PDF/ElementBuilderImpl.h"
#include "PDF/Font/Font.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using Record = TextRunCodeIterator::GlyphRecord;

// Takes the iterator by value, so the caller's own copy does not move.
std::vector<std::uint32_t> Codes(TextRunCodeIterator it) {
    std::vector<std::uint32_t> codes;
    for (; !it.AtEnd(); ++it) {
        codes.push_back(it.GetCode());
    }
    return codes;
}

// One entry for each possible first byte, so the table can be indexed by whatever byte the run
// holds.
std::vector<std::uint8_t> Widths(std::uint8_t width) {
    return std::vector<std::uint8_t>(256, width);
}

TEST(TextRunCodeIterator, CodesOfEachWidth) {
    // The records supply positions only; the codes come from the bytes, high byte first: 0x30 0x42
    // gives 0x3042.
    const Record records[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const std::uint8_t two[] = {0x00, 0x41, 0x30, 0x42};
    const std::vector<std::uint8_t> w2 = Widths(2);
    EXPECT_EQ((std::vector<std::uint32_t>{0x0041, 0x3042}),
              Codes(TextRunCodeIterator(records, 2, w2.data(), two, 4)));
    // Without a width table every code is one byte.
    EXPECT_EQ((std::vector<std::uint32_t>{0x00, 0x41, 0x30, 0x42}),
              Codes(TextRunCodeIterator(records, 4, nullptr, two, 4)));
    const std::uint8_t three[] = {0x01, 0x02, 0x03};
    const std::vector<std::uint8_t> w3 = Widths(3);
    EXPECT_EQ((std::vector<std::uint32_t>{0x010203}),
              Codes(TextRunCodeIterator(records, 1, w3.data(), three, 3)));
    // U+1F600 as the pair D83D DE00.
    const std::uint8_t pair[] = {0xD8, 0x3D, 0xDE, 0x00};
    // Four bytes are joined as a surrogate pair: 0x10000 + 0x3D x 0x400 + 0x200 = 0x1F600.
    const std::vector<std::uint8_t> w4 = Widths(4);
    EXPECT_EQ((std::vector<std::uint32_t>{0x1F600}),
              Codes(TextRunCodeIterator(records, 1, w4.data(), pair, 4)));
    // Widths by first byte: 0x80 and up take two bytes here.
    std::vector<std::uint8_t> mixed = Widths(1);
    // The counter is an int because an 8-bit one would wrap at 255 and never end the loop.
    for (int b = 0x80; b < 256; ++b) {
        mixed[b] = 2;
    }
    const std::uint8_t mixed_bytes[] = {0x41, 0x81, 0x40, 0x42};
    TextRunCodeIterator it(records, 3, mixed.data(), mixed_bytes, 4);
    EXPECT_EQ(0x41u, it.GetCode());
    EXPECT_EQ(1, it.GetPosition().x);
    ++it;
    // 0x81 takes 0x40 with it, so the third record goes to 0x42 at byte 3.
    EXPECT_EQ(0x8140u, it.GetCode());
    EXPECT_EQ(2u, it.GetCodeWidth());
    EXPECT_EQ(4, it.GetPosition().y);
    ++it;
    EXPECT_EQ(0x42u, it.GetCode());
    ++it;
    EXPECT_TRUE(it.AtEnd());
}

TEST(TextRunCodeIterator, EndsAtTheRecordsOrTheBytes) {
    const Record records[3] = {};
    const std::uint8_t bytes[] = {0x00, 0x41, 0x30};
    const std::vector<std::uint8_t> w2 = Widths(2);
    // The last code is cut short by the end of the bytes.
    EXPECT_EQ((std::vector<std::uint32_t>{0x0041}),
              Codes(TextRunCodeIterator(records, 3, w2.data(), bytes, 3)));
    // Fewer records than codes.
    EXPECT_EQ((std::vector<std::uint32_t>{0x00}),
              Codes(TextRunCodeIterator(records, 1, nullptr, bytes, 3)));
    EXPECT_TRUE(TextRunCodeIterator(records, 3, nullptr, bytes, 0).AtEnd());
    EXPECT_TRUE(TextRunCodeIterator(nullptr, 0, nullptr, nullptr, 0).AtEnd());
}

TEST(TextRunCodeIterator, Equality) {
    const Record records[2] = {};
    const std::uint8_t bytes[] = {1, 2};
    TextRunCodeIterator a(records, 2, nullptr, bytes, 2);
    TextRunCodeIterator b = a;
    EXPECT_TRUE(a == b);
    // Moving a copy leaves the original where it was; the two are equal again once `a` has made
    // the same step.
    ++b;
    EXPECT_TRUE(a != b);
    ++a;
    EXPECT_TRUE(a == b);
    ++a;
    // An iterator that has run off its arrays equals a default-made one, which can therefore serve
    // as the end mark. `b` still stands on the second code and differs.
    EXPECT_TRUE(a == TextRunCodeIterator());
    EXPECT_TRUE(a != b);
}

// The builder's iterator runs over the codes it measured, each at its glyph's position from
// the run's start (size 10, widths 600, 500, 400).
TEST(TextRunCodeIterator, OverTheTextElementBeingBuilt) {
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(TestSupport::MakePdf(
        {{1, "<< /Type /Catalog >>"},
         {2,
          "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 97 /LastChar "
          "99 /Widths [600 500 400] >>"}},
        "/Root 1 0 R"));
    ElementBuilderImpl text;
    text.Reset();
    // Font and size go in before the run is made, as its positions are measured with them.
    text.GetGStateImpl().SetFont(Font(doc->GetEntryOrNull(2)), 10);
    const std::uint8_t bytes[] = {'a', 'b', 'c'};
    SDF::Str run(bytes, 3);
    text.MakeTextRun(&run);
    std::vector<std::uint32_t> codes;
    std::vector<double> x;
    for (TextRunCodeIterator it = text.CharactersBegin(); !it.AtEnd(); ++it) {
        codes.push_back(it.GetCode());
        // Positions are taken relative to a fresh iterator's first glyph: 600 and 500 thousandths
        // of size 10 give 6 and 11.
        x.push_back(it.GetPosition().x - text.CharactersBegin().GetPosition().x);
        EXPECT_EQ(1u, it.GetCodeWidth());
    }
    EXPECT_EQ((std::vector<std::uint32_t>{'a', 'b', 'c'}), codes);
    EXPECT_EQ((std::vector<double>{0, 6, 11}), x);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
