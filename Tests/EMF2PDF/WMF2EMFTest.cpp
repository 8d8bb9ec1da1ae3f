// The translation of WMF pictures into EMF records: the synthetic header's frame, bounds and
// counts, the records and their object indexes, the y flip, the records left out, and WMF
// pictures converted through CreateFor and onto a page.
#include "EMF2PDF/WMF2EMF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/PDFDoc.h"
#include "PDF/Pages/Create.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/EMF2PDF/WmfBuilder.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::EmfRecordFields;
using testing::SplitRecords;
using testing::WmfBuilder;

std::vector<EmfRecordFields> Translate(const WmfBuilder& wmf) {
    WMF2EMF translator(wmf.Data(), wmf.Size());
    return SplitRecords(translator.ConvertToEMF());
}

TEST(WMF2EMF, HeaderFrameFromThePlaceableBoxOrTheWindow) {
    WmfBuilder plain;
    plain.Record(0x041B, {70, 110, 20, 10}).Eof();
    const std::vector<EmfRecordFields> records = Translate(plain);
    ASSERT_EQ(4u, records.size());
    const std::vector<std::uint32_t>& h = records[0].fields;
    EXPECT_EQ(1u, records[0].type);
    EXPECT_EQ(108u, records[0].size);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 25400, 12700}),
              std::vector<std::uint32_t>(h.begin() + 4, h.begin() + 8));
    EXPECT_EQ(289u, h[18 - 2 + 2]);
    EXPECT_EQ(4u, h[13 - 2]);  // nRecords: header, viewport, rectangle, end
    EXPECT_EQ(11u, records[1].type);
    // The rectangle as written, no flip.
    EXPECT_EQ(43u, records[2].type);
    EXPECT_EQ((std::vector<std::uint32_t>{10, 20, 110, 70}), records[2].fields);

    WmfBuilder window;
    window.Record(0x020C, {720, 1440}).Eof();
    const std::vector<std::uint32_t> f = Translate(window)[0].fields;
    EXPECT_EQ(2540u, f[6]);
    EXPECT_EQ(1270u, f[7]);

    // A record of size 2 ends the translation there.
    WmfBuilder cut;
    cut.Record(0x001E, {}).Raw(0x001E, "", 2).Record(0x001E, {}).Eof();
    EXPECT_EQ(3u, Translate(cut).size());
}

TEST(WMF2EMF, RecordsObjectsAndTheFlip) {
    WmfBuilder wmf(-1);
    wmf.Record(0x012D, {0})                                         // SELECTOBJECT 0
        .Record(0x0234, {3})                                        // SELECTPALETTE 3
        .Record(0x02FA, {0, 1, 0, 0x00FF, 0})                       // pen: index 0
        .Record(0x02FC, {0, 0x00FF, 0, 0})                          // brush: index 1
        .Record(0x01F0, {0})                                        // delete 0
        .Raw(0x02FB, std::string(18, '\0') + "Arial")               // font: index 0 again
        .Record(0x020C, {-1000, 1000})                              // window extent (1000, -1000)
        .Record(0x0214, {20, 10})                                   // MOVETO (10, 20)
        .Record(0x9999, {1, 2})                                     // no such function
        .Raw(0x0A32, std::string("\x05\0\x06\0\x03\0\0\0abc", 11))  // EXTTEXTOUT, no Dx
        .Raw(0x0521, std::string("\x05\0Hello\0\x07\0\x08\0", 12))  // TEXTOUT of 5
        .Record(0x0940, {0x0021, 0x00F0, 0, 0, 0, 10, 20, 30, 40})  // DIBBITBLT PATCOPY
        .Record(0x0213, {5})                                        // LINETO without its X
        .Eof();
    WMF2EMF translator(wmf.Data(), wmf.Size());
    const std::vector<EmfRecordFields> records = SplitRecords(translator.ConvertToEMF());
    std::vector<std::uint32_t> types;
    for (const EmfRecordFields& r : records) {
        types.push_back(r.type);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{1, 11, 37, 48, 38, 39, 40, 82, 9, 27, 84, 108, 76, 14}),
              types);
    EXPECT_EQ(1u, records[2].fields[0]);
    EXPECT_EQ(3u, records[3].fields[0]);
    EXPECT_EQ(1u, records[4].fields[0]);
    EXPECT_EQ(2u, records[5].fields[0]);
    EXPECT_EQ(1u, records[7].fields[0]);
    EXPECT_EQ(332u, records[7].size);
    EXPECT_EQ('A', records[7].fields[8] & 0xFF);
    EXPECT_EQ((std::vector<std::uint32_t>{1000, static_cast<std::uint32_t>(-1000)}),
              records[8].fields);
    EXPECT_EQ((std::vector<std::uint32_t>{10, static_cast<std::uint32_t>(-20)}), records[9].fields);
    // EXTTEXTOUT of 3 characters without Dx: offDx 0, nSize 80.
    EXPECT_EQ(80u, records[10].size);
    EXPECT_EQ(0u, records[10].fields[16]);
    EXPECT_EQ(3u, records[10].fields[9]);
    // TEXTOUT of 5 characters: nChars 5, nSize a multiple of 4.
    EXPECT_EQ(48u, records[11].size);
    EXPECT_EQ(5u, records[11].fields[2]);
    // DIBBITBLT PATCOPY without a bitmap: a block transfer of the brush.
    EXPECT_EQ(100u, records[12].size);
    EXPECT_EQ(0x00F00021u, records[12].fields[8]);
    // Counted: every record written; three objects were made.
    EXPECT_EQ(static_cast<std::uint32_t>(records.size()), records[0].fields[11]);
    EXPECT_EQ(4u, records[0].fields[12] & 0xFFFF);
    for (const EmfRecordFields& r : records) {
        EXPECT_EQ(0u, r.size % 4);
    }
}

// A new object takes the lowest freed index, else the number of indexes in use: freed out of
// order, an index freed that was never handed out, and one freed twice (it is handed out twice,
// but counted in use once).
TEST(WMF2EMF, NewObjectsTakeTheLowestFreedIndex) {
    WmfBuilder wmf(-1);
    const auto create = [&wmf](int times) {
        for (int i = 0; i < times; ++i) {
            wmf.Record(0x02FC, {0, 0x00FF, 0, 0});
        }
    };
    const auto remove = [&wmf](std::int32_t index) { wmf.Record(0x01F0, {index}); };
    create(4);
    remove(2);
    remove(0);
    remove(3);
    create(4);
    remove(7);
    create(2);
    remove(1);
    remove(1);
    create(3);
    wmf.Eof();
    std::vector<std::uint32_t> indexes;
    for (const EmfRecordFields& r : Translate(wmf)) {
        if (r.type == 39) {
            indexes.push_back(r.fields[0]);
        }
    }
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 1, 3, 4, 5, 8, 7, 2, 2, 9}), indexes);
}

TEST(WMF2EMF, ShapesPatBltAndTheDrawnBounds) {
    const std::uint32_t minus = static_cast<std::uint32_t>(-1);
    const struct {
        std::uint16_t function;
        std::vector<std::int32_t> params;
        std::uint32_t type;
        std::vector<std::uint32_t> fields;
    } kCases[] = {
        // PATBLT halves the larger side only when the other is smaller.
        {0x061D, {0x0021, 0x00F0, 100, 1, 10, 20}, 43, {20, 110, 20, 10}},
        {0x061D, {0x0021, 0x00F0, 1, 100, 10, 20}, 43, {20, 10, 120, 10}},
        // POLYPOLYGON of a triangle and a segment: bounds, counts, then the points.
        {0x0538,
         {2, 3, 2, 0, 0, 10, 0, 0, 10, 20, 20, 30, 25},
         91,
         {0, 0, 30, 25, 2, 5, 3, 2, 0, 0x0A, 0x0A0000, 0x140014, 0x19001E}},
        // ROUNDRECT: box, then the corner.
        {0x061C, {6, 5, 70, 110, 20, 10}, 44, {10, 20, 110, 70, 5, 6}},
        // SCALEVIEWPORTEXT: the record's order reversed.
        {0x0412, {4, 3, 2, 1}, 31, {1, 2, 3, 4}},
        // ARC: box, start, end.
        {0x0817, {1, 2, 3, 4, 70, 110, 20, 10}, 45, {10, 20, 110, 70, 4, 3, 2, 1}},
        {0x0127, {-1}, 34, {minus}},
    };
    for (const auto& c : kCases) {
        WmfBuilder wmf;
        wmf.Record(c.function, c.params).Eof();
        const std::vector<EmfRecordFields> records = Translate(wmf);
        ASSERT_EQ(4u, records.size()) << c.function;
        EXPECT_EQ(c.type, records[2].type) << c.function;
        EXPECT_EQ(c.fields, records[2].fields) << c.function;
    }

    // Drawn bounds move into the flipped coordinates with a negative window extent.
    const struct {
        std::vector<std::int32_t> rectangle;  // bottom, right, top, left
        std::int16_t top;
        std::int16_t bottom;
    } kFlips[] = {{{50, 100, 10, 0}, -40, 0}, {{50, 100, -10, 0}, -50, 10}};
    for (const auto& f : kFlips) {
        WmfBuilder wmf;
        wmf.Record(0x041B, f.rectangle).Record(0x020C, {-1000, 1000});
        WMF2EMF translator(wmf.Data(), wmf.Size());
        translator.ConvertToEMF();
        EXPECT_EQ(f.top, translator.m_drawnBounds[1]);
        EXPECT_EQ(f.bottom, translator.m_drawnBounds[3]);
    }
}

TEST(WMF2EMF, OutputBlockGrowsAndRaisesBadAllocationWhenNoBlockHoldsIt) {
    // A small picture's records outgrow the first block (twice the input) several times; the
    // bytes handed over are nBytes long and end with the end record.
    WmfBuilder wmf;
    for (int i = 0; i < 40; ++i) {
        wmf.Record(0x001E, {});
    }
    wmf.Eof();
    WMF2EMF translator(wmf.Data(), wmf.Size());
    const EMFBytes emf = translator.ConvertToEMF();
    const std::vector<EmfRecordFields> records = SplitRecords(emf);
    ASSERT_EQ(43u, records.size());
    EXPECT_EQ(emf.Size(), records[0].fields[12 - 2]);
    EXPECT_EQ(14u, records.back().type);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(emf.Data()) % 16);

    // A length whose double no block holds: the translator's allocation failure.
    try {
        WMF2EMF huge(wmf.Data(), std::size_t{0x80000000u});
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ("allocated_array == 0", e.GetCondition());
    }
}

TEST(WMF2EMF, PolygonWhoseCountDoesNotMatchItsSize) {
    WmfBuilder wmf;
    wmf.Raw(0x0324, std::string("\x03\0", 2) + std::string(14, '\x01')).Eof();
    WMF2EMF translator(wmf.Data(), wmf.Size());
    EXPECT_EQ("Something is very wrong!",
              TestSupport::CaughtMessage([&] { translator.ConvertToEMF(); }));
}

TEST(WMF2EMF, PicturesConvertThroughCreateForAndOntoAPage) {
    PDFDoc doc;
    WmfBuilder wmf;
    wmf.Record(0x02FC, {0, 0x00FF, 0, 0})
        .Record(0x012D, {0})
        .Record(0x041B, {700, 700, 100, 100})
        .Eof();
    ElementBuilder builder;
    SDF::Obj* cache = nullptr;
    EMF2PDF_Base::CreateFor(builder, doc.GetSDFDoc(), nullptr, wmf.Data(), wmf.Size(), cache, 1.0);
    ASSERT_NE(nullptr, cache);
    const std::vector<std::string> tokens = testing::Tokens(testing::StreamText(*cache));
    EXPECT_TRUE(testing::HasSequence(tokens, {"1", "0", "0", "rg"}));
    EXPECT_NE(tokens.end(), std::find(tokens.begin(), tokens.end(), "f*"));
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
