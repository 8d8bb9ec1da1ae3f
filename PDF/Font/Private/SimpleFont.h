// The common base of the simple font kinds (Type 1, multiple master, TrueType, Type 3): one-byte
// char codes with their glyph names (base encoding, built-in encoding, Differences), the
// Unicode values derived from the names or read from ToUnicode, and one width per code.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "PDF/Font/FontImpl.h"

namespace qel {
namespace PDF {
namespace Fnt {

struct Base14Metrics;

class SimpleFont : public FontImpl {
public:
    // Which standard table the encoding started from.
    enum EncodingKind : std::int32_t {
        e_no_encoding = 0,
        e_standard = 1,
        // WinAnsiEncoding, or the built-in encoding of Symbol or ZapfDingbats.
        e_win_ansi = 2,
        e_mac_roman = 3,
        e_mac_expert = 4,
    };

    // The marker of a ligature name, split into its parts on demand.
    static constexpr std::uint16_t kLigatureMarker = 0xFF00;
    // The marker of a name whose code point lies above U+FFFF, written as a surrogate pair on
    // demand (a noncharacter, which no glyph name has).
    static constexpr std::uint16_t kSupplementaryMarker = 0xFFFE;

    explicit SimpleFont(SDF::Obj* font_dict);

    bool IsSimple() const override { return true; }
    bool IsHorizontalMode() const override { return true; }
    // The standard font the name names (Font::e_null for none).
    Font::StandardType1Font GetStandardType1FontType() override {
        return static_cast<Font::StandardType1Font>(m_base14_type);
    }
    // The width of the code in 1/1000 em (Type 3: glyph space), 0 above 255.
    double GetWidth(std::uint32_t char_code, std::uint32_t flag) override;
    // The largest width, at least 0.
    double GetMaxWidth() override;
    const char* const* GetEncoding() override { return m_encoding; }
    // Writes the code's Unicode text (with `flags`, from ToUnicode first); true for a real
    // mapping. An unmapped code gives U+E000 plus the code, a code above 255 U+FFFD, both false.
    bool MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                      std::int32_t capacity, std::int32_t& count, std::uint8_t flags) override;
    // The lowest code whose Unicode value is `unicode`.
    bool MapToCharcode(std::uint16_t unicode, std::uint32_t& char_code) override;
    // Whether every character of the text has a code (with `flags`, CR and LF count as space).
    bool CanMapToByteEncoding(const UString& text, std::uint8_t flags) override;
    // Puts the stream into the font dictionary as ToUnicode and reads it again.
    void SetToUnicode(SDF::Obj* stream) override;

    // The standard font the name names, Font::e_null for none.
    std::int32_t GetBase14Type() const { return m_base14_type; }
    EncodingKind GetEncodingKind() const { return m_encoding_kind; }

protected:
    // Starts the encoding from a named base encoding of /Encoding; false (and an empty table)
    // when there is none.
    bool ReadBaseEncoding();
    // Applies /Encoding's Differences and fills the codes still without a name from
    // StandardEncoding; false when there are none. Raises "Font has invalid encoding
    // differences." for an element that is neither a number nor a name.
    bool AddEncodingDifferences();
    // Fills the widths from /FirstChar, /LastChar and /Widths, else the standard metrics, else
    // the program. Raises "Font has invalid advance widths." and "Korvane is not initialized".
    void InitWidths();
    // Builds the Unicode table when it is not built.
    void EnsureUnicodeTable();

    void CopyEncoding(const char* const* table);
    // A copy of the name that lives as long as the font.
    const char* KeepGlyphName(const char* name);
    // Copies ascent, descent and box of a standard font's metrics record.
    void CopyStandardMetrics(const Base14Metrics& metrics);

    std::int32_t m_base14_type = Font::e_null;
    EncodingKind m_encoding_kind = e_no_encoding;
    const char* m_encoding[256] = {};
    // Names the font owns; only appended, so that m_encoding may point into them.
    std::deque<std::string> m_glyph_names;
    double m_widths[256] = {};
    std::uint16_t m_unicode[256] = {};
    std::atomic<bool> m_unicode_ready{false};
    std::mutex m_mutex;

private:
    void BuildUnicodeTable();
    // The value of a glyph name by the rules of the Unicode table (0 for none).
    std::uint16_t UnicodeOfName(std::int32_t code, const char* name, bool& remembered,
                                bool& small_decimal);
    void LoadToUnicode();
    // Writes the parts of a ligature name; false when a part has no value.
    bool MapLigatureToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                              std::int32_t& count);
    // Writes the surrogate pair of a name above U+FFFF; false when it does not fit.
    bool MapSupplementaryToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                                   std::int32_t& count);
    // Widths by glyph name from a standard font's metrics (white-space codes: "space").
    void SetStandardWidths(const Base14Metrics& metrics);
    void SetProgramWidths();
};

// The whole part of a number read from a file, toward zero and saturated at the 32-bit limits
// (NaN gives 0), so that any value converts without undefined behaviour.
std::int32_t SaturatedInt(double value);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
