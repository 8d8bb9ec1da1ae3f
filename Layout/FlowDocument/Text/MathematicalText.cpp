// Mathematical alphabets: the Latin, digit and Greek runs of the mathematical alphanumeric
// symbols block and the letterlike symbols that fill its holes.
#include "Layout/FlowDocument/Text/MathematicalText.h"

#include <cstdint>

#include "Common/UnicodeUtils.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

// Replaces characters one at a time with their counterparts in the mathematical alphabets. The
// text class selects the alphabet family, and the style's flag word or its bold setting selects
// the variant. Most mappings are plain arithmetic, a base code point plus the character's position
// in its alphabet; small tables and a switch cover the characters that break the sequence. What
// has no counterpart in the chosen style passes through unchanged.
constexpr std::uint32_t kBoldFlag = 0x1;
constexpr std::uint32_t kItalicFlag = 0x2;

// A letter of a Latin alphabet that lives outside the block.
struct LetterHole {
    std::uint32_t m_letter;
    std::uint32_t m_code_point;
};

// The hole's code point for the letter, or the alphabet's code point at `first` + `index`.
template <std::size_t N>
std::uint32_t FromAlphabet(std::uint32_t first, std::uint32_t index, std::uint32_t letter,
                           const LetterHole (&holes)[N]) {
    // For an italic "h" the index is 33, and 0x1D434 + 33 would be 0x1D455, an unassigned code
    // point; the table gives 0x210E. The comparison is case-sensitive, so "H" still becomes
    // 0x1D43B.
    for (const LetterHole& hole : holes) {
        if (hole.m_letter == letter) {
            return hole.m_code_point;
        }
    }
    return first + index;
}

// Only the alphabets of regular weight have holes. The bold ones are complete, which is why
// ConvertLatin uses plain addition for them.
constexpr LetterHole kItalicHoles[] = {{'h', 0x210E}};
constexpr LetterHole kDoubleStruckHoles[] = {{'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115},
                                             {'P', 0x2119}, {'Q', 0x211A}, {'R', 0x211D},
                                             {'Z', 0x2124}};
constexpr LetterHole kFrakturHoles[] = {
    {'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}};
constexpr LetterHole kScriptHoles[] = {{'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B},
                                       {'I', 0x2110}, {'L', 0x2112}, {'M', 0x2133}, {'R', 0x211B},
                                       {'e', 0x212F}, {'g', 0x210A}, {'o', 0x2134}};

// The index runs from 0 to 51, capitals first and small letters from 26, as each alphabet is laid
// out in the block.
std::uint32_t ConvertLatin(std::uint32_t c, std::uint32_t index, std::int32_t text_class,
                           bool flag_bold, bool flag_italic, bool bold) {
    switch (text_class) {
        case 3:
            if (flag_bold && flag_italic) {
                return 0x1D468 + index;
            }
            if (flag_bold) {
                return 0x1D400 + index;
            }
            if (flag_italic) {
                return FromAlphabet(0x1D434, index, c, kItalicHoles);
            }
            // Upright serif letters of regular weight are the ordinary ones, so there is nothing
            // to convert. The sans-serif class below differs: it has an upright alphabet of its
            // own and converts even with no flag set.
            return c;
        case 4:
            if (flag_bold && flag_italic) {
                return 0x1D63C + index;
            }
            if (flag_bold) {
                return 0x1D5D4 + index;
            }
            return (flag_italic ? 0x1D608 : 0x1D5A0) + index;
        case 5:
            return 0x1D670 + index;
        case 6:
            return FromAlphabet(0x1D538, index, c, kDoubleStruckHoles);
        case 7:
            return bold ? 0x1D56C + index : FromAlphabet(0x1D504, index, c, kFrakturHoles);
        case 8:
            return bold ? 0x1D4D0 + index : FromAlphabet(0x1D49C, index, c, kScriptHoles);
        default:
            return c;
    }
}

// Only class 3 looks at the bold setting; classes 4 to 6 each use a single set of digits. In class
// 6 "7" becomes 0x1D7D8 + 7 = 0x1D7DF. Other classes keep the digit.
std::uint32_t ConvertDigit(std::uint32_t c, std::int32_t text_class, bool bold) {
    const std::uint32_t d = c - '0';
    switch (text_class) {
        case 3:
            return bold ? 0x1D7CE + d : c;
        case 4:
            return 0x1D7E2 + d;
        case 5:
            return 0x1D7F6 + d;
        case 6:
            return 0x1D7D8 + d;
        default:
            return c;
    }
}

// The position of a Greek letter or related symbol in the mathematical Greek alphabets, or -1.
std::int32_t GreekPosition(std::uint32_t c) {
    if (c >= 0x0391 && c <= 0x03A9) {
        // U+03A2 is unassigned. Its slot, position 17, belongs to the capital theta symbol U+03F4
        // in the mathematical alphabets, so the switch below fills it.
        return c == 0x03A2 ? -1 : static_cast<std::int32_t>(c - 0x0391);
    }
    if (c >= 0x03B1 && c <= 0x03C9) {
        // Capitals take positions 0 to 24 and nabla 25, so small letters start at 26 and end at
        // 50. The partial differential and the variant symbols follow, up to 57.
        return static_cast<std::int32_t>(c - 0x03B1) + 26;
    }
    switch (c) {
        case 0x03F4:
            return 17;
        case 0x2207:
            return 25;
        case 0x2202:
            return 51;
        case 0x03F5:
            return 52;
        case 0x03D1:
            return 53;
        case 0x03F0:
            return 54;
        case 0x03D5:
            return 55;
        case 0x03F1:
            return 56;
        case 0x03D6:
            return 57;
        default:
            return -1;
    }
}

// Each Greek alphabet has 58 entries, which is the distance between neighbouring bases (0x1D6E2 -
// 0x1D6A8 = 58), so a position above 57 would run into the next one. Italic alpha has position 26
// and becomes 0x1D6FC. The class matters only with the bold flag, where class 4 selects the
// sans-serif alphabets.
std::uint32_t ConvertGreek(std::uint32_t c, std::uint32_t g, std::int32_t text_class,
                           bool flag_bold, bool flag_italic) {
    if (flag_italic && !flag_bold) {
        return 0x1D6E2 + g;
    }
    if (flag_italic) {
        return (text_class == 4 ? 0x1D790 : 0x1D71C) + g;
    }
    if (flag_bold) {
        return (text_class == 4 ? 0x1D756 : 0x1D6A8) + g;
    }
    return c;
}

}  // namespace

std::string ConvertToMathematicalText(StringRef text, const iTextStyle& style) {
    const std::int32_t text_class = style.GetTextClass();
    const std::uint32_t flags = style.GetFlags();
    // The serif and sans-serif alphabets and the Greek letters follow the flag word; fraktur,
    // script and the digits follow the bold setting; the other alphabets have no variants.
    const bool flag_bold = (flags & kBoldFlag) != 0;
    const bool flag_italic = (flags & kItalicFlag) != 0;
    const bool bold = style.GetBold();
    std::string result;
    // Only a starting size: a converted ASCII letter grows from one byte to four.
    result.reserve(text.Length());
    char buffer[8];
    for (std::uint32_t offset = 0; offset < text.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, offset);
        offset += decoded.m_length;
        std::uint32_t c = decoded.m_code_point;
        // A NUL ends the conversion, and the text after it is dropped.
        if (c == 0) {
            break;
        }
        if (c >= 'A' && c <= 'Z') {
            c = ConvertLatin(c, c - 'A', text_class, flag_bold, flag_italic, bold);
        } else if (c >= 'a' && c <= 'z') {
            c = ConvertLatin(c, c - 'a' + 26, text_class, flag_bold, flag_italic, bold);
        } else if (c >= '0' && c <= '9') {
            c = ConvertDigit(c, text_class, bold);
        } else if (c == '-') {
            // The hyphen becomes a minus sign whatever the class and style.
            c = 0x2212;
        } else if (c == 0x03DC || c == 0x03DD) {
            // Digamma has only bold forms, 0x1D7CA and 0x1D7CB, which lie outside the 58-entry
            // alphabets; GreekPosition would return -1 for it.
            c = bold ? c - 0x03DC + 0x1D7CA : c;
        } else if (c >= 0x0100) {
            const std::int32_t g = GreekPosition(c);
            // Other characters from U+0100 up get -1 and are written back as they were.
            if (g >= 0) {
                c = ConvertGreek(c, static_cast<std::uint32_t>(g), text_class, flag_bold,
                                 flag_italic);
            }
        }
        const StringRef bytes = Uni::CodePointToUtf8(c, buffer);
        result.append(bytes.Data(), bytes.Length());
    }
    return result;
}

}  // namespace Layout
}  // namespace qel
