/*
 * Serialises drawing calls into one growing byte vector in the order they are made, so equal call
 * sequences give equal bytes. The recording methods all pass through Item, and AddString then
 * appends its raw bytes. Nothing is merged or skipped: setting the same colour twice records two
 * items, and moves are stored as the given offsets without tracking a current point.
 */
#include "PDF/ContentBufferStandIn.h"

#include <cstring>

namespace qel {
namespace PDF {

namespace {

// These values are written into the buffer, so renumbering one changes the bytes of every drawing
// that uses it.
enum Operation : std::uint8_t {
    e_origin = 1,
    e_string = 2,
    e_move = 3,
    e_line = 4,
    e_cubic = 5,
    e_quad = 6,
    e_close = 7,
    e_fill_color = 8,
    e_stroke_color = 9,
    e_line_width = 10,
    e_line_cap = 11,
    e_line_join = 12,
    e_miter_limit = 13,
    e_fill_rule = 14,
    e_line_end_cap = 15,
};

// Negative values wrap modulo 2^32, so -2 is stored as the bytes FE FF FF FF.
std::uint32_t Word(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

}  // namespace

void BasicContentBuffer::Item(std::uint8_t operation, std::initializer_list<std::uint32_t> words) {
    m_bytes.push_back(operation);
    for (const std::uint32_t word : words) {
        // Shifting fixes the byte order whatever the machine's own: 0x01020304 is stored as 04 03
        // 02 01.
        for (std::uint32_t shift = 0; shift < 32; shift += 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
}

void BasicContentBuffer::OffsetOrigin(std::int32_t dx, std::int32_t dy) {
    Item(e_origin, {Word(dx), Word(dy)});
}

void BasicContentBuffer::AddString(const char* bytes, std::uint32_t length) {
    // The length goes first so that the end of the string can be told from the item that follows
    // it.
    Item(e_string, {length});
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

void BasicContentBuffer::MoveRelative(std::int32_t dx, std::int32_t dy) {
    Item(e_move, {Word(dx), Word(dy)});
}

void BasicContentBuffer::LineRelative(std::int32_t dx, std::int32_t dy) {
    Item(e_line, {Word(dx), Word(dy)});
}

void BasicContentBuffer::CurveRelative(const std::int32_t (&v)[6]) {
    Item(e_cubic, {Word(v[0]), Word(v[1]), Word(v[2]), Word(v[3]), Word(v[4]), Word(v[5])});
}

void BasicContentBuffer::QuadCurveRelative(const std::int32_t (&v)[4]) {
    Item(e_quad, {Word(v[0]), Word(v[1]), Word(v[2]), Word(v[3])});
}

void BasicContentBuffer::ClosePath() {
    Item(e_close, {});
}

void BasicContentBuffer::SetFillColor(std::uint32_t argb) {
    Item(e_fill_color, {argb});
}

void BasicContentBuffer::SetStrokeColor(std::uint32_t argb) {
    Item(e_stroke_color, {argb});
}

void BasicContentBuffer::SetLineWidth(std::int32_t width) {
    Item(e_line_width, {Word(width)});
}

void BasicContentBuffer::SetLineStartCap(std::int32_t cap) {
    Item(e_line_cap, {Word(cap)});
}

void BasicContentBuffer::SetLineEndCap(std::int32_t cap) {
    Item(e_line_end_cap, {Word(cap)});
}

void BasicContentBuffer::SetLineJoin(std::int32_t join) {
    Item(e_line_join, {Word(join)});
}

void BasicContentBuffer::SetMiterLimit(double limit) {
    std::uint64_t bits = 0;
    // Copies the bit pattern, so no precision is lost. The low word is written first: 10.0 gives
    // the words 0 and 0x40240000.
    std::memcpy(&bits, &limit, sizeof bits);
    Item(e_miter_limit, {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)});
}

void BasicContentBuffer::SetFillRule(std::int32_t rule) {
    Item(e_fill_rule, {Word(rule)});
}

}  // namespace PDF
}  // namespace qel
