/*
 * Answers three separate questions about text by range tests and sorted tables. The direction
 * tests decode UTF-16 from the front and stop at the first code point with a direction. The
 * character-set guess first reduces the text to a set of the Unicode blocks that occur in it, then
 * runs a fixed sequence of tests in which the first match decides; a second scan for particular
 * letters takes place just for the Latin-based sets. The mirror lookup is a binary search in a
 * table sorted by code point.
 */
#include "Common/CharClassification.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <iterator>

#include "Common/MirroredCodePointTable.h"
#include "Common/UnicodeConverters.h"

namespace qel {

namespace {

// Writing direction --------------------------------------------------------------------------

enum class Direction { e_none, e_right_to_left, e_left_to_right };

// Digits, spaces and punctuation of the basic Latin block fall in neither group, so they give
// e_none and the caller reads on: in "12 a" the letter decides.
Direction DirectionOf(std::uint32_t code_point) {
    const bool right_to_left = (code_point >= 0x0590 && code_point <= 0x06FF) ||
                               (code_point >= 0x0750 && code_point <= 0x077F) ||
                               (code_point >= 0xFB50 && code_point <= 0xFDFF) ||
                               (code_point >= 0xFE70 && code_point <= 0xFEFF);
    if (right_to_left) {
        return Direction::e_right_to_left;
    }
    const bool left_to_right = (code_point >= 'A' && code_point <= 'Z') ||
                               (code_point >= 'a' && code_point <= 'z') ||
                               (code_point >= 0xFB00 && code_point <= 0xFB06);
    return left_to_right ? Direction::e_left_to_right : Direction::e_none;
}

// The direction of the first code point that has one; e_none when the text has none or ends
// in a high surrogate before one is found.
Direction FirstStrongDirection(const UString& text) {
    const Unicode* units = text.GetBuffer();
    std::uint32_t left = text.GetLength();
    while (left > 0) {
        std::uint32_t code_point = 0;
        std::uint32_t used = 0;
        UnicodeConverters.DecodeUtf16Host(units, left, &code_point, &used);
        // Nothing was consumed, so neither units nor left would change and the loop would not end.
        if (used == 0) {
            break;
        }
        const Direction direction = DirectionOf(code_point);
        if (direction != Direction::e_none) {
            return direction;
        }
        units += used;
        left -= used;
    }
    return Direction::e_none;
}

// Character-set guess ------------------------------------------------------------------------

enum Block {
    // The values serve as bit numbers in BlockFlags, so e_block_count has to stay last to give the
    // bitset its size. A new block also needs a row in kBlocks, or its bit is never set.
    e_basic_latin,
    e_latin1_supplement,
    e_latin_extended_a,
    e_latin_extended_b,
    e_spacing_modifier_letters,
    e_combining_diacritical_marks,
    e_greek_and_coptic,
    e_cyrillic,
    e_hebrew,
    e_arabic,
    e_thai,
    e_general_punctuation,
    e_currency_symbols,
    e_letterlike_symbols,
    e_kangxi_radicals,
    e_cjk_symbols_and_punctuation,
    e_hiragana,
    e_katakana,
    e_bopomofo,
    e_hangul_compatibility_jamo,
    e_bopomofo_extended,
    e_katakana_phonetic_extensions,
    e_enclosed_cjk_letters_and_months,
    e_cjk_compatibility,
    e_cjk_unified_ideographs_extension_a,
    e_cjk_unified_ideographs,
    e_hangul_syllables,
    e_private_use_area,
    e_cjk_compatibility_ideographs,
    e_cjk_compatibility_forms,
    e_specials,
    e_block_count
};

// Both ends are inclusive. The ranges do not overlap, but there are gaps between them, for example
// from 0x0250 to 0x02AF.
struct BlockRange {
    Unicode first;
    Unicode last;
    Block block;
};

// Sorted by first unit.
constexpr BlockRange kBlocks[] = {
    {0x0000, 0x007F, e_basic_latin},
    {0x0080, 0x00FF, e_latin1_supplement},
    {0x0100, 0x017F, e_latin_extended_a},
    {0x0180, 0x024F, e_latin_extended_b},
    {0x02B0, 0x02FF, e_spacing_modifier_letters},
    {0x0300, 0x036F, e_combining_diacritical_marks},
    {0x0370, 0x03FF, e_greek_and_coptic},
    {0x0400, 0x04FF, e_cyrillic},
    {0x0590, 0x05FF, e_hebrew},
    {0x0600, 0x06FF, e_arabic},
    {0x0E00, 0x0E7F, e_thai},
    {0x2000, 0x206F, e_general_punctuation},
    {0x20A0, 0x20CF, e_currency_symbols},
    {0x2100, 0x214F, e_letterlike_symbols},
    {0x2F00, 0x2FDF, e_kangxi_radicals},
    {0x3000, 0x303F, e_cjk_symbols_and_punctuation},
    {0x3040, 0x309F, e_hiragana},
    {0x30A0, 0x30FF, e_katakana},
    {0x3100, 0x312F, e_bopomofo},
    {0x3130, 0x318F, e_hangul_compatibility_jamo},
    {0x31A0, 0x31BF, e_bopomofo_extended},
    {0x31F0, 0x31FF, e_katakana_phonetic_extensions},
    {0x3200, 0x32FF, e_enclosed_cjk_letters_and_months},
    {0x3300, 0x33FF, e_cjk_compatibility},
    {0x3400, 0x4DBF, e_cjk_unified_ideographs_extension_a},
    {0x4E00, 0x9FFF, e_cjk_unified_ideographs},
    {0xAC00, 0xD7AF, e_hangul_syllables},
    {0xE000, 0xF8FF, e_private_use_area},
    {0xF900, 0xFAFF, e_cjk_compatibility_ideographs},
    {0xFE30, 0xFE4F, e_cjk_compatibility_forms},
    {0xFFF0, 0xFFFF, e_specials},
};

// Letter sets, sorted.
constexpr Unicode kVietnamese[] = {0x01A0, 0x01A1, 0x01AF, 0x01B0, 0x0300,
                                   0x0301, 0x0303, 0x0309, 0x0323};
// U+015E and U+015F are also in kTurkish, and U+015A and U+015B also in kBaltic. GuessCharacterSet
// tests this set first, so a shared letter gives 238.
constexpr Unicode kCentralEuropean[] = {0x010E, 0x010F, 0x011A, 0x011B, 0x0139, 0x013A, 0x013D,
                                        0x013E, 0x0147, 0x0148, 0x0150, 0x0151, 0x0154, 0x0155,
                                        0x0158, 0x0159, 0x015A, 0x015B, 0x015E, 0x015F, 0x0162,
                                        0x0163, 0x0164, 0x0165, 0x016E, 0x016F, 0x0170, 0x0171};
constexpr Unicode kTurkish[] = {0x011E, 0x011F, 0x0130, 0x0131, 0x015E, 0x015F};
constexpr Unicode kBaltic[] = {0x0100, 0x0101, 0x0112, 0x0113, 0x0116, 0x0117, 0x0122,
                               0x0123, 0x012A, 0x012B, 0x012E, 0x012F, 0x0136, 0x0137,
                               0x013B, 0x013C, 0x0145, 0x0146, 0x014C, 0x014D, 0x0156,
                               0x0157, 0x015A, 0x015B, 0x016A, 0x016B, 0x0172, 0x0173};

using BlockFlags = std::bitset<e_block_count>;

// Works on single UTF-16 units, not on code points. Surrogates lie in none of the ranges and leave
// no trace in the result.
BlockFlags BlocksPresent(const Unicode* units, std::uint32_t count) {
    BlockFlags present;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Unicode unit = units[i];
        // The last block that starts at or before the unit.
        const BlockRange* after =
            std::upper_bound(std::begin(kBlocks), std::end(kBlocks), unit,
                             [](Unicode u, const BlockRange& range) { return u < range.first; });
        // The search yields the first range that starts after the unit, so the candidate is the
        // one before it. For 0x0250 that is 0x0180 to 0x024F, which ends too early, and no bit is
        // set.
        if (after != std::begin(kBlocks) && unit <= (after - 1)->last) {
            present.set((after - 1)->block);
        }
    }
    return present;
}

// The set must be sorted, because each unit is looked up by binary search. An empty text gives
// false.
template <std::size_t kSize>
bool HasUnitOf(const Unicode* units, std::uint32_t count, const Unicode (&set)[kSize]) {
    return std::any_of(units, units + count, [&set](Unicode unit) {
        return std::binary_search(std::begin(set), std::end(set), unit);
    });
}

bool AnyOf(const BlockFlags& present, std::initializer_list<Block> blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [&present](Block block) { return present.test(block); });
}

}  // namespace

bool UString::BeginsRightToLeft() const {
    return FirstStrongDirection(*this) == Direction::e_right_to_left;
}

bool UString::BeginsLeftToRight() const {
    return FirstStrongDirection(*this) == Direction::e_left_to_right;
}

// The order of the tests is the priority between scripts in mixed text: Hangul with kana gives
// 129, Hebrew with Cyrillic gives 177, Cyrillic with Latin gives 204. Moving a test changes the
// result for such mixtures.
std::int32_t GuessCharacterSet(const Unicode* units, std::int32_t count) {
    const std::uint32_t n = count > 0 ? static_cast<std::uint32_t>(count) : 0;
    const BlockFlags present = BlocksPresent(units, n);
    // One such unit outweighs everything else in the text, which is why this test precedes the
    // scripts.
    if (AnyOf(present, {e_specials, e_private_use_area})) {
        return 0;
    }
    if (AnyOf(present, {e_hangul_syllables, e_hangul_compatibility_jamo})) {
        return 129;
    }
    // Tested before the ideographs below, so that bopomofo mixed with ideographs gives 136 and not
    // 128.
    if (AnyOf(present, {e_bopomofo, e_bopomofo_extended})) {
        return 136;
    }
    // Ideographs without Hangul or bopomofo also end here, even when the text has no kana.
    if (AnyOf(present,
              {e_kangxi_radicals, e_cjk_symbols_and_punctuation, e_hiragana, e_katakana,
               e_katakana_phonetic_extensions, e_enclosed_cjk_letters_and_months,
               e_cjk_compatibility, e_cjk_unified_ideographs_extension_a, e_cjk_unified_ideographs,
               e_cjk_compatibility_ideographs, e_cjk_compatibility_forms})) {
        return 128;
    }
    if (present.test(e_hebrew)) {
        return 177;
    }
    if (present.test(e_cyrillic)) {
        return 204;
    }
    if (present.test(e_arabic)) {
        return 178;
    }
    if (present.test(e_greek_and_coptic)) {
        return 161;
    }
    if (present.test(e_thai)) {
        return 222;
    }
    // The letters of kVietnamese lie in just these two blocks, so the block test spares other
    // texts the second scan.
    if (AnyOf(present, {e_latin_extended_b, e_combining_diacritical_marks}) &&
        HasUnitOf(units, n, kVietnamese)) {
        return 163;
    }
    // All letters of the three sets lie in this block. When none of them occurs, control falls
    // through: U+0153 alone gives 1 below.
    if (present.test(e_latin_extended_a)) {
        if (HasUnitOf(units, n, kCentralEuropean)) {
            return 238;
        }
        if (HasUnitOf(units, n, kTurkish)) {
            return 162;
        }
        if (HasUnitOf(units, n, kBaltic)) {
            return 186;
        }
    }
    if (AnyOf(present,
              {e_basic_latin, e_latin1_supplement, e_latin_extended_a, e_spacing_modifier_letters,
               e_general_punctuation, e_currency_symbols, e_letterlike_symbols})) {
        return 1;
    }
    // Reached when no unit lies in a listed block, as with an empty text or one made of surrogate
    // pairs alone.
    return 0;
}

std::int32_t GuessCharacterSetUtf32(const wchar_t* values, std::int32_t count) {
    // The length is taken from the converted text, since a value above U+FFFF becomes two UTF-16
    // units and the result can be longer than count.
    const UString text(values, count > 0 ? count : 0);
    return GuessCharacterSet(text.GetBuffer(), static_cast<std::int32_t>(text.GetLength()));
}

std::uint32_t GetMirroredCodePoint(std::uint32_t code_point) {
    const MirroredCodePointEntry* found =
        std::lower_bound(std::begin(kMirroredCodePoints), std::end(kMirroredCodePoints), code_point,
                         [](const MirroredCodePointEntry& entry, std::uint32_t value) {
                             return entry.code_point < value;
                         });
    // lower_bound gives the first entry not below the code point, which may be the end or a larger
    // neighbour; both mean that there is no counterpart.
    if (found == std::end(kMirroredCodePoints) || found->code_point != code_point) {
        return 0;
    }
    return found->mirrored;
}

}  // namespace qel
