// Stepping through the character codes of a text run as its character data measured them: one
// code per glyph position, each read big-endian from as many bytes as its measured code length.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

class CharCodeIterator {
public:
    // The position data of one glyph of the run.
    struct GlyphRecord {
        double x = 0;
        double y = 0;
    };

    // The end.
    CharCodeIterator() = default;
    // On the first code of the run: `records` holds `record_count` glyph positions,
    // `code_lengths` the byte count of each code (one per record; none: every code is one byte)
    // and `bytes` the run's `byte_count` bytes. An empty run, or one whose first code is cut
    // short, is at the end.
    CharCodeIterator(const GlyphRecord* records, std::int32_t record_count,
                     const std::int32_t* code_lengths, const std::uint8_t* bytes,
                     std::uint32_t byte_count);

    // Whether the iterator is past the last code.
    bool AtEnd() const { return m_remaining <= 0; }
    // The current code, its byte count and its glyph position.
    std::uint32_t GetCode() const { return m_code; }
    std::uint32_t GetCodeWidth() const { return m_width; }
    const GlyphRecord& GetPosition() const { return m_position; }

    // To the next code: past the current code's bytes and to the next glyph position; the end
    // after the last glyph position, or when the next code runs past the bytes.
    void Next();

    // Equal when both are at the end, or when their remaining counts and byte positions are.
    bool operator==(const CharCodeIterator& other) const;
    bool operator!=(const CharCodeIterator& other) const { return !(*this == other); }

private:
    // Reads the code at the current bytes, or ends the walk when they run out.
    void ReadCode();

    std::int32_t m_remaining = 0;
    const GlyphRecord* mp_records = nullptr;
    const std::int32_t* mp_code_lengths = nullptr;
    const std::uint8_t* mp_current = nullptr;
    std::uint32_t m_bytes_left = 0;
    std::uint32_t m_code = 0;
    GlyphRecord m_position;
    std::uint32_t m_width = 0;
};

}  // namespace PDF
}  // namespace qel
