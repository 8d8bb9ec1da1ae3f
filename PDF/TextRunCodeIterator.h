// Stepping through the character codes of a text run: one code per glyph record, each code read
// big-endian from as many bytes as the font's code-width table gives its first byte.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

class TextRunCodeIterator {
public:
    // The position data of one glyph of the run.
    struct GlyphRecord {
        double x = 0;
        double y = 0;
    };

    // The end.
    TextRunCodeIterator() = default;
    // On the first code of the run: `records` holds `record_count` glyph records, `code_widths`
    // 256 widths by first byte (none: every code is one byte) and `bytes` the run's
    // `byte_count` bytes. An empty run, or one whose first code is cut short, is at the end.
    TextRunCodeIterator(const GlyphRecord* records, std::int32_t record_count,
                        const std::uint8_t* code_widths, const std::uint8_t* bytes,
                        std::uint32_t byte_count);

    // Whether the iterator is past the last code.
    bool AtEnd() const { return m_remaining <= 0; }
    // The current code, its width in bytes and its glyph record.
    std::uint32_t GetCode() const { return m_code; }
    std::uint32_t GetCodeWidth() const { return m_width; }
    const GlyphRecord& GetPosition() const { return m_position; }

    // To the next code; the end after the last glyph record, or when the bytes run out.
    TextRunCodeIterator& operator++();

    // Equal when both are at the end, or when their remaining counts and byte positions are.
    bool operator==(const TextRunCodeIterator& other) const;
    bool operator!=(const TextRunCodeIterator& other) const { return !(*this == other); }

private:
    // Reads the code at the current bytes, or ends the walk when they run out.
    void ReadCode();

    std::int32_t m_remaining = 0;
    const GlyphRecord* mp_records = nullptr;
    const std::uint8_t* mp_code_widths = nullptr;
    const std::uint8_t* mp_current = nullptr;
    std::uint32_t m_bytes_left = 0;
    std::uint32_t m_code = 0;
    GlyphRecord m_position;
    std::uint32_t m_width = 0;
};

}  // namespace PDF
}  // namespace qel
