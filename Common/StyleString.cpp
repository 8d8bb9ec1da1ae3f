#include "Common/StyleString.h"

#include <algorithm>
#include <vector>

#include "Common/NumberText.h"

namespace qel {

namespace {

// Dropped from the start of declaration names and values.
constexpr char kDeclarationSpace[] = " \t\n\r";
// Dropped around the numbers of an "rgb" colour.
constexpr char kColorSpace[] = "\n \t";

bool IsUpperAscii(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z';
}

// The parts of a "font" value: the pieces between apostrophes, of which the last keeps only
// its last word (so a quoted family stays one part); without apostrophes, the words.
std::vector<StringRef> FontParts(StringRef value) {
    std::vector<StringRef> parts = value.Split('\'');
    if (parts.size() == 1) {
        return value.Split(' ');
    }
    parts.back() = parts.back().Split(' ').back();
    return parts;
}

// The "font" shorthand: a size in points, style and weight words, and the family, either one
// part or a run of words that each start with an upper-case letter.
void AddFontShorthand(StyleDeclarations& declarations, StringRef value) {
    bool size_found = false;
    StringRef family;
    for (StringRef part : FontParts(value)) {
        if (part.IsEmpty()) {
            continue;
        }
        if (!size_found && ParsePointSize(part) > 0) {
            declarations["font-size"] = part.ToString();
            size_found = true;
            continue;
        }
        const std::uint32_t comma = part.Find(',');
        if (comma != StringRef::npos && comma != 0) {
            part = StringRef(part.Data(), comma);
        }
        if (part.Contains("italic")) {
            declarations["font-style"] = "italic";
        } else if (part.Contains("bold")) {
            declarations["font-weight"] = "bold";
        } else if (part.Contains("normal")) {
            continue;
        } else if (family.IsEmpty() || !IsUpperAscii(family.Front())) {
            family = part;
        } else if (IsUpperAscii(part.Front())) {
            // The parts are views into one value: the family runs on over the words between.
            family = StringRef(family.Data(), part.End());
        }
    }
    if (!family.IsEmpty()) {
        declarations["font-family"] = family.ToString();
    }
}

// "#" and three pairs of hexadecimal digits; a space after "#" reads every space as "0". The
// components read before a pair that fails stay in the colour.
bool ParseHexColor(StringRef text, StyleColor& color, std::uint32_t (&bytes)[3]) {
    std::string zeroed;
    if (text.Substr(1, 1) == StringRef(" ")) {
        zeroed = text.ToString();
        std::replace(zeroed.begin(), zeroed.end(), ' ', '0');
        text = StringRef(zeroed);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (!text.Substr(static_cast<std::int32_t>(1 + 2 * i), 2).ParseHexValue(bytes[i])) {
            return false;
        }
        color.components.SetAt(i, bytes[i] / 255.0);
    }
    return true;
}

// "rgb" and three decimal numbers between the brackets, separated by commas.
bool ParseRgbColor(StringRef text, StyleColor& color, std::uint32_t (&bytes)[3]) {
    StringRefTokenizer pieces(
        text.ExtractBetween("(", ")", kColorSpace), ",", kColorSpace,
        StringRefTokenizer::kMergeSeparators | StringRefTokenizer::kSkipLeadingSeparators);
    std::uint32_t count = 0;
    for (bool more = pieces.HasToken(); more; more = pieces.Next()) {
        std::uint32_t value = 0;
        if (count == 3 || !pieces.GetToken().ParseUInt32(value)) {
            return false;
        }
        bytes[count] = std::min<std::uint32_t>(value, 255);
        color.components.SetAt(count, bytes[count] / 255.0);
        ++count;
    }
    return count == 3;
}

}  // namespace

StyleMap ParseStyleString(StringRef text) {
    StyleMap map;
    map.source = text.ToString();
    const StringRef source(map.source);
    if (source.IsEmpty()) {
        return map;
    }
    for (const StringRef segment : source.Split(';')) {
        if (segment.IsEmpty()) {
            continue;
        }
        std::pair<StringRef, StringRef> declaration = segment.SplitFirst(':');
        if (!segment.Contains(':')) {
            declaration.second = segment;
        }
        AddStyleDeclaration(map.declarations, declaration.first.TrimLeftAny(kDeclarationSpace),
                            declaration.second.TrimLeftAny(kDeclarationSpace));
    }
    return map;
}

void AddStyleDeclaration(StyleDeclarations& declarations, StringRef name, StringRef value) {
    if (name == StringRef("font")) {
        AddFontShorthand(declarations, value);
    } else if (name == StringRef("font-family") && value.Length() >= 2 && value.StartsWith('\'') &&
               value.EndsWith('\'')) {
        declarations["font-family"] = value.Substr(1, value.Length() - 2).ToString();
    } else if (!name.IsEmpty()) {
        declarations[name.ToString()] = value.ToString();
    }
}

StyleColor ParseCSSColor(StringRef text) {
    StyleColor color;
    std::uint32_t bytes[3] = {0, 0, 0};
    if (text.Length() == 7 && text.StartsWith('#')) {
        color.valid = ParseHexColor(text, color, bytes);
    } else if (text.StartsWith("rgb") && !text.StartsWith("rgba")) {
        color.valid = ParseRgbColor(text, color, bytes);
    }
    if (color.valid) {
        color.packed = 0xFF000000u + (bytes[0] << 16) + (bytes[1] << 8) + bytes[2];
    }
    return color;
}

StyleColor GetStyleColor(const StyleDeclarations& declarations) {
    const auto entry = declarations.find("color");
    return entry != declarations.end() ? ParseCSSColor(entry->second) : StyleColor();
}

double ParsePointSize(StringRef text) {
    if (text.Length() <= 1 || !text.EndsWith("pt")) {
        return -1;
    }
    double size = 0;
    ParseDoublePrefix(text.ToString().c_str(), size);
    return size;
}

}  // namespace qel
