// The object table: pen widths, dash arrays, caps and joins, brushes, stock objects, selection
// and deletion, the pattern-brush bounds, and the alpha of one-bit patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::EmfHeaderFields;
using testing::Paints;

TEST(EmfObjects, PenWidthsAndDashes) {
    // In MM_TEXT on the unit square a logical unit is 0.01 form units.
    const struct {
        std::int64_t style;
        std::int64_t width;
        double expected_width;
        std::vector<double> dashes;
    } cases[] = {
        {0, 0, 0.0005 * 0.01, {}},
        {0, 1, 0.0005 * 0.01, {}},
        {0, 2, 0.02, {}},
        {1, 40, 0.4, {18, 6}},
        {2, 0, 0.0005 * 0.01, {3, 3}},
        {3, 0, 0.0005 * 0.01, {9, 6, 3, 6}},
        {4, 0, 0.0005 * 0.01, {9, 3, 3, 3, 3, 3}},
        {0x10008, 0, 0.0005 * 0.01, {}},
        {8, 0, 0.0005 * 0.01, {1, 1}},
        {0x20000, 5, 1.0, {}},
    };
    for (const auto& c : cases) {
        ConverterRig rig;
        rig.Record(38, {1, c.style, c.width, 0, 0});
        const EMF_GdiObject& pen = rig->m_objects[1];
        EXPECT_EQ(EMF_GdiObject::e_Pen, pen.m_kind) << c.style;
        EXPECT_DOUBLE_EQ(c.expected_width, pen.m_lineWidth) << c.style;
        EXPECT_EQ(c.dashes, pen.m_dashArray) << c.style;
        EXPECT_EQ(1, pen.m_lineCap);
    }
    // Dashes keep their lengths whatever the mapping.
    ConverterRig scaled;
    scaled.Record(17, {3});
    scaled.Record(38, {1, 1, 500, 0, 0});
    EXPECT_EQ((std::vector<double>{18, 6}), scaled->m_objects[1].m_dashArray);
    // A mirrored mapping keeps the width positive.
    ConverterRig mirrored;
    mirrored.Record(17, {8});
    mirrored.Record(11, {-1, 1});
    mirrored.Record(38, {1, 0, 40, 0, 0});
    EXPECT_DOUBLE_EQ(0.4, mirrored->m_objects[1].m_lineWidth);
}

TEST(EmfObjects, ExtendedPensTakeCapsJoinsAndUserStyles) {
    const struct {
        std::int64_t style;
        std::int32_t kind, cap, join;
        std::vector<double> dashes;
    } cases[] = {
        {0x10000 | 0x200 | 0x2000, EMF_GdiObject::e_Pen, 0, 0, {}},
        {0x10000 | 0x300, EMF_GdiObject::e_Pen, 0, 1, {}},
        {0x10000 | 0x100 | 0x1000, EMF_GdiObject::e_Pen, 2, 2, {}},
        {0x10005, EMF_GdiObject::e_NullPen, 0, 0, {}},
        {0x10007, EMF_GdiObject::e_Pen, 1, 1, {}},
        {0x00007, EMF_GdiObject::e_Pen, 1, 1, {4, 2}},
    };
    for (const auto& c : cases) {
        ConverterRig rig;
        rig.Record(95, {1, 0, 0, 0, 0, c.style, 1, 0, 0x00FF00, 0, 2, 4, 2});
        const EMF_GdiObject& pen = rig->m_objects[1];
        EXPECT_EQ(c.kind, pen.m_kind) << std::hex << c.style;
        if (c.kind == EMF_GdiObject::e_Pen) {
            EXPECT_EQ(c.cap, pen.m_lineCap) << std::hex << c.style;
            EXPECT_EQ(c.join, pen.m_lineJoin) << std::hex << c.style;
            EXPECT_EQ(c.dashes, pen.m_dashArray) << std::hex << c.style;
            EXPECT_EQ(1, pen.m_penColor.GetAt(1));
        }
    }
    // Style entries beyond the record are not read.
    ConverterRig rig;
    rig.Record(95, {1, 0, 0, 0, 0, 7, 1, 0, 0, 0, 1000, 5});
    EXPECT_EQ((std::vector<double>{5}), rig->m_objects[1].m_dashArray);
}

TEST(EmfObjects, BrushesSelectionAndDeletion) {
    ConverterRig rig;
    rig.Record(39, {1, 0, 0x0000FF, 0});
    rig.Record(39, {2, 1, 0, 0});
    rig.Record(39, {3, 5, 0x00FF00, 0});
    rig.Record(38, {4, 0, 0, 0, 0});
    EXPECT_EQ(EMF_GdiObject::e_SolidBrush, rig->m_objects[1].m_kind);
    EXPECT_EQ(EMF_GdiObject::e_NullBrush, rig->m_objects[2].m_kind);
    // A DIB-pattern style in the indirect record paints solid in its colour.
    EXPECT_EQ(EMF_GdiObject::e_SolidBrush, rig->m_objects[3].m_kind);
    EXPECT_EQ(1, rig->m_objects[3].m_brushColor.GetAt(1));
    // Indexes outside the table are ignored.
    rig.Record(39, {8, 0, 0, 0});
    rig.Record(39, {0, 0, 0, 0});
    EXPECT_EQ(EMF_GdiObject::e_Empty, rig->m_objects[0].m_kind);

    rig.Record(37, {1});
    rig.Record(37, {4});
    EXPECT_EQ(1u, rig->m_dc->m_brush);
    EXPECT_EQ(4u, rig->m_dc->m_pen);
    // DC_PEN keeps the pen; ANSI_VAR_FONT selects the default font.
    rig.Record(37, {0x80000013});
    EXPECT_EQ(4u, rig->m_dc->m_pen);
    rig.Record(37, {0x8000000C});
    EXPECT_EQ(rig->m_defaultFont, rig->m_dc->m_font);
    EXPECT_EQ(&rig->m_objects[rig->m_defaultFont], &rig->CurrentFontEntry());

    // Deleting the selected brush stops fills; deleting the selected pen does not stop
    // strokes.
    rig.Record(40, {1});
    rig.Record(40, {4});
    EXPECT_EQ(0u, rig->m_dc->m_brush);
    EXPECT_EQ(4u, rig->m_dc->m_pen);
    rig.Record(3, {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10});
    EXPECT_EQ((std::vector<std::string>{"S"}), Paints(rig.Tokens()));
}

TEST(EmfObjects, StockObjects) {
    ConverterRig rig;
    const struct {
        std::uint32_t index;
        double gray;
        bool pen;
    } cases[] = {{0x80000000, 1, false},    {0x80000001, 0.75, false}, {0x80000002, 0.5, false},
                 {0x80000003, 0.25, false}, {0x80000004, 0, false},    {0x80000006, 1, true},
                 {0x80000007, 0, true}};
    for (const auto& c : cases) {
        rig.Record(37, {c.index});
        const EMF_GdiObject& entry = rig->m_objects[c.pen ? rig->m_dc->m_pen : rig->m_dc->m_brush];
        EXPECT_EQ(c.gray, (c.pen ? entry.m_penColor : entry.m_brushColor).GetAt(0)) << c.index;
        if (c.pen) {
            // The stock pens take the hairline width as it is.
            EXPECT_EQ(0.0005, entry.m_lineWidth);
        }
    }
    rig.Record(37, {0x80000005});
    rig.Record(37, {0x80000008});
    EXPECT_EQ(0u, rig->m_dc->m_brush);
    EXPECT_EQ(0u, rig->m_dc->m_pen);
}

// A pattern-brush record of the type with the given DIB offsets and sizes, and a header and
// bits of an 8 by 8 one-bit bitmap after them.
EmfBuilder PatternRecord(std::uint32_t type, std::int64_t cb_bits) {
    std::vector<std::uint32_t> fields = {
        1, 0, 32, 48, 80, cb_bits < 0 ? 0u : static_cast<std::uint32_t>(cb_bits)};
    std::vector<std::uint32_t> dib(12, 0);
    dib[0] = 40;
    dib[1] = 8;
    dib[2] = 8;
    dib[3] = 1 | (1 << 16);
    fields.insert(fields.end(), dib.begin(), dib.end());
    // Two bits set in each of the eight rows.
    for (int row = 0; row < 8; ++row) {
        fields.push_back(0x81);
    }
    EmfBuilder emf;
    emf.Record(type, fields);
    return emf;
}

TEST(EmfObjects, PatternBrushRecordsCheckTheirBitmapBounds) {
    ConverterRig rig;
    EXPECT_EQ("EMR_CREATEDIBPATTERNBRUSHPT contains out of bounds bitmap records.",
              TestSupport::CaughtMessage([&] { rig.Process(PatternRecord(94, 0)); }));
    EXPECT_EQ("EMR_CREATEDIBPATTERNBRUSHPT contains out of bounds bitmap records.",
              TestSupport::CaughtMessage([&] { rig.Process(PatternRecord(93, 4000)); }));
    EXPECT_EQ(EMF_GdiObject::e_Empty, rig->m_objects[1].m_kind);
    rig.Process(PatternRecord(94, 32));
    EXPECT_EQ(EMF_GdiObject::e_PatternBrush, rig->m_objects[1].m_kind);
    // The brush fills with its tiling pattern.
    rig.Record(37, {1});
    rig.Record(43, {0, 0, 10, 10});
    const std::vector<std::string> tokens = rig.Tokens();
    EXPECT_EQ((std::vector<std::string>{"f*"}), Paints(tokens));
    EXPECT_NE(tokens.end(), std::find(tokens.begin(), tokens.end(), "scn"));
}

TEST(EmfObjects, PatternAlphaCountsTheSetBitsInsideTheBits) {
    ConverterRig rig;
    const EmfBuilder full = PatternRecord(94, 32);
    const EmfRecord record(full.Data(), static_cast<std::uint32_t>(full.Size()));
    // 16 of 64 pixels set.
    EXPECT_DOUBLE_EQ(0.75, rig->ComputePatternAlpha(record, 32, 80, 32));
    // Only the rows inside the bits count.
    EXPECT_DOUBLE_EQ(1 - 8.0 / 64, rig->ComputePatternAlpha(record, 32, 80, 16));

    // 40 pixels wide: both words of a row, within the first 40 pixels.
    std::vector<std::uint32_t> fields = {1, 0, 32, 48, 80, 16, 40, 40, 1, 1 | (1 << 16),
                                         0, 0, 0,  0,  0,  0,  0,  0};
    fields.push_back(0x000000FF);
    fields.push_back(0xFFFFFFFF);
    EmfBuilder wide;
    wide.Record(94, fields);
    const EmfRecord wide_record(wide.Data(), static_cast<std::uint32_t>(wide.Size()));
    EXPECT_DOUBLE_EQ(1 - 16.0 / 40, rig->ComputePatternAlpha(wide_record, 32, 80, 8));

    // The translucent brush of a one-bit pattern takes the selected brush's colour.
    rig.Record(39, {2, 0, 0x0000FF, 0});
    rig.Record(37, {2});
    rig->CreateAlphaBrushFromDibPatternBrushPt(record);
    EXPECT_EQ(EMF_GdiObject::e_SolidBrush, rig->m_objects[1].m_kind);
    EXPECT_EQ(1, rig->m_objects[1].m_brushColor.GetAt(0));
    EXPECT_DOUBLE_EQ(0.75, rig->m_objects[1].m_brushAlpha);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
