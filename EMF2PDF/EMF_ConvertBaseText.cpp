// Logical fonts and text: the font records, the text records reduced to one text each, and the
// text drawn as text objects (one run, or one per glyph where the advances must be honoured)
// with the background box, simulated bold, strike-out and underline and the current position;
// inside a path bracket the text adds its glyph outlines to the path.
#include <cmath>
#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/SymbolCodePoints.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/CMap.h"
#include "SDF/Dict.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// The source name passed along with the warnings raised by the font records.
constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// The size of EMR_EXTCREATEFONTINDIRECTW holding a LOGFONT_PANOSE; a longer record holds an
// ENUMLOGFONTEXDV.
constexpr std::uint32_t kLogFontPanoseRecordSize = 332;
// Where the design vector's axis count lies in a record with an ENUMLOGFONTEXDV.
constexpr std::uint64_t kDesignVectorAxesOffset = 364;
// An EMRTEXT: reference point, character count, string offset, options, rectangle, Dx offset.
constexpr std::uint64_t kEmrTextSize = 40;
// CLIP_DFA_DISABLE: the text's rectangle joins the clip.
constexpr std::int32_t kClipDfaDisable = 64;

// The LOGFONTW at `offset` of the record, which holds it whole.
FontSupport::LogFont ReadLogFont(const EmfRecord& record, std::uint64_t offset) {
    // The fields take 28 bytes and the face name 32 units of 2 bytes, 92 in all. The caller checks
    // that range, so there is no test here.
    FontSupport::LogFont logfont{};
    logfont.height = record.I32(offset);
    logfont.width = record.I32(offset + 4);
    logfont.escapement = record.I32(offset + 8);
    logfont.orientation = record.I32(offset + 12);
    logfont.weight = record.I32(offset + 16);
    logfont.italic = record.U8(offset + 20);
    logfont.underline = record.U8(offset + 21);
    logfont.strike_out = record.U8(offset + 22);
    logfont.charset = record.U8(offset + 23);
    logfont.out_precision = record.U8(offset + 24);
    logfont.clip_precision = record.U8(offset + 25);
    logfont.quality = record.U8(offset + 26);
    logfont.pitch_and_family = record.U8(offset + 27);
    // All 32 units are copied as they stand, including whatever follows the name's terminator.
    for (std::uint64_t i = 0; i < 32; ++i) {
        logfont.face_name[i] = record.U16(offset + 28 + 2 * i);
    }
    return logfont;
}

// The text of `count` units at `offset`: bytes widened or UTF-16 units; false past the record.
bool ReadText(const EmfRecord& record, std::uint64_t offset, std::uint64_t count, bool wide,
              UString& text) {
    // The length is tested before the vector is sized, so a count larger than the record could
    // hold does not lead to a huge allocation.
    if (!record.Has(offset, count * (wide ? 2 : 1))) {
        return false;
    }
    std::vector<Unicode> units(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // A byte becomes the code unit of the same value, 0xE9 giving U+00E9, with no code page
        // involved. Text that needs one goes through DecodeCharsetText.
        units[i] = wide ? record.U16(offset + 2 * i) : record.U8(offset + i);
    }
    text = UString(units.data(), static_cast<std::int32_t>(units.size()));
    return true;
}

// `count` unsigned 32-bit advances at `offset`, zero-extended; false past the record.
bool ReadAdvances(const EmfRecord& record, std::uint64_t offset, std::uint64_t count,
                  std::vector<std::int64_t>& advances) {
    if (!record.Has(offset, count * 4)) {
        return false;
    }
    advances.resize(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // These are unsigned 32-bit values, unlike the signed 16-bit ones that DecodeCharsetText
        // reads. Both end up in the same 64-bit vector, so the code after them need not know which
        // it was.
        advances[i] = record.U32(offset + 4 * i);
    }
    return true;
}

// The predefined CMap of the text bytes of a character set; "Identity-H" for the others.
const char* CMapNameOfCharset(std::uint8_t charset) {
    // The four named CMaps lead from the character set's byte codes to UCS-2 values, so their
    // result can be used as text directly. For DecodeCharsetText, "Identity-H" is the sign that
    // there is no such table and that the bytes are to be taken one by one.
    switch (charset) {
        case FontSupport::e_shiftjis_charset:
            return "90ms-RKSJ-UCS2";
        case FontSupport::e_hangul_charset:
            return "KSCms-UHC-UCS2";
        case FontSupport::e_gb2312_charset:
            return "GBK-EUC-UCS2";
        case FontSupport::e_chinesebig5_charset:
            return "ETen-B5-UCS2";
        default:
            return "Identity-H";
    }
}

Matrix2D Translation(double x, double y) {
    return Matrix2D(1, 0, 0, 1, x, y);
}

// Whether the face that draws the font has a glyph for every code of the text: a symbol
// font's own face has them at its private-use codes, a substitute face mostly not.
bool FaceDrawsAll(const Font& font, const UString& text) {
    // Glyph index 0 is the missing glyph, so a single code without a glyph makes the answer false.
    // No active face also gives false, and an empty text with a face gives true.
    const std::shared_ptr<FT::FreeTypeFace> face = font.GetActiveFace();
    if (face == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        if (face->GetCharIndex(text.GetAt(i)) == 0) {
            return false;
        }
    }
    return true;
}

// The characters that the symbol codes of the text stand for, which the font's substitutes
// draw and readers extract; a code that stands for none is kept. `codes` gets one glyph code a
// symbol: its character, or, for a character beyond 16 bits, which no one code holds, the
// symbol's own code (the text then carries the characters for readers).
UString SymbolCharacters(const UString& text, std::vector<std::uint16_t>& codes) {
    UString characters;
    codes.clear();
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        const std::uint32_t code = text.GetAt(i);
        std::uint32_t character = FontSupport::UnmapSymbolCodePoint(code);
        // 0xF000 is the answer of UnmapSymbolCodePoint for a code that stands for no character.
        if (character == 0xF000) {
            character = code;
        }
        characters.AppendCodePoint(character);
        // A character above 0xFFFF takes two UTF-16 units in the text but one entry in `codes`, so
        // the two lengths then differ. OutputText relies on that difference to decide whether the
        // run needs an actual text.
        codes.push_back(static_cast<std::uint16_t>(character <= 0xFFFF ? character : code));
    }
    return characters;
}

}  // namespace

// The handle index is at 8 and the font description from 12. An index without a table entry is
// ignored. The new entry is completely filled by the font manager before it is stored, so the
// table does not hold a half-made font.
bool EMF_ConvertBase::Process_EMR_EXTCREATEFONTINDIRECTW(const EmfRecord& record) {
    if (!record.Has(12, sizeof(FontSupport::LogFont))) {
        return true;
    }
    // The size test comes first, since a record of the shorter form has no axis count at that
    // offset. A design vector just raises a warning, and the font is still created without it.
    if (record.Size() > kLogFontPanoseRecordSize && record.U32(kDesignVectorAxesOffset) != 0) {
        Common::ReportWarning(
            "elwWithDesignVector->elfDesignVector.dvNumAxes == 0", 3560, kFile,
            "Process_EMR_EXTCREATEFONTINDIRECTW",
            "EXTCREATEFONTINDIRECT has DesignVector data.  Unexplained in spec, unimplemented.");
    }
    const std::uint32_t index = record.U32(8);
    if (MetafileEntry(index) == nullptr) {
        return true;
    }
    const FontSupport::LogFont logfont = ReadLogFont(record, 12);
    EMF_GdiObject entry(EMF_GdiObject::e_Font);
    m_fontManager->LoadGdiLogfont(&logfont, &m_doc, entry);
    StoreEntry(index, entry);
    return true;
}

// Reads one text description, which starts at 36 and fills 40 bytes, up to 76. That is why 68
// bytes from 8 are required. The string and the advances lie at offsets given in the record and
// are checked when they are read.
bool EMF_ConvertBase::Process_EMR_EXTTEXTOUT(const EmfRecord& record) {
    if (!record.Has(8, 68)) {
        return true;
    }
    const bool wide = record.Type() == 84;
    const std::int32_t graphics_mode = record.I32(24);
    const double scale_x = record.F32(28);
    const double scale_y = record.F32(32);
    const Matrix2D::Point reference = record.Point32(36);
    const std::uint64_t count = record.U32(44);
    const std::uint64_t string_offset = record.U32(48);
    const std::uint32_t options = record.U32(52);
    const EmfRectL rcl{record.I32(56), record.I32(60), record.I32(64), record.I32(68)};
    const std::uint64_t dx_offset = record.U32(72);

    UString text;
    std::vector<std::int64_t> advances;
    // In a metafile translated from WMF, the wide record's string holds bytes in the font's
    // character set and its advances are 16-bit, so it needs a reader of its own.
    if (wide && m_options.m_translated_from_wmf) {
        if (!DecodeCharsetText(record, advances, text)) {
            return true;
        }
    } else {
        if (!ReadText(record, string_offset, count, wide, text)) {
            return true;
        }
        // With the kEtoPdy option each character has an x and a y advance, so 5 characters need 10
        // values. An offset of 0 means that there are no advances and the font's own widths apply.
        if (dx_offset != 0 && !m_options.m_translated_from_wmf &&
            !ReadAdvances(record, dx_offset, count * ((options & kEtoPdy) != 0 ? 2 : 1),
                          advances)) {
            return true;
        }
    }

    const EMF_ClipState* const clip = m_dc->m_clipState;
    if (CurrentFontEntry().m_clipPrecision == kClipDfaDisable && clip != nullptr &&
        clip->m_hasClip) {
        // The text's rectangle inside the clip, a little wider, joins the clip for this and
        // later records.
        RegionPolygon inside;
        ClipPolygons(e_ClipIntersection, RegionToPolygon({rcl}), clip->m_clipPolygon, inside);
        // An empty intersection leaves the clip as it is.
        if (!inside.IsEmpty()) {
            for (std::vector<Matrix2D::Point>& contour : inside.m_contours) {
                for (Matrix2D::Point& p : contour) {
                    p.x *= 1.05;
                }
            }
            SetClipRegion(std::move(inside), 2, 1);
        }
    }

    Rect rectangle;
    const bool has_rectangle = TransformRect(rcl, rectangle);
    // OutputText gets a null rectangle when the record carries none, and then uses the box of the
    // text for the background.
    return OutputText(reference, graphics_mode, options, has_rectangle ? &rectangle : nullptr,
                      advances, text, scale_x, scale_y);
}

// The number of texts is at 36 and the descriptions follow from 40, each 40 bytes long, so the
// third one starts at 120. All of them share the graphics mode in the header.
bool EMF_ConvertBase::Process_EMR_POLYTEXTOUT(const EmfRecord& record) {
    if (!record.Has(8, 32)) {
        return true;
    }
    const bool wide = record.Type() == 97;
    const std::int32_t graphics_mode = record.I32(24);
    const std::int32_t strings = record.I32(36);
    // The count is signed: a negative one ends the loop before it starts.
    for (std::int64_t i = 0; i < strings; ++i) {
        const std::uint64_t at = 40 + kEmrTextSize * static_cast<std::uint64_t>(i);
        // Leaves the loop instead of skipping, because every later description lies further on and
        // would be past the end as well.
        if (!record.Has(at, kEmrTextSize)) {
            break;
        }
        const Matrix2D::Point reference = record.Point32(at);
        const std::uint64_t count = record.U32(at + 8);
        const std::uint32_t options = record.U32(at + 16);
        const EmfRectL rcl{record.I32(at + 20), record.I32(at + 24), record.I32(at + 28),
                           record.I32(at + 32)};
        const std::uint64_t dx_offset = record.U32(at + 36);
        UString text;
        std::vector<std::int64_t> advances;
        // An item whose string or advances reach past the record is left out.
        if (!ReadText(record, record.U32(at + 12), count, wide, text) ||
            (dx_offset != 0 && !ReadAdvances(record, dx_offset, count, advances))) {
            continue;
        }
        Rect rectangle;
        const bool has_rectangle = TransformRect(rcl, rectangle);
        OutputText(reference, graphics_mode, options, has_rectangle ? &rectangle : nullptr,
                   advances, text, 0, 0);
    }
    return true;
}

// The options decide the layout. With bounds, the rectangle is at 36 to 51 and the string starts
// at 52; without them the string starts at 36. A second flag tells bytes from UTF-16 units. The
// record has no advances, so OutputText draws its text as one run.
bool EMF_ConvertBase::Process_EMR_SMALLTEXTOUT(const EmfRecord& record) {
    if (!record.Has(8, 28)) {
        return true;
    }
    const Matrix2D::Point reference = record.Point32(8);
    const std::uint64_t count = record.U32(16);
    const std::uint32_t options = record.U32(20);
    const std::int32_t graphics_mode = record.I32(24);
    const bool has_bounds = (options & kEtoNoRect) == 0;
    Rect rectangle;
    bool has_rectangle = false;
    if (has_bounds) {
        if (!record.Has(36, 16)) {
            return true;
        }
        has_rectangle = TransformRect(
            {record.I32(36), record.I32(40), record.I32(44), record.I32(48)}, rectangle);
    }
    UString text;
    if (!ReadText(record, has_bounds ? 52 : 36, count, (options & kEtoSmallChars) == 0, text)) {
        return true;
    }
    return OutputText(reference, graphics_mode, options, has_rectangle ? &rectangle : nullptr, {},
                      text, 0, 0);
}

// Here the count is a number of bytes, not of characters. The selected font's character set
// decides whether the bytes are read in pairs through a CMap or singly. On false, `text` and
// `advances` have not been touched.
bool EMF_ConvertBase::DecodeCharsetText(const EmfRecord& record,
                                        std::vector<std::int64_t>& advances, UString& text) {
    const std::uint64_t count = record.U32(44);
    const std::uint64_t string_offset = record.U32(48);
    const std::uint64_t dx_offset = record.U32(72);
    if (!record.Has(string_offset, count) ||
        (dx_offset != 0 && !record.Has(dx_offset, 2 * count))) {
        return false;
    }
    // The entry of the selected font; the charset 0 when none is selected.
    const EMF_GdiObject* const selected = SelectedEntry(m_dc->m_font);
    const std::uint8_t charset =
        selected != nullptr && selected->m_kind == EMF_GdiObject::e_Font ? selected->m_charset : 0;
    const std::string name = CMapNameOfCharset(charset);
    std::unique_ptr<Fnt::CMap> cmap;
    if (name != "Identity-H") {
        try {
            // A CMap that cannot be found is no error: the text falls back to the reading byte by
            // byte.
            cmap = Fnt::CMap::Create(StringRef(name));
        } catch (const Fnt::CMap::CMapNotFoundExc&) {
            cmap.reset();
        }
    }
    const std::uint64_t pairs = count / 2;
    if (cmap != nullptr && pairs >= 1 && cmap->GetName() != "Identity-H") {
        std::vector<Unicode> units;
        units.reserve(static_cast<std::size_t>(pairs));
        for (std::uint64_t i = 0; i < pairs; ++i) {
            // The first byte of a pair is the high one: 0x88 followed by 0x9F gives the code
            // 0x889F. An odd byte at the end has no partner and is dropped.
            const std::uint32_t code =
                (static_cast<std::uint32_t>(record.U8(string_offset + 2 * i)) << 8) |
                record.U8(string_offset + 2 * i + 1);
            units.push_back(static_cast<Unicode>(cmap->MapToCID(code)));
        }
        text = UString(units.data(), static_cast<std::int32_t>(units.size()));
    } else {
        std::vector<Unicode> units;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint8_t byte = record.U8(string_offset + i);
            // In the reading byte by byte a zero ends the text, so it may be shorter than the
            // count. The advances are still read for the full count; PrepareTextGlyphs makes no
            // more vectors than there are glyph codes.
            if (byte == 0) {
                break;
            }
            units.push_back(byte);
        }
        text = UString(units.data(), static_cast<std::int32_t>(units.size()));
    }
    advances.clear();
    if (dx_offset != 0) {
        for (std::uint64_t i = 0; i < count; ++i) {
            advances.push_back(record.I16(dx_offset + 2 * i));
        }
    }
    return true;
}

bool EMF_ConvertBase::TransformRect(const EmfRectL& r, Rect& out) {
    // The rectangle (0, 0)-(-1, -1) is the mark for no rectangle. `out` is then left unset, so
    // callers must look at the result before they use it.
    if (r.left == 0 && r.top == 0 && r.right == -1 && r.bottom == -1) {
        return false;
    }
    const Matrix2D::Point p1 = TransformPoint(r.left, r.bottom);
    const Matrix2D::Point p2 = TransformPoint(r.right, r.top);
    out = Rect(p1.x, p1.y, p2.x, p2.y);
    return true;
}

// Turns the text into glyph codes, the font's metrics into a box around the baseline and the
// advances into vectors. It can change `entry` and `text`, so it has to run before anything is
// measured or drawn with them. The result is the number of glyph codes, which can differ from the
// length of the text.
std::uint32_t EMF_ConvertBase::PrepareTextGlyphs(std::uint32_t options, EMF_GdiObject& entry,
                                                 const std::vector<std::int64_t>& advances,
                                                 Rect& box, UString& text,
                                                 std::vector<std::uint16_t>& codes,
                                                 std::vector<Matrix2D::Point>& vectors) {
    const bool glyph_index_mode = (options & kEtoGlyphIndex) != 0;
    // The same font entry serves both texts of characters and texts of glyph indices, and is made
    // anew when the kind changes. This comes before GetFont because it works on the entry whose
    // font index is looked up there.
    if (entry.m_glyphIndexMode != glyph_index_mode) {
        m_fontManager->RemakeForGlyphMode(m_doc, entry, glyph_index_mode);
    }
    const Font& font = m_fontManager->GetFont(entry.m_fontIndex);
    const std::uint32_t remap_base = FontSupport::GetSymbolFontRemapBase(font.GetFamilyName());
    bool symbol_characters = false;
    if (remap_base != 0) {
        UString remapped;
        for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
            // A symbol font keeps its glyphs in a block of 256 codes. With a base of 0xF000, both
            // 0x61 and 0xF061 become 0xF061, so texts that already use the block are not shifted
            // twice.
            remapped.AppendCodePoint(remap_base + (text.GetAt(i) & 0xFFu));
        }
        text.Swap(remapped);
        if (!FaceDrawsAll(font, text)) {
            text = SymbolCharacters(text, codes);
            symbol_characters = true;
        }
    }
    if (!symbol_characters) {
        codes.assign(text.GetBuffer(), text.GetBuffer() + text.GetLength());
    }

    // Font metrics count in thousandths of the font size: an ascent of 900 at size 12 reaches 10.8
    // above the baseline. The box goes 0.25 further down than the descent.
    const double s = entry.m_fontSize / 1000;
    box.Set(0, -(font.GetDescent() * s) - 0.25, 0, font.GetAscent() * s);
    const std::size_t step = (options & kEtoPdy) != 0 ? 2 : 1;
    std::size_t next = 0;
    // One vector per glyph code, until either the codes or the advances run out. With y advances
    // each glyph takes two values, so 6 values serve 3 glyphs.
    for (std::size_t i = 0; i < codes.size() && next + step <= advances.size(); ++i) {
        const double dx = static_cast<double>(advances[next]);
        const double dy = step == 2 ? static_cast<double>(advances[next + 1]) : 0;
        next += step;
        // The width of the box is the sum of the x advances: three advances of 10 give 30. Without
        // advances it stays 0.
        box.m_x2 += dx;
        // In the units of the text matrix, which scales its y by the y scale.
        vectors.push_back({dx * m_scaleX, dy * m_scaleX});
    }
    return static_cast<std::uint32_t>(codes.size());
}

// Works in the units of the font size, relative to the baseline's start; OutputText maps the
// results. The corners run top left, top right, bottom right, bottom left, an order that
// OutputText depends on when it picks one by its index.
EmfTextAlignment EMF_ConvertBase::ComputeTextAlignment(const Rect& box,
                                                       const EMF_GdiObject& entry) const {
    const std::int32_t align = m_dc->m_textAlign;
    const double width = box.m_x2 - box.m_x1;
    EmfTextAlignment a;
    a.offset.y = 0;
    if ((align & 8) != 0) {
        const Font& font = m_fontManager->GetFont(entry.m_fontIndex);
        a.offset.y = font.GetAscent() * entry.m_fontSize / 1000;
    }
    // Centred alignment is the value 6, which contains the bit 2 of right alignment, so bit 4 must
    // be tested first. A box 30 wide is shifted by -15 when centred and by -30 when aligned to the
    // right.
    a.offset.x = (align & 4) != 0 ? -width / 2 : (align & 2) != 0 ? -width : 0;
    a.corners[0] = {box.m_x1, box.m_y2};
    a.corners[1] = {box.m_x2, box.m_y2};
    a.corners[2] = {box.m_x2, box.m_y1};
    a.corners[3] = {box.m_x1, box.m_y1};
    const double q = entry.m_strikeOutOffset;
    const double u = entry.m_underlineOffset;
    a.strike_out[0] = {box.m_x1, q};
    a.strike_out[1] = {box.m_x2, q};
    a.underline[0] = {box.m_x1, u};
    a.underline[1] = {box.m_x2, u};
    return a;
}

// Gives the vector's lengths along the mapped axes, so scaling is kept while rotation and
// translation drop out; the text matrix adds those separately. For a matrix that doubles and turns
// by 90 degrees, (3, 0) maps to (0, 6), and projected on the mapped x axis (0, 2) it gives (6, 0).
// An axis that the matrix collapses to a point gives 0 instead of a division by zero.
Matrix2D::Point EMF_ConvertBase::MapVector(const Matrix2D::Point& vector, const Matrix2D* matrix) {
    if (matrix == nullptr) {
        return TransformExtent(vector.x, vector.y);
    }
    const Matrix2D::Point o = matrix->MultPoint({0, 0});
    const Matrix2D::Point x1 = matrix->MultPoint({1, 0});
    const Matrix2D::Point y1 = matrix->MultPoint({0, 1});
    const Matrix2D::Point v = matrix->MultPoint(vector);
    const double xx = x1.x - o.x;
    const double xy = x1.y - o.y;
    const double yx = y1.x - o.x;
    const double yy = y1.y - o.y;
    const double vx = v.x - o.x;
    const double vy = v.y - o.y;
    const double x_length = std::hypot(xx, xy);
    const double y_length = std::hypot(yx, yy);
    return {x_length != 0 ? (vx * xx + vy * xy) / x_length : 0,
            y_length != 0 ? (vx * yx + vy * yy) / y_length : 0};
}

// Tells whether the advances matter enough in graphics mode 1 to place each glyph alone. It needs
// exactly one advance per glyph code, so texts with y advances, which have two, give false.
bool EMF_ConvertBase::NeedsGlyphByGlyph(std::int32_t graphics_mode,
                                        const std::vector<std::int64_t>& advances,
                                        const std::vector<std::uint16_t>& codes,
                                        const std::vector<Matrix2D::Point>& vectors, double size,
                                        const char* family) const {
    if (graphics_mode != 1 || advances.empty() || advances.size() != codes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < codes.size() && i < vectors.size(); ++i) {
        // A space wider than the font size marks text spaced out by its advances. Both sides carry
        // the x scale: with m_scaleX 0.5 and size 12 the limit is 6, which is an advance of more
        // than 12 in logical units.
        if (codes[i] == 0x20 && vectors[i].x > m_scaleX * size) {
            return true;
        }
    }
    return !codes.empty() && codes[0] > 0xE000 && family != nullptr &&
           std::string(family) == "Symbol";
}

void EMF_ConvertBase::ExtendBBox(double x, double y) {
    if (!m_trackBBox) {
        return;
    }
    m_bbox.m_x1 = std::fmin(m_bbox.m_x1, x);
    m_bbox.m_y1 = std::fmin(m_bbox.m_y1, y);
    m_bbox.m_x2 = std::fmax(m_bbox.m_x2, x);
    m_bbox.m_y2 = std::fmax(m_bbox.m_y2, y);
}

// Also called for the begin and the end of a text object, not just for shapes. Inside a bracket
// nothing is written: the outline joins the own builder's path, and a text begin or end keeps the
// in-text flag right. Outside one, the fill takes the colour of `purpose` and the stroke that of
// e_NoPurpose.
void EMF_ConvertBase::FillAndWriteElement(ElementBuilder& builder, std::int32_t purpose) {
    Element& element = builder.GetImpl();
    if (m_element_pending) {
        AppendElementOutline(m_builder, element);
        return;
    }
    element.SetClipFlag(false);
    ColorComponents colour(0, 0, 0, 0);
    PatternColor* pattern = nullptr;
    EMF_GdiObject* entry = nullptr;
    const bool fill = GetDrawColor(purpose, colour, pattern, entry);
    FillWithColor(builder, fill, colour, pattern, entry);
    const bool stroke = GetDrawColor(e_NoPurpose, colour, pattern, entry);
    StrokeWithColor(builder, stroke, colour, entry);
    m_writer.WriteElement(element);
}

// The builder must have a text object begun. On return its current element is the text end, which
// has not been written yet; the caller does that with FillAndWriteElement, or the text object
// would stay open on the page.
void EMF_ConvertBase::EmitTextRun(ElementBuilder& builder, const std::uint16_t* codes,
                                  std::int32_t count, const Matrix2D& text_matrix, double size,
                                  bool simulated_bold) {
    Element* const run = builder.CreateTextRun(codes, count);
    run->SetTextMatrix(text_matrix);
    GState& state = *run->GetGState();
    // Bold is simulated by stroking the glyph outlines in the text colour as well as filling them.
    // The line is 1/35 of the size, so text of size 14 gets a line of 0.4.
    if (simulated_bold) {
        state.SetLineWidth(size / 35);
        state.SetTextRenderMode(GState::e_fill_stroke_text);
    } else {
        state.SetTextRenderMode(GState::e_fill_text);
    }
    PaintOrAppendShape(m_element_pending, builder, simulated_bold ? e_TextColor : e_NoPurpose,
                       e_TextColor);
    builder.CreateTextEnd();
}

// The common end of all the text records. It prepares the glyphs, builds the text matrix, then
// draws the background, the text and the lines in that order, so that the background lies behind
// the text and the lines lie on top.
bool EMF_ConvertBase::OutputText(const Matrix2D::Point& reference_point, std::int32_t graphics_mode,
                                 std::uint32_t options, const Rect* rectangle,
                                 const std::vector<std::int64_t>& advances, UString text,
                                 double scale_x, double scale_y) {
    Matrix2D::Point reference = reference_point;
    // The record's own point is replaced by the current position. That one is stored mapped, so it
    // is taken back to logical units here, because the mapping is applied to the reference below.
    if (m_dc->m_updateCP) {
        reference = m_dc->m_logicalToForm.Inverse().MultPoint(m_dc->m_currentPos);
    }
    EMF_GdiObject& entry = CurrentFontEntry();
    std::vector<std::uint16_t> codes;
    std::vector<Matrix2D::Point> vectors;
    Rect box;
    const std::uint32_t n = PrepareTextGlyphs(options, entry, advances, box, text, codes, vectors);
    const EmfTextAlignment alignment = ComputeTextAlignment(box, entry);
    const Matrix2D& no_flip = m_dc->m_logicalToFormNoFlip;
    const Matrix2D::Point offset = MapVector(alignment.offset, &no_flip);

    // The text matrix, each factor applied after the one before it.
    const Matrix2D::Point origin = TransformPoint(reference.x, reference.y);
    const double escapement = reference.y < 0 ? -entry.m_escapement : entry.m_escapement;
    Matrix2D x_matrix = Translation(offset.x, -offset.y);
    // Just the skew and the rotation of the world transform enter here. The position comes from
    // the mapped reference point, so the translation is not applied again.
    if ((graphics_mode == 2 || m_worldTransformSet) && !m_dc->m_worldTransform.IsIdentity()) {
        Matrix2D scale;
        Matrix2D skew;
        Matrix2D rotation;
        Matrix2D translation;
        m_dc->m_worldTransform.Decompose(scale, skew, rotation, translation);
        x_matrix = Matrix2D::Product(skew, x_matrix);
        x_matrix = Matrix2D::Product(rotation.Inverse(), x_matrix);
    }
    x_matrix = Matrix2D::Product(Matrix2D::RotationMatrixDegrees(escapement), x_matrix);
    // The text's sizes above are mapped by the x scale on both axes; the glyphs' heights take
    // the y scale, so that they keep the font's mapped size on both axes whatever the
    // picture's proportions.
    x_matrix = Matrix2D::Product(Matrix2D(1, 0, 0, m_scaleY / m_scaleX, 0, 0), x_matrix);
    x_matrix = Matrix2D::Product(Translation(origin.x, origin.y), x_matrix);

    Matrix2D::Point corners[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner goes through the same matrix as the glyphs, so the background box turns with
        // the text.
        corners[i] = x_matrix.MultPoint(MapVector(alignment.corners[i], &no_flip));
        ExtendBBox(corners[i].x, corners[i].y);
    }
    Matrix2D::Point strike_out[2];
    Matrix2D::Point underline[2];
    double strike_out_width = 0;
    double underline_width = 0;
    if (entry.m_strikeOut) {
        for (int i = 0; i < 2; ++i) {
            strike_out[i] = x_matrix.MultPoint(MapVector(alignment.strike_out[i], &no_flip));
        }
        strike_out_width = TransformExtent(0, entry.m_strikeOutThickness).y;
    }
    if (entry.m_underline) {
        for (int i = 0; i < 2; ++i) {
            underline[i] = x_matrix.MultPoint(MapVector(alignment.underline[i], &no_flip));
            ExtendBBox(underline[i].x, underline[i].y);
        }
        underline_width = TransformExtent(0, entry.m_underlineThickness).y;
    }

    // Inside a path bracket the elements go into the own builder's path through a builder of
    // their own.
    std::unique_ptr<ElementBuilder> separate;
    if (m_element_pending) {
        separate = std::make_unique<ElementBuilder>();
    }
    ElementBuilder& builder = separate != nullptr ? *separate : m_builder;

    if (m_dc->m_bkMode == 2 || (options & kEtoOpaque) != 0) {
        // The rectangle is already mapped by TransformRect, so it is used as it stands and does
        // not follow the text's rotation, while the box of the text does.
        if (rectangle != nullptr) {
            AddQuadrilateral(builder, {rectangle->m_x1, rectangle->m_y2},
                             {rectangle->m_x2, rectangle->m_y2}, {rectangle->m_x2, rectangle->m_y1},
                             {rectangle->m_x1, rectangle->m_y1});
        } else {
            AddQuadrilateral(builder, corners[0], corners[1], corners[2], corners[3]);
        }
        FillAndWriteElement(builder, e_BackgroundColor);
    }

    // Characters that no glyph code holds alone reach readers as the run's actual text.
    const bool actual_text = text.GetLength() != n && !m_element_pending;
    if (actual_text) {
        std::unique_ptr<SDF::Obj> properties(new SDF::Dict());
        properties->PutText("ActualText", text);
        m_writer.WriteElement(*builder.CreateMarkedContentBeginOwned("Span", properties));
    }
    const double size = MapVector({1, entry.m_fontSize}, &no_flip).y;
    const Font font = m_fontManager->GetFont(entry.m_fontIndex);
    const std::size_t m = vectors.size();
    // Every glyph has its vector and the advances are to be kept to, so each glyph is placed by
    // its own vector. When this is false, NeedsGlyphByGlyph can still ask for separate glyphs.
    const bool exact = m == n && (m_options.m_translated_from_wmf || graphics_mode != 1);
    const bool scaled = !exact && NeedsGlyphByGlyph(graphics_mode, advances, codes, vectors,
                                                    entry.m_fontSize, font.GetFamilyName());
    if (!exact && !scaled) {
        // One run for the whole text: the begin element, the run and the end element are each
        // handed on in turn, since the builder holds one element at a time.
        builder.CreateTextBeginWithFont(font, size);
        FillAndWriteElement(builder, e_TextColor);
        EmitTextRun(builder, codes.data(), static_cast<std::int32_t>(n), x_matrix, size,
                    entry.m_simulatedBold);
        FillAndWriteElement(builder, e_TextColor);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            // Each glyph gets a text object of its own with the matrix moved on so far. The move
            // is applied ahead of the matrix, in text space, so it follows the text's direction:
            // vectors 5, 6 and 7 put the glyphs at 0, 5 and 11 along the baseline.
            builder.CreateTextBegin();
            builder.GetImpl().SetTextFont(font, size);
            FillAndWriteElement(builder, e_TextColor);
            EmitTextRun(builder, &codes[i], 1, x_matrix, size, entry.m_simulatedBold);
            FillAndWriteElement(builder, e_TextColor);
            if (i < m) {
                const Matrix2D::Point& d = vectors[i];
                if (exact) {
                    x_matrix.PreTranslate(d.x, d.y);
                } else {
                    x_matrix.PreTranslate(0.235 * d.x * scale_x, 0.235 * d.y * scale_y);
                }
            }
        }
    }

    // Closes the marked content begun above; it has to depend on the same condition, or begin and
    // end would no longer pair up.
    if (actual_text) {
        m_writer.WriteElement(*builder.CreateMarkedContentEnd());
    }

    // The lines, after the text, are stroked and written also inside a bracket.
    const auto draw_line = [&](const Matrix2D::Point& from, const Matrix2D::Point& to,
                               double width) {
        // Inside a bracket `builder` is the separate one, so the reset succeeds although the own
        // builder still has its path pending, and that path is not disturbed.
        if (ResetBuilder(builder) != 1) {
            return;
        }
        ElementBuilderImpl& element = builder.GetImpl();
        element.PathMoveTo(from.x, from.y);
        element.PathLineTo(to.x, to.y);
        FinishPathElement(builder);
        element.SetStrokeFlag(true);
        element.SetFillFlag(false);
        element.SetClipFlag(false);
        // The line's whole style is set here, with a flat cap and an empty dash pattern, so that
        // neither the pen nor the text state of the elements before it shows in the line.
        GState& state = *element.GetGState();
        state.SetBlendMode(m_dc->m_blendMode);
        state.SetLineWidth(width);
        state.SetLineCap(0);
        state.SetDash(std::vector<double>(), 0);
        state.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
        state.SetStrokeColor(m_dc->m_textColor);
        m_writer.WriteElement(element);
    };
    if (entry.m_strikeOut) {
        draw_line(strike_out[0], strike_out[1], strike_out_width);
    }
    if (entry.m_underline) {
        draw_line(underline[0], underline[1], underline_width);
    }

    // The position is stored mapped, as the other records keep it, and the next text record that
    // uses it undoes the mapping at its start.
    if (m_dc->m_updateCP) {
        m_dc->m_currentPos = corners[1];
    }
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
