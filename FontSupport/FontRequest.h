// FontRequest: the font that a caller asks for (family, weight, slant, generic traits, language,
// vendor, matching options and the code points it must cover), with its orderings, text forms
// and the stored byte form that fonts write into PDF files.
#pragma once

#include <cstdint>

#include "Common/BufferStream.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/LogFont.h"

namespace qel {
namespace FontSupport {

// Whether the font-provider chain keeps the extra slot it reserves: false.
bool ExtraProviderSlotEnabled();

class FontRequest {
public:
    // Bits of the style word.
    static constexpr std::uint16_t kWeightIndexMask = 0x000F;
    static constexpr std::uint16_t kItalic = 0x10;
    static constexpr std::uint16_t kSerif = 0x40;
    static constexpr std::uint16_t kMonospace = 0x80;
    // Bit of the extra style bits: the slant is oblique (with kItalic).
    static constexpr std::uint32_t kOblique = 0x1;
    // Bits of the options.
    static constexpr std::int32_t kFuzzyName = 0x01;
    static constexpr std::int32_t kRelaxedMatch = 0x02;
    static constexpr std::int32_t kFromLogFont = 0x20;
    static constexpr std::int32_t kSkipCatchAll = 0x40;
    static constexpr std::int32_t kPreferRegularWeight = 0x80;
    // The stored form's fixed part: the header fields and the name length.
    static constexpr std::uint32_t kHeaderBytes = 24;
    static constexpr std::uint32_t kFixedBytes = 28;

    // Every field at its default: weight index 0, no style, request-cache store on and use
    // off, no language or vendor, options kFuzzyName, empty name and coverage.
    FontRequest() = default;
    // The default request with ParseName(name) applied.
    explicit FontRequest(StringRef name);

    // Equal style words, family names, languages, extra style bits, vendor codes, coverages and
    // options; the cache switches and the reserved word do not count.
    bool Equals(const FontRequest& other) const;
    bool operator==(const FontRequest& other) const { return Equals(other); }
    bool operator!=(const FontRequest& other) const { return !Equals(other); }
    // Orders by family name, language, style word, extra style bits, vendor code, options and
    // coverage; what Equals ignores is ignored here too.
    bool operator<(const FontRequest& other) const;

    // Family name.
    StringRef GetFamilyName() const { return m_family.AsStringRef(); }
    // Replaces the name as it is (no parsing).
    void SetFamilyName(StringRef name);
    StringRef GetVendorCode() const { return StringRef(m_vendor); }

    // Name parsing (FontNameParsing.cpp).
    // Normalises a name with style words, a dashed or comma-separated style, camel-case words,
    // vendor capitals, a subset prefix or an MS- prefix into family, style and vendor.
    void ParseName(StringRef name);
    // Parses the name as family-style, whatever it holds.
    void ParsePostScriptName(StringRef name);
    // Applies the blank-separated style words of a style name to the current family.
    void ApplyStyleName(StringRef style);
    // The request of a metafile logical font: face name as it is, weight, italic, and the
    // language or the family "Symbol" of the character set.
    static FontRequest FromLogFont(const LogFont& logfont);
    // The weight index of a logical font's weight (rounded to a multiple of 50, halves to the
    // even multiple); 400 gives 3.
    static std::uint16_t WeightIndexFromLogFontWeight(std::int32_t weight);
    // Whether the name is empty, or has no blank and at most one "-".
    static bool LooksLikePostScriptName(StringRef name);
    // The name with one blank at each camel-case boundary and none at the ends of its parts.
    static SmallString<16> SplitCamelCaseName(StringRef name);

    // Style.
    std::uint16_t GetWeightIndex() const { return m_style & kWeightIndexMask; }
    // The weight of the index: {500, 100, 200, 300, 550, 600, 700, 800, 900, 1000}; 500 for an
    // index above 9.
    std::int32_t GetWeight() const { return WeightOfIndex(GetWeightIndex()); }
    static std::int32_t WeightOfIndex(std::uint16_t index);
    // Index at most 9 and weight above 699.
    bool IsBold() const;
    bool IsItalic() const { return (m_style & kItalic) != 0; }
    // Whether every bit of the mask is set in the style word (HasStyle(6): indices 6, 7, 14, 15).
    bool HasStyle(std::uint16_t mask) const { return (m_style & mask) == mask; }
    // ORs the word into the style word, clearing the weight index first when the word has one
    // or is 0.
    void MergeStyle(std::uint16_t word);
    void ClearStyleBits(std::uint16_t mask) { m_style &= static_cast<std::uint16_t>(~mask); }
    void ClearStyle() { m_style = 0; }
    std::uint16_t GetStyle() const { return m_style; }
    std::uint32_t GetExtraStyle() const { return m_extra_style; }
    void SetExtraStyle(std::uint32_t bits) { m_extra_style = bits; }

    // Language.
    void SetLanguage(std::int32_t language) { m_language = language; }
    std::int32_t GetLanguage() const { return m_language; }
    // "en", "ar", "zh-cn", "zh-tw", "ja", "ko", "th" for their numbers, else empty.
    StringRef GetLanguageCode() const;
    // The language number that the coverage's characters suggest (not stored).
    std::int32_t GuessLanguage() const;

    // Options.
    std::int32_t GetOptions() const { return m_options; }
    void SetFuzzyName() { m_options |= kFuzzyName; }
    void ClearFuzzyName() { m_options &= ~kFuzzyName; }
    bool IsFuzzyName() const { return (m_options & kFuzzyName) != 0; }
    void SetRelaxedMatch() { m_options |= kRelaxedMatch; }
    bool IsRelaxedMatch() const { return (m_options & kRelaxedMatch) != 0; }
    void SetFromLogFont(bool on) { SetOption(kFromLogFont, on); }
    void SetSkipCatchAll(bool on) { SetOption(kSkipCatchAll, on); }
    bool SkipsCatchAll() const { return (m_options & kSkipCatchAll) != 0; }
    void SetPreferRegularWeight(bool on) { SetOption(kPreferRegularWeight, on); }
    bool PrefersRegularWeight() const { return (m_options & kPreferRegularWeight) != 0; }

    // Request-cache switches of the face lookup.
    bool StoresInRequestCache() const { return m_store_in_cache != 0; }
    void SetStoreInRequestCache(bool on) { m_store_in_cache = on ? 1 : 0; }
    bool UsesRequestCache() const { return m_use_cache != 0; }
    void SetUseRequestCache(bool on) { m_use_cache = on ? 1 : 0; }

    // Coverage.
    CodePointSet& GetCoverage() { return m_coverage; }
    const CodePointSet& GetCoverage() const { return m_coverage; }
    // (first code point of the first range, last code point of the last range); (0, 0) when
    // empty.
    std::pair<std::uint32_t, std::uint32_t> GetCoverageBounds() const;
    void ClearCoverage() { m_coverage.Clear(); }
    // The union with the set, or a copy of its ranges while the coverage has no code points.
    void AddCoverage(const CodePointSet& set);
    void AddCoverageFromText(StringRef utf8) { m_coverage.AddText(utf8); }
    void AddCoverageFromText(const UString& text);
    void AddCodePoints(const std::uint32_t* code_points, std::uint32_t count) {
        m_coverage.AddCodePoints(code_points, count);
    }
    // Replaces every code point of the coverage by the character that a symbol font draws
    // there (UnmapSymbolCodePoint).
    void RemapCoverage();

    // Text forms.
    // " Oblique", " Italic" or empty.
    StringRef GetSlantWord() const;
    // " Regular" when the slant word is empty.
    StringRef GetRegularWord() const;
    // " Thin" ... " UltraBlack" of the index; empty for 0, above 9, and for 8 when the family
    // ends with " Black".
    StringRef GetWeightWord() const;
    // Family, weight word and slant word.
    SmallString<128> GetFullName() const;
    // The full name, language code, coverage text and "~fn~" for a fuzzy name; "empty request"
    // when that is empty.
    SmallString<128> ToString() const;
    // The family without blanks and "-BoldItalic", "-Bold" or "-Italic".
    UString GetPostScriptName() const;

    // Stored form: header fields, name length and bytes, ranges, all little-endian.
    void Serialize(iBufferStream& stream) const;
    // Fills the request from a stored form; false when it is shorter than the fixed part, its
    // name runs past it or a range reaches beyond U+10FFFF (the request may then be partly
    // overwritten). Ranges are kept as read.
    bool Deserialize(StringRef bytes);
    // The stored form as lower-case hexadecimal digits.
    SmallString<128> ToHexString() const;
    // Deserialize of the bytes of hexadecimal text (an odd last digit is ignored; every byte
    // value decodes as some digit).
    bool FromHexString(StringRef text);

private:
    void SetOption(std::int32_t bit, bool on) {
        m_options = on ? m_options | bit : m_options & ~bit;
    }

    // Name parsing steps (FontNameParsing.cpp).
    // Empties the family and the vendor code; drops a subset prefix from `name`; "MS-" gives
    // the vendor code "MS".
    void ResetName(StringRef& name);
    void ParseDashedName(StringRef name);
    void ParseStyleWords(StringRefTokenizer& tokens);
    // The word without a trailing run of capitals, which becomes the vendor code.
    StringRef StripVendorSuffix(StringRef word);
    StringRef StripVendorSuffixOfWord(StringRef word);
    void DeriveSerifFromName();
    void SetWeightIndex(std::uint16_t index) {
        m_style = static_cast<std::uint16_t>((m_style & ~kWeightIndexMask) | index);
    }

    std::uint32_t m_extra_style = 0;
    std::uint16_t m_style = 0;
    std::uint8_t m_store_in_cache = 1;
    std::uint8_t m_use_cache = 0;
    std::int32_t m_language = 0;
    // Zero-terminated, at most 3 letters.
    char m_vendor[4] = {0, 0, 0, 0};
    std::uint32_t m_reserved = 0;
    std::int32_t m_options = kFuzzyName;
    SmallString<16> m_family;
    CodePointSet m_coverage;
};

}  // namespace FontSupport
}  // namespace qel
