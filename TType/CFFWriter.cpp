/*
 * Collects glyph outlines as Type 2 charstrings and wraps them in a CID-keyed CFF font program.
 * AddGlyph goes through WriteCharString, which appends to one shared charstring buffer, records
 * where the glyph ends and widens the font box. WriteCIDFontProgram then writes the whole program
 * in repeated passes, because DICTs near the front hold offsets to data behind them and the size
 * of an offset depends on its value. The scale has to stay the same from the first glyph to the
 * finished program, since the box is kept unscaled until then. Writing the program empties the
 * collected glyphs and strings.
 */
#include "TType/CFFWriter.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace TType {

namespace {

// The box starts inverted at plus and minus this value, so the first point within that range sets
// all four sides.
constexpr double kBoxStart = 99999999;
// The first SID after the standard strings.
constexpr std::uint16_t kFirstSid = 391;
// Bounds the search for a stable layout. Pass 0 only measures and is not accepted, so a program
// needs at least two passes.
constexpr int kMaxPasses = 5;

constexpr std::uint8_t kRMoveTo = 21;
constexpr std::uint8_t kRLineTo = 5;
constexpr std::uint8_t kRRCurveTo = 8;
constexpr std::uint8_t kEndChar = 14;

// The points a segment code takes and the operator written after them (0 for none).
struct Segment {
    std::size_t points;
    std::uint8_t op;
};

// Both loops of WriteCharString use this table, so the numbers counted beforehand are exactly
// those consumed later. An unknown code takes no points and writes no operator.
Segment SegmentOf(std::uint8_t code) {
    switch (code) {
        case 1:
            return {1, kRMoveTo};
        case 2:
            return {1, kRLineTo};
        case 3:
            return {3, kRRCurveTo};
        default:
            return {0, 0};
    }
}

// Widens the box by (x, y); a NaN changes nothing.
void Widen(double (&box)[4], double x, double y) {
    // The tests are independent rather than else-if pairs because the first point has to replace
    // both the minimum and the maximum.
    if (x < box[0]) {
        box[0] = x;
    }
    if (y < box[1]) {
        box[1] = y;
    }
    if (x > box[2]) {
        box[2] = x;
    }
    if (y > box[3]) {
        box[3] = y;
    }
}

// The fixed Private DICT values, each array written as deltas from 0.
struct PrivateEntry {
    std::uint8_t op;
    std::vector<std::int32_t> values;
};

// Values are stored absolute and turned into deltas when written: -16, 0, 424, 438 goes out as
// -16, 16, 424, 14. A single value is its own delta.
const PrivateEntry kPrivate[] = {
    {6, {-16, 0, 424, 438, 656, 670, 676, 692, 738, 746}},
    {7, {-244, -244, 260, 266, 400, 400}},
    {8, {-16, 0, 416, 428, 646, 658, 676, 692, 732, 742}},
    {9, {-242, -242, 256, 263, 394, 394}},
    {10, {36}},
    {11, {136}},
};

// The program's bytes and the DICT operand forms.
class Output {
public:
    std::size_t Position() const { return m_bytes.size(); }
    void Byte(std::uint32_t value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
    void U16(std::uint32_t value) {
        Byte(value >> 8);
        Byte(value);
    }
    void U32(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            Byte(value >> shift);
        }
    }
    void Bytes(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }
    void Op(std::uint8_t op) { Byte(op); }
    void EscapedOp(std::uint8_t op) {
        Byte(12);
        Byte(op);
    }
    // Overwrites four bytes in place, high byte first. The slot must already have been reserved
    // with U32, so patching never moves later data or changes a measured offset.
    void Patch32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            m_bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
        }
    }

    // The length follows the value: one byte up to 107 in size, two up to 1131, three in the
    // 16-bit range, otherwise five. This is why an offset that grows can push the tables behind it
    // further back. DICTs have a 32-bit form, so no arithmetic operators are needed as in
    // charstrings.
    void DictInteger(std::int64_t v) {
        if (v >= -107 && v <= 107) {
            Byte(static_cast<std::uint32_t>(v + 139));
        } else if (v >= 108 && v <= 1131) {
            Byte(static_cast<std::uint32_t>(((v - 108) >> 8) + 247));
            Byte(static_cast<std::uint32_t>((v - 108) & 255));
        } else if (v >= -1131 && v <= -108) {
            Byte(static_cast<std::uint32_t>(((-v - 108) >> 8) + 251));
            Byte(static_cast<std::uint32_t>((-v - 108) & 255));
        } else if (v >= -32768 && v <= 32767) {
            Byte(28);
            U16(static_cast<std::uint32_t>(v) & 0xFFFF);
        } else {
            Byte(29);
            U32(static_cast<std::uint32_t>(v));
        }
    }

    void DictNumber(double value) {
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 2147483648.0) {
            DictInteger(static_cast<std::int64_t>(value));
            return;
        }
        // Real numbers are packed as two nibbles per byte after the prefix 30, with six
        // significant digits from %g. 0.001 gives the nibbles 0 A 0 0 1 F, hence the bytes 30,
        // 0x0A, 0x00, 0x1F.
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        std::vector<std::uint8_t> nibbles;
        for (const char* c = text; *c != 0; ++c) {
            if (*c >= '0' && *c <= '9') {
                nibbles.push_back(static_cast<std::uint8_t>(*c - '0'));
            } else if (*c == '.') {
                nibbles.push_back(0xA);
            } else if (*c == 'e' || *c == 'E') {
                // A negative exponent is one nibble that includes its sign, so the minus is
                // skipped here; otherwise it would be written again as a number sign. 1e-05
                // becomes 0x1C, 0x05, 0xFF.
                if (c[1] == '-') {
                    nibbles.push_back(0xC);
                    ++c;
                } else if (c[1] == 0) {
                    nibbles.push_back(0xD);
                } else {
                    nibbles.push_back(0xB);
                    if (c[1] == '+') {
                        ++c;
                    }
                }
            } else if (*c == '-') {
                nibbles.push_back(0xE);
            } else {
                nibbles.push_back(0xD);
            }
        }
        nibbles.push_back(0xF);
        // The end nibble is doubled when the count is odd, because the loop below reads nibbles in
        // pairs.
        if (nibbles.size() % 2 != 0) {
            nibbles.push_back(0xF);
        }
        Byte(30);
        for (std::size_t i = 0; i < nibbles.size(); i += 2) {
            Byte(static_cast<std::uint32_t>(nibbles[i] << 4 | nibbles[i + 1]));
        }
    }

    std::vector<std::uint8_t>& Data() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The byte count of a position's own DICT integer form.
std::size_t DictIntegerSize(std::int64_t v) {
    Output probe;
    probe.DictInteger(v);
    return probe.Position();
}

// The offsets a pass measures and the next pass writes.
struct Layout {
    std::uint32_t charset = 0;
    std::uint32_t fdselect = 0;
    std::uint32_t charstrings = 0;
    std::uint32_t fdarray = 0;
    std::uint32_t private_offset = 0;
    std::uint32_t private_size = 0;
    bool operator==(const Layout& o) const {
        return charset == o.charset && fdselect == o.fdselect && charstrings == o.charstrings &&
               fdarray == o.fdarray && private_offset == o.private_offset &&
               private_size == o.private_size;
    }
};

std::vector<std::uint8_t> ReadAll(Filters::MemoryFilter& filter) {
    // The reader holds a plain pointer to the iterator, so the iterator is declared first and
    // outlives it.
    std::unique_ptr<Filters::Filter> input = filter.CreateInputIterator();
    Filters::FilterReader reader(input.get());
    std::vector<std::uint8_t> bytes;
    for (int byte = reader.Get(); byte != -1; byte = reader.Get()) {
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

}  // namespace

// Builds one glyph in a local buffer and appends it only when complete, so an exception leaves the
// shared charstrings and their ends unchanged. Glyph numbers follow the order of calls. The
// outline should open with code 1, since the leading width operand is accepted by a move but not
// by a line or curve.
void WriteCharString(CFFWriter& writer, double advance_operand, const std::uint8_t* codes,
                     std::size_t code_count, const double* points, std::size_t point_count) {
    // point_count counts doubles, not pairs: codes 1, 2, 3 need 2 + 2 + 6 = 10. Checking before
    // anything is written keeps the box untouched on failure.
    std::size_t needed = 0;
    for (std::size_t i = 0; i < code_count; ++i) {
        needed += SegmentOf(codes[i]).points * 2;
    }
    if (needed > point_count) {
        throw Common::FormatException("needed <= point_count", 68, "TType/CharString",
                                      "WriteGlyphCharString",
                                      "The outline has fewer points than its codes take (%zu "
                                      "numbers for %zu)",
                                      point_count, needed);
    }
    Filters::MemoryFilter data(64, false);
    Filters::FilterWriter out(&data);
    CharStringWriter numbers;
    numbers.mp_output = &out;
    numbers.m_rounding_on = writer.m_rounding;
    numbers.m_rounding_scale = writer.m_rounding_divisor;
    const double scale = writer.m_scale;
    // The width is the first operand, before any path operator. The Private DICT sets no nominal
    // width, which then defaults to 0, so the full width is written rather than a difference.
    numbers.WriteNumber(advance_operand);
    const double* point = points;
    double previous_x = 0;
    double previous_y = 0;
    for (std::size_t i = 0; i < code_count; ++i) {
        const Segment segment = SegmentOf(codes[i]);
        if (segment.points == 0) {
            continue;
        }
        for (std::size_t k = 0; k < segment.points; ++k, point += 2) {
            // The box takes unscaled coordinates with y turned over; the scale is applied when the
            // Top DICT is written.
            Widen(writer.m_bbox, point[0], -point[1]);
            const double x = scale * point[0];
            const double y = scale * point[1];
            // Operands are relative to the previous point, starting at (0, 0) and carried across
            // segments. With scale 0.5, the points (100, -200) and (140, -260) give 50, 100 and
            // then 20, 30.
            numbers.WriteNumber(x - previous_x);
            numbers.WriteNumber(-(y - previous_y));
            previous_x = x;
            previous_y = y;
        }
        out.WriteUChar(segment.op);
    }
    out.WriteUChar(kEndChar);
    // Buffered bytes have to reach the memory filter before ReadAll reads it back.
    out.Flush();
    const std::vector<std::uint8_t> bytes = ReadAll(data);
    writer.m_charstrings.insert(writer.m_charstrings.end(), bytes.begin(), bytes.end());
    // The running total is the end of this glyph and the start of the next, which the CharStrings
    // INDEX later uses directly.
    writer.m_ends.push_back(static_cast<std::uint32_t>(writer.m_charstrings.size()));
}

CFFWriter::CFFWriter() {
    m_charstrings.reserve(16000);
    ResetBox();
}

void CFFWriter::ResetBox() {
    m_bbox[0] = kBoxStart;
    m_bbox[1] = kBoxStart;
    m_bbox[2] = -kBoxStart;
    m_bbox[3] = -kBoxStart;
}

// Clears what was collected but leaves the scale and rounding settings as they are.
void CFFWriter::Reset() {
    m_charstrings.clear();
    m_ends.clear();
    m_sids.clear();
    m_strings.clear();
    ResetBox();
}

// Returns the existing id for a repeated string. A new one gets the next id, which equals 391 plus
// its position in m_strings, so the String INDEX must be written in that same order.
std::uint16_t CFFWriter::StringId(const std::string& text) {
    const auto found = m_sids.find(text);
    if (found != m_sids.end()) {
        return found->second;
    }
    const std::uint16_t sid = static_cast<std::uint16_t>(kFirstSid + m_strings.size());
    m_sids.emplace(text, sid);
    m_strings.push_back(text);
    return sid;
}

void CFFWriter::AddGlyph(double advance, const std::uint8_t* codes, std::size_t code_count,
                         const double* points, std::size_t point_count) {
    // The width is rounded to a whole charstring unit: an advance of 1229 at scale 1000/2048 is
    // 600.1 and becomes 600.
    WriteCharString(*this, std::nearbyint(advance * m_scale), codes, code_count, points,
                    point_count);
}

// Returns no value if the layout has not settled within the allowed passes; the collected glyphs
// are discarded in that case too. The charset format leaves out glyph 0, which is CID 0, so cids
// needs one entry for each glyph from 1 on, in glyph order.
std::optional<std::vector<std::uint8_t>> CFFWriter::WriteCIDFontProgram(
    const std::string& font_name, const std::string& family,
    const std::vector<std::uint32_t>& cids) {
    // Strings are registered before the first pass because the String INDEX lies ahead of the
    // charset, and a later addition would shift everything behind it.
    const std::uint16_t name_sid = StringId(font_name);
    StringId(family);
    const std::uint16_t registry_sid = StringId("Vortiq");
    const std::uint16_t ordering_sid = StringId("Identity");
    const std::vector<std::uint8_t>& charstrings = m_charstrings;
    const std::uint32_t count = static_cast<std::uint32_t>(m_ends.size());

    Layout used;
    std::size_t previous_length = 0;
    std::optional<std::vector<std::uint8_t>> program;
    // Each pass writes the offsets measured by the one before. Pass 0 writes zeros in one byte
    // each; longer real offsets then enlarge the Top DICT and move the tables, until a pass
    // measures exactly what it wrote.
    for (int pass = 0; pass < kMaxPasses && !program; ++pass) {
        Output out;
        Layout measured;
        // Header and Name INDEX.
        out.Byte(1);
        out.Byte(0);
        out.Byte(4);
        out.Byte(4);
        out.U16(1);
        out.Byte(4);
        // INDEX offsets start at 1, so an entry of n bytes runs from 1 to n + 1: a four-letter
        // name gives 1 and 5.
        out.U32(1);
        out.U32(static_cast<std::uint32_t>(font_name.size() + 1));
        out.Bytes(font_name);
        // Top DICT INDEX with its end offset patched at the end.
        out.U16(1);
        out.Byte(4);
        out.U32(1);
        const std::size_t top_slot = out.Position();
        out.U32(0);
        const std::size_t top_start = out.Position();
        // Registry, ordering and supplement come first because CFF requires that operator to open
        // the Top DICT of a CID-keyed font.
        out.DictInteger(registry_sid);
        out.DictInteger(ordering_sid);
        out.DictInteger(0);
        out.EscapedOp(30);
        // The count is the last CID plus one, so the list must end with its largest: a last CID of
        // 41 gives 42.
        out.DictInteger(cids.empty() ? 0 : static_cast<std::int64_t>(cids.back()) + 1);
        out.EscapedOp(34);
        for (const double value : m_bbox) {
            out.DictNumber(value * m_scale);
        }
        out.Op(5);
        for (const double value : {0.001, 0.0, 0.0, 0.001, 0.0, 0.0}) {
            out.DictNumber(value);
        }
        out.EscapedOp(7);
        out.DictInteger(used.charset);
        out.Op(15);
        out.DictInteger(used.charstrings);
        out.Op(17);
        out.DictInteger(5);
        out.EscapedOp(31);
        out.DictInteger(used.fdselect);
        out.EscapedOp(37);
        out.DictInteger(used.fdarray);
        out.EscapedOp(36);
        const std::size_t top_length = out.Position() - top_start;
        // String INDEX and an empty Global Subr INDEX.
        out.U16(static_cast<std::uint32_t>(m_strings.size()));
        if (!m_strings.empty()) {
            out.Byte(4);
            std::uint32_t offset = 1;
            out.U32(offset);
            for (const std::string& text : m_strings) {
                offset += static_cast<std::uint32_t>(text.size());
                out.U32(offset);
            }
            for (const std::string& text : m_strings) {
                out.Bytes(text);
            }
        }
        out.U16(0);
        // charset, FDSelect, CharStrings.
        measured.charset = static_cast<std::uint32_t>(out.Position());
        out.Byte(0);
        for (const std::uint32_t cid : cids) {
            out.U16(cid & 0xFFFF);
        }
        measured.fdselect = static_cast<std::uint32_t>(out.Position());
        // One range starting at glyph 0 assigns every glyph to Font DICT 0; the final count is the
        // sentinel that closes the range.
        out.Byte(3);
        out.U16(1);
        out.U16(0);
        out.Byte(0);
        out.U16(count);
        measured.charstrings = static_cast<std::uint32_t>(out.Position());
        out.U16(count);
        // An INDEX with no entries is just its two-byte count, without offset size or offsets.
        if (count != 0) {
            out.Byte(4);
            out.U32(1);
            for (const std::uint32_t end : m_ends) {
                // Ends are counted from 0 and INDEX offsets from 1, hence the added one.
                out.U32(end + 1);
            }
            out.Data().insert(out.Data().end(), charstrings.begin(), charstrings.end());
        }
        // FDArray INDEX with one Font DICT.
        measured.fdarray = static_cast<std::uint32_t>(out.Position());
        out.U16(1);
        out.Byte(4);
        out.U32(1);
        const std::size_t font_slot = out.Position();
        out.U32(0);
        const std::size_t font_start = out.Position();
        // The identity matrix here leaves the 0.001 scaling to the Top DICT alone, so it is not
        // applied twice.
        for (const double value : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) {
            out.DictNumber(value);
        }
        out.EscapedOp(7);
        if (!font_name.empty()) {
            out.DictInteger(name_sid);
            out.EscapedOp(38);
        }
        out.DictInteger(used.private_size);
        std::uint32_t private_offset = used.private_offset;
        // Nothing is measured yet, so the offset is estimated as this position plus the operand's
        // own size and one operator byte. From 300 that is 300 + 2 + 1 = 303.
        if (pass == 0) {
            const std::size_t here = out.Position();
            private_offset = static_cast<std::uint32_t>(
                here + DictIntegerSize(static_cast<std::int64_t>(here)) + 1);
        }
        out.DictInteger(private_offset);
        out.Op(18);
        const std::size_t font_length = out.Position() - font_start;
        // Private DICT.
        measured.private_offset = static_cast<std::uint32_t>(out.Position());
        for (const PrivateEntry& entry : kPrivate) {
            std::int32_t previous = 0;
            for (const std::int32_t value : entry.values) {
                out.DictInteger(value - previous);
                previous = value;
            }
            out.Op(entry.op);
        }
        measured.private_size =
            static_cast<std::uint32_t>(out.Position()) - measured.private_offset;
        out.U16(0);

        // Stable when the length repeats and the offsets written are those measured.
        if (pass > 0 && out.Position() == previous_length && measured == used) {
            // Both lengths are known only after their DICTs are written. The slots are always four
            // bytes, so filling them leaves the accepted layout valid.
            out.Patch32(top_slot, static_cast<std::uint32_t>(top_length + 1));
            out.Patch32(font_slot, static_cast<std::uint32_t>(font_length + 1));
            program = std::move(out.Data());
        }
        previous_length = out.Position();
        used = measured;
    }
    // Runs on success and failure alike; the program holds its own copy of the charstrings, so
    // clearing them does not affect it.
    Reset();
    return program;
}

}  // namespace TType
}  // namespace qel
