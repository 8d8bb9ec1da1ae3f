// The object table's records: pens, brushes (solid, null, hatched and bitmap patterns), their
// selection into the device context and their deletion; the colours drawing asks of them.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Turns object records into entries of one table, which the device context refers to by index. The
// Process methods for creation fill an EMF_GdiObject and hand it to StoreEntry; selection keeps
// the index alone, and the entry is looked up when something is drawn, so it has to be stored
// before it is selected. GetDrawColor is the reading end of this path. An index of 0 stands for
// nothing selected. Bitmap brush records with bad bounds raise an exception, while the other
// records, when too short, are passed over with a true return.
constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// The bitmap of the hatched brushes: a bottom-up one-bit DIB of 8 by 8 pixels (a 44-byte
// header, two colour-table entries), then for each hatch style 8 rows of one pixel byte and
// three bytes of padding; a 0 bit marks the hatch line.
constexpr std::uint32_t kHatchHeaderSize = 44 + 8;
// The first index is the hatch style, 0 to 5. The high bit is the leftmost pixel: the 0x00 in
// style 0 is a whole horizontal line, and 0xF7 in style 1 clears the fifth pixel of each row.
constexpr std::uint8_t kHatchRows[6][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},
    {0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7, 0xF7},
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},
};

// The hatch bitmap of one style as the bytes of a pattern record: header, colour table, rows.
std::vector<std::uint8_t> HatchBitmap(std::uint32_t style) {
    // 52 + 32 = 84 bytes, zeroed so that the padding, both colour entries and the header fields
    // not set below are 0. The style is used as an index unchecked, so the caller must keep it at
    // 5 or less.
    std::vector<std::uint8_t> bytes(kHatchHeaderSize + 32, 0);
    const auto put32 = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put32(0, 44);
    put32(4, 8);
    put32(8, 8);
    bytes[12] = 1;
    bytes[14] = 1;
    for (std::size_t row = 0; row < 8; ++row) {
        bytes[kHatchHeaderSize + row * 4] = kHatchRows[style][row];
    }
    return bytes;
}

constexpr const char* kDibBoundsMessage =
    "EMR_CREATEDIBPATTERNBRUSHPT contains out of bounds bitmap records.";

}  // namespace

// Overwrites the whole slot, so a context that selected this index earlier now refers to the new
// object. An index for which there is no slot is ignored.
void EMF_ConvertBase::StoreEntry(std::uint32_t index, const EMF_GdiObject& entry) {
    EMF_GdiObject* const slot = MetafileEntry(index);
    if (slot != nullptr) {
        *slot = entry;
    }
}

// Widths of 1 and less, zero and negative ones included, become the hairline width of the options
// scaled by m_scaleX; from 2 on the mapping applies.
double EMF_ConvertBase::PenWidth(std::int32_t width) {
    if (width > 1) {
        // A mirrored mapping gives a negative extent; a line width is its length.
        return std::fabs(TransformExtent(width, 0).x);
    }
    return m_options.m_hairline_pen_width * m_scaleX;
}

// Appends the lengths of the dash style in fixed numbers, which do not depend on the pen's width.
// Styles 7, the caller's own entries, and 8 have an effect for cosmetic pens alone; the styles not
// listed leave the array empty. Both callers have already turned style 5 into a null pen.
void EMF_ConvertBase::BuildDashArray(EMF_GdiObject& entry, std::uint32_t type_bits,
                                     std::uint32_t style,
                                     const std::vector<std::uint32_t>& user_entries) const {
    std::vector<double>& dashes = entry.m_dashArray;
    const bool cosmetic = type_bits == 0;
    switch (style) {
        case 1:
            dashes.insert(dashes.end(), {18, 6});
            break;
        case 2:
            dashes.insert(dashes.end(), {3, 3});
            break;
        case 3:
            dashes.insert(dashes.end(), {9, 6, 3, 6});
            break;
        case 4:
            dashes.insert(dashes.end(), {9, 3, 3, 3, 3, 3});
            break;
        case 7:
            if (cosmetic) {
                for (const std::uint32_t value : user_entries) {
                    dashes.push_back(value);
                }
            }
            break;
        case 8:
            if (cosmetic) {
                dashes.insert(dashes.end(), {1, 1});
            }
            break;
        default:
            break;
    }
}

bool EMF_ConvertBase::Process_EMR_CREATEPEN(const EmfRecord& record) {
    if (!record.Has(8, 20)) {
        return true;
    }
    const std::uint32_t style = record.U32(12);
    EMF_GdiObject pen(EMF_GdiObject::e_Pen);
    pen.m_penColor = ColorOfColorRef(record.U32(24));
    if ((style & 0xF) == 5) {
        pen.m_kind = EMF_GdiObject::e_NullPen;
        StoreEntry(record.U32(8), pen);
        return true;
    }
    const std::uint32_t type_bits = style & 0xF0000;
    // Only these two types, cosmetic and geometric, take the width of the record; with other bits
    // the entry keeps the one it was constructed with.
    if (type_bits == 0 || type_bits == 0x10000) {
        pen.m_lineWidth = PenWidth(record.I32(16));
    }
    BuildDashArray(pen, type_bits, style & 0xF, {});
    pen.m_lineCap = 1;
    pen.m_lineJoin = 1;
    StoreEntry(record.U32(8), pen);
    return true;
}

// Splits one style word into type, join, cap and dash. For 0x00011202 the type 0x10000 takes the
// width, the join 0x1000 gives 2, the cap 0x200 gives 0 and the dash style 2 gives the lengths 3
// and 3.
bool EMF_ConvertBase::Process_EMR_EXTCREATEPEN(const EmfRecord& record) {
    if (!record.Has(8, 44)) {
        return true;
    }
    const std::uint32_t style = record.U32(28);
    if ((style & 0xF) == 5) {
        StoreEntry(record.U32(8), EMF_GdiObject(EMF_GdiObject::e_NullPen));
        return true;
    }
    EMF_GdiObject pen(EMF_GdiObject::e_Pen);
    pen.m_penColor = ColorOfColorRef(record.U32(40));
    const std::uint32_t type_bits = style & 0xF0000;
    if (type_bits == 0 || type_bits == 0x10000) {
        pen.m_lineWidth = PenWidth(record.I32(32));
    } else {
        Common::ReportWarning("false", 2871, kFile, "Process_EMR_EXTCREATEPEN",
                              "EMR_EXTCREATEPEN logical style not recognized");
    }
    // The style entries, as far as they lie inside the record.
    std::vector<std::uint32_t> entries;
    const std::uint32_t count = record.U32(48);
    // The 64-bit index keeps 52 + 4 * i from wrapping when the count in the record is very large.
    for (std::uint64_t i = 0; i < count && record.Has(52 + 4 * i, 4); ++i) {
        entries.push_back(record.U32(52 + 4 * i));
    }
    BuildDashArray(pen, type_bits, style & 0xF, entries);
    // The stored numbers agree with PDF's line styles: cap 0 is butt, 1 round and 2 projecting
    // square; join 0 is mitre, 1 round and 2 bevel.
    switch (style & 0xF00) {
        case 0x000:
            pen.m_lineCap = 1;
            break;
        case 0x100:
            pen.m_lineCap = 2;
            break;
        default:
            pen.m_lineCap = 0;
            break;
    }
    switch (style & 0xF000) {
        case 0x0000:
            pen.m_lineJoin = 1;
            break;
        case 0x1000:
            pen.m_lineJoin = 2;
            break;
        default:
            pen.m_lineJoin = 0;
            break;
    }
    StoreEntry(record.U32(8), pen);
    return true;
}

bool EMF_ConvertBase::Process_EMR_CREATEBRUSHINDIRECT(const EmfRecord& record) {
    if (!record.Has(8, 16)) {
        return true;
    }
    const std::uint32_t style = record.U32(12);
    switch (style) {
        case 1:
            StoreEntry(record.U32(8), EMF_GdiObject(EMF_GdiObject::e_NullBrush));
            return true;
        case 2:
            // The same record is passed on; the callee tells it from a real bitmap brush record by
            // its type, because the fields of the two differ.
            return Process_EMR_CREATEMONOBRUSH(record);
        default: {
            EMF_GdiObject brush(EMF_GdiObject::e_SolidBrush);
            brush.m_brushColor = ColorOfColorRef(record.U32(16));
            StoreEntry(record.U32(8), brush);
            return true;
        }
    }
}

bool EMF_ConvertBase::Process_EMR_CREATEMONOBRUSH(const EmfRecord& record) {
    EMF_GdiObject brush(EMF_GdiObject::e_PatternBrush);
    if (record.Type() == kEmrCreateMonoBrush) {
        CheckDibBounds(record,
                       "emr->offBmi + emr->cbBmi <= in_EMFR->nSize && emr->offBits + emr->cbBits "
                       "<= in_EMFR->nSize && emr->offBits > 0 && emr->offBmi > 0 && emr->cbBits "
                       "> 0 && emr->cbBmi > 0",
                       "Process_EMR_CREATEMONOBRUSH");
        brush.m_pattern =
            CreatePatternBrush(record, record.U32(16), record.U32(24), record.U32(12), true);
        StoreEntry(record.U32(8), brush);
        return true;
    }
    // A hatched brush of the brush-indirect record: its colour, and the built-in bitmap of
    // its style as a one-bit pattern.
    const std::uint32_t hatch = record.U32(20);
    if (hatch > 5) {
        // No bitmap for the style: the brush paints solid in its colour.
        brush.m_kind = EMF_GdiObject::e_SolidBrush;
        brush.m_brushColor = ColorOfColorRef(record.U32(16));
        StoreEntry(record.U32(8), brush);
        return true;
    }
    brush.m_brushColor = ColorOfColorRef(record.U32(16));
    const std::vector<std::uint8_t> bitmap = HatchBitmap(hatch);
    // The record refers to the vector's bytes, so the vector has to outlive it. It holds a bare
    // bitmap without record fields, hence the header offset of 0 below, which CheckDibBounds would
    // reject.
    const EmfRecord hatch_record(bitmap.data(), static_cast<std::uint32_t>(bitmap.size()));
    brush.m_pattern = CreatePatternBrush(hatch_record, 0, kHatchHeaderSize, 2, true);
    StoreEntry(record.U32(8), brush);
    return true;
}

// Throws unless header and bits each start past offset 0, have a positive size and end within the
// record: offset 100 with size 60 needs at least 160 bytes. The fields are read as signed, so a
// size of 0x80000000 is negative and fails. Callers check before they touch the table, so a
// failure leaves the slot as it was.
void EMF_ConvertBase::CheckDibBounds(const EmfRecord& record, const char* condition,
                                     const char* function) const {
    // The sums in 64 bits; the published check reads them as signed 32-bit values, which
    // sizes above 2^31 would wrap.
    const std::int64_t size = record.Size();
    const std::int64_t off_bmi = record.I32(16);
    const std::int64_t cb_bmi = record.I32(20);
    const std::int64_t off_bits = record.I32(24);
    const std::int64_t cb_bits = record.I32(28);
    if (!record.Has(8, 24) || off_bmi + cb_bmi > size || off_bits + cb_bits > size ||
        off_bits <= 0 || off_bmi <= 0 || cb_bits <= 0 || cb_bmi <= 0) {
        throw Common::FormatException(condition, 2969, kFile, function, kDibBoundsMessage);
    }
}

bool EMF_ConvertBase::Process_EMR_CREATEDIBPATTERNBRUSHPT(const EmfRecord& record) {
    CheckDibBounds(record,
                   "emr->offBmi + emr->cbBmi <= in_EMFR->nSize && emr->offBits + emr->cbBits <= "
                   "in_EMFR->nSize && emr->offBits > 0 && emr->offBmi > 0 && emr->cbBits > 0 && "
                   "emr->cbBmi > 0",
                   "Process_EMR_CREATEDIBPATTERNBRUSHPT");
    EMF_GdiObject brush(EMF_GdiObject::e_PatternBrush);
    brush.m_pattern =
        CreatePatternBrush(record, record.U32(16), record.U32(24), record.U32(12), false);
    StoreEntry(record.U32(8), brush);
    return true;
}

// Changes the slot in place and builds no pattern: the entry becomes a solid brush in the colour
// of the brush now selected, and the bitmap survives as opacity alone. With no brush selected the
// slot keeps the colour it had.
void EMF_ConvertBase::CreateAlphaBrushFromDibPatternBrushPt(const EmfRecord& record) {
    CheckDibBounds(record,
                   "createBrushEmr->offBmi + createBrushEmr->cbBmi <= createBrushEmr->emr.nSize && "
                   "createBrushEmr->offBits + createBrushEmr->cbBits <= createBrushEmr->emr.nSize "
                   "&& createBrushEmr->offBits > 0 && createBrushEmr->offBmi > 0 && "
                   "createBrushEmr->cbBits > 0 && createBrushEmr->cbBmi > 0",
                   "CreateAlphaBrushFromDibPatternBrushPt");
    EMF_GdiObject* const slot = MetafileEntry(record.U32(8));
    if (slot == nullptr) {
        return;
    }
    const EMF_GdiObject* const selected = SelectedEntry(m_dc->m_brush);
    slot->m_kind = EMF_GdiObject::e_SolidBrush;
    if (selected != nullptr) {
        slot->m_brushColor = selected->m_brushColor;
    }
    slot->m_brushAlpha =
        ComputePatternAlpha(record, record.U32(16), record.U32(24), record.U32(28));
}

// Gives the share of clear bits, reading the bitmap as one bit per pixel. An 8 by 8 pattern with
// rows of 0xAA has 32 of 64 bits set and gives 0.5; one without set bits gives 1, fully opaque.
double EMF_ConvertBase::ComputePatternAlpha(const EmfRecord& record, std::uint64_t bmi_offset,
                                            std::uint64_t bits_offset,
                                            std::uint64_t bits_size) const {
    const std::int64_t width = record.I32(bmi_offset + 4);
    const std::int64_t height = record.I32(bmi_offset + 8);
    if (width <= 0 || height <= 0) {
        // A top-down or empty pattern: no row is counted.
        return 1;
    }
    // Rows are padded to 32 bits: a width of 8 takes 4 bytes, a width of 33 takes 8.
    const std::uint64_t row_bytes = static_cast<std::uint64_t>((width + 31) / 32) * 4;
    std::uint64_t set = 0;
    // Only the rows that lie inside the bits and the record are read.
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint64_t start = static_cast<std::uint64_t>(row) * row_bytes;
        // The divisor stays the whole area, so rows cut off here count as clear: 16 bytes of the
        // 0xAA pattern hold 16 set bits and give 0.75. Leaving the loop also bounds the work when
        // the height is far larger than the data.
        if (start + row_bytes > bits_size || !record.Has(bits_offset + start, row_bytes)) {
            break;
        }
        for (std::int64_t x = 0; x < width; ++x) {
            // The high bit is the leftmost pixel: x = 10 is bit 5 of byte 1.
            const std::uint8_t byte =
                record.U8(bits_offset + start + static_cast<std::uint64_t>(x / 8));
            set += (byte >> (7 - x % 8)) & 1;
        }
    }
    return 1 -
           static_cast<double>(set) / (static_cast<double>(width) * static_cast<double>(height));
}

// Indexes from 0x80000000 to 0x80000013 name the platform's stock objects. Others name table
// slots, where the kind of the entry decides whether brush, pen or font changes; a missing slot
// leaves the selection as it was.
bool EMF_ConvertBase::Process_EMR_SELECTOBJECT(const EmfRecord& record) {
    if (!record.Has(8, 4)) {
        return true;
    }
    const std::uint32_t index = record.U32(8);
    EMF_DeviceContext& dc = *m_dc;
    if (index >= 0x80000000u && index <= 0x80000013u) {
        switch (index - 0x80000000u) {
            case 0:
                dc.m_brush = m_whiteBrush;
                break;
            case 1:
                dc.m_brush = m_lightGrayBrush;
                break;
            case 2:
                dc.m_brush = m_grayBrush;
                break;
            case 3:
                dc.m_brush = m_darkGrayBrush;
                break;
            case 4:
                dc.m_brush = m_blackBrush;
                break;
            case 5:
                // The null brush is recorded as 0, the value that deleting a selected brush also
                // leaves; the null pen in case 8 is treated alike.
                dc.m_brush = 0;
                break;
            case 6:
                dc.m_pen = m_whitePen;
                break;
            case 7:
                dc.m_pen = m_blackPen;
                break;
            case 8:
                dc.m_pen = 0;
                break;
            case 0xA:
            case 0xB:
            case 0xC:
            case 0xD:
            case 0xE:
            case 0x10:
            case 0x11:
                // The seven stock fonts listed here share one default font, and the counter notes
                // each such selection.
                dc.m_font = m_defaultFont;
                ++m_stockFontsSelected;
                break;
            default:
                break;
        }
        return true;
    }
    const EMF_GdiObject* const entry = MetafileEntry(index);
    if (entry == nullptr) {
        return true;
    }
    switch (entry->m_kind) {
        case EMF_GdiObject::e_SolidBrush:
        case EMF_GdiObject::e_NullBrush:
        case EMF_GdiObject::e_PatternBrush:
            dc.m_brush = index;
            break;
        case EMF_GdiObject::e_Font:
            dc.m_font = index;
            break;
        case EMF_GdiObject::e_Pen:
        case EMF_GdiObject::e_NullPen:
            dc.m_pen = index;
            break;
        default:
            break;
    }
    return true;
}

// Empties the slot and, for solid and pattern brushes and fonts, first clears a selection in the
// current context that names it, so that drawing does not go on with an index whose object is
// gone.
bool EMF_ConvertBase::Process_EMR_DELETEOBJECT(const EmfRecord& record) {
    if (!record.Has(8, 4)) {
        return true;
    }
    const std::uint32_t index = record.U32(8);
    EMF_GdiObject* const entry = MetafileEntry(index);
    if (entry == nullptr) {
        return true;
    }
    EMF_DeviceContext& dc = *m_dc;
    switch (entry->m_kind) {
        case EMF_GdiObject::e_SolidBrush:
        case EMF_GdiObject::e_PatternBrush:
            if (dc.m_brush == index) {
                dc.m_brush = 0;
            }
            *entry = EMF_GdiObject::MakeEmpty();
            break;
        case EMF_GdiObject::e_Font:
            if (dc.m_font == index) {
                dc.m_font = 0;
            }
            *entry = EMF_GdiObject::MakeEmpty();
            break;
        case EMF_GdiObject::e_NullBrush:
        case EMF_GdiObject::e_NullPen:
            *entry = EMF_GdiObject::MakeEmpty();
            break;
        default:
            // A pen stays in its slot and in force while selected.
            break;
    }
    return true;
}

// Finds what to paint with for one purpose. False means there is nothing to take a colour from: no
// object selected, a null pen or brush, or an unknown purpose. The outputs are reset first, so
// entry and pattern are null then. Otherwise they may point into the table, and storing another
// object in that slot changes what they show.
bool EMF_ConvertBase::GetDrawColor(std::int32_t purpose, ColorComponents& colour,
                                   PatternColor*& pattern, EMF_GdiObject*& entry) {
    entry = nullptr;
    pattern = nullptr;
    colour = ColorComponents(1, 0, 1, 0);
    switch (purpose) {
        case e_PenColor: {
            EMF_GdiObject* const pen = SelectedEntry(m_dc->m_pen);
            if (pen == nullptr || pen->m_kind != EMF_GdiObject::e_Pen) {
                return false;
            }
            colour = pen->m_penColor;
            entry = pen;
            return true;
        }
        case e_BrushColor: {
            EMF_GdiObject* const brush = SelectedEntry(m_dc->m_brush);
            if (brush == nullptr || (brush->m_kind != EMF_GdiObject::e_SolidBrush &&
                                     brush->m_kind != EMF_GdiObject::e_PatternBrush)) {
                return false;
            }
            colour = brush->m_brushColor;
            entry = brush;
            // A pattern brush hands out its colour and its pattern together; for a solid one the
            // pattern stays null, which tells the two apart.
            if (brush->m_kind == EMF_GdiObject::e_PatternBrush) {
                pattern = &brush->m_pattern;
            }
            return true;
        }
        case e_TextColor:
            colour = m_dc->m_textColor;
            return true;
        case e_BackgroundColor:
            colour = m_dc->m_bkColor;
            return true;
        case e_NoColor:
            return true;
        default:
            return false;
    }
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
