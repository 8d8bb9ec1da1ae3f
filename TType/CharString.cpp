#include "TType/CharString.h"

#include "Common/Exception.h"

namespace qel {
namespace TType {

namespace {

constexpr std::uint8_t kRMoveTo = 21;
constexpr std::uint8_t kRLineTo = 5;
constexpr std::uint8_t kRRCurveTo = 8;
constexpr std::uint8_t kEndChar = 14;

// The points a segment code takes and the operator written after them (0 for none).
struct Segment {
    std::size_t points;
    std::uint8_t op;
};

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

// Makes the writer the builder's current writer until the scope ends.
class CurrentWriter {
public:
    CurrentWriter(CFFBuilder& builder, Filters::FilterWriter& writer)
        : m_builder(builder), mp_previous(builder.mp_writer) {
        builder.mp_writer = &writer;
    }
    ~CurrentWriter() { m_builder.mp_writer = mp_previous; }
    CurrentWriter(const CurrentWriter&) = delete;
    CurrentWriter& operator=(const CurrentWriter&) = delete;

private:
    CFFBuilder& m_builder;
    Filters::FilterWriter* mp_previous;
};

// Widens the box by (x, y); a NaN changes nothing.
void Widen(double (&box)[4], double x, double y) {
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

}  // namespace

void WriteGlyphCharString(CFFBuilder& builder, double advance_width, const std::uint8_t* codes,
                          std::size_t code_count, const double* points, std::size_t point_count) {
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
    Filters::FilterWriter writer(&builder.m_charstrings);
    const CurrentWriter current(builder, writer);
    const double scale = builder.m_scale;
    builder.WriteNumber(advance_width * scale + 0.5);
    const double* point = points;
    double previous_x = 0;
    double previous_y = 0;
    for (std::size_t i = 0; i < code_count; ++i) {
        const Segment segment = SegmentOf(codes[i]);
        if (segment.points == 0) {
            continue;
        }
        for (std::size_t k = 0; k < segment.points; ++k, point += 2) {
            Widen(builder.m_font_bbox, point[0], -point[1]);
            const double x = scale * point[0];
            const double y = scale * point[1];
            builder.WriteNumber(x - previous_x);
            builder.WriteNumber(-(y - previous_y));
            previous_x = x;
            previous_y = y;
        }
        writer.WriteUChar(segment.op);
    }
    writer.WriteUChar(kEndChar);
    writer.Flush();
    builder.m_charstring_ends.push_back(static_cast<std::uint32_t>(builder.m_charstrings.Count()));
    ++builder.m_glyph_count;
}

}  // namespace TType
}  // namespace qel
