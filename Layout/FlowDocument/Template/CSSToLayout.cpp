/*
 * ApplyCSS splits a declaration list at its semicolons and hands each value to a small parser for
 * lengths, colours, decorations or list styles, whose result goes straight to the style or level.
 * The parsers work on string views and consume text by shortening the view from the front. A
 * malformed length or colour ends in Raise, which does not return, so declarations before the bad
 * one stay applied. Unknown property names are passed over, while unknown keywords get a default.
 */
#include "Layout/FlowDocument/Template/CSSToLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "Common/AsciiDigits.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Template/Private/MarkupTables.h"
#include "Layout/FlowDocument/Template/Private/TemplateError.h"

namespace qel {
namespace Template {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/Template/CSSToLayout";
constexpr std::string_view kWhite = " \t\n\r\f";

bool IsWhite(char c) {
    return kWhite.find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kWhite);
    // Blank text has to leave here: substr throws when its start is npos.
    if (begin == std::string_view::npos) {
        return std::string_view();
    }
    const std::size_t end = text.find_last_not_of(kWhite);
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string_view View(StringRef text) {
    return std::string_view(text.Data(), text.Length());
}

// Takes a finite decimal number (sign, digits with an optional fraction, an optional exponent)
// off the front of `text`. Words such as "inf" and "nan" and hexadecimal forms are refused.
bool ConsumeDecimal(std::string_view& text, double& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign is handled apart because from_chars refuses a leading "+"; the number it reads
    // starts here.
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." pass while "." and "-" are
    // refused.
    if (digits == 0) {
        return false;
    }
    // The exponent is taken only when a digit follows it. In "2em" the "e" therefore stays in
    // `text` as the start of the unit, while "2e3pt" gives 2000 and leaves "pt".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                ++j;
            }
            i = j;
        }
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + i, value);
    // A number out of a double's range is refused. `out` and `text` change only below this test,
    // so a refusal leaves both as they were.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return false;
    }
    out = negative ? -value : value;
    text.remove_prefix(i);
    return true;
}

// An unsigned decimal argument: leading blanks and zeros allowed, at most 10 significant
// digits, at most 4294967295.
bool ReadUnsigned(std::string_view text, std::uint32_t& out) {
    text = Trim(text);
    if (text.empty()) {
        return false;
    }
    std::size_t i = 0;
    // Stops short of the last character, so "000" keeps one zero and reads as 0.
    while (i + 1 < text.size() && text[i] == '0') {
        ++i;
    }
    text.remove_prefix(i);
    // Ten digits make 9999999999 at most, which the 64-bit sum holds; the test after the loop then
    // narrows it to 32 bits.
    if (text.size() > 10) {
        return false;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// The result has room for eight digits, a limit left to the caller; ReadCSSColor passes three or
// six.
bool ReadHex(std::string_view text, std::uint32_t& out) {
    if (text.empty()) {
        return false;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

// Points per absolute unit, at 72 points to the inch: "16px" is 16 * 0.75 = 12 points. "em" and
// "rem" are not in the table because they depend on a style's font size.
struct Unit {
    const char* m_name;
    double m_points;
};
constexpr Unit kUnits[] = {{"cm", 28.34645669291339},
                           {"in", 72},
                           {"mm", 2.834645669291339},
                           {"pc", 12},
                           {"pt", 1},
                           {"px", 0.75}};

struct UnderlineStyle {
    const char* m_name;
    std::int32_t m_style;
};
constexpr UnderlineStyle kUnderlineStyles[] = {
    {"solid", 2}, {"double", 8}, {"dotted", 64}, {"dashed", 256}, {"wavy", 65536}};

// A row is either a marker or a number format: when m_marker is set it becomes the level's text,
// and m_format is not read.
struct ListStyleKeyword {
    const char* m_name;
    const char* m_marker;  // none for a number format
    std::uint8_t m_format;
};
constexpr ListStyleKeyword kListStyles[] = {{"disc", "\xE2\x80\xA2", 0},
                                            {"circle", "\xE2\x97\xA6", 0},
                                            {"square", "\xE2\x96\xAA", 0},
                                            {"decimal", nullptr, 1},
                                            {"decimal-leading-zero", nullptr, 11},
                                            {"upper-alpha", nullptr, 5},
                                            {"upper-latin", nullptr, 5},
                                            {"upper-roman", nullptr, 3},
                                            {"lower-alpha", nullptr, 4},
                                            {"lower-latin", nullptr, 4},
                                            {"lower-roman", nullptr, 2}};

// Adds the "Template error: " prefix to each message, so callers leave it out. `condition`, `line`
// and `function` are passed on just as the caller gives them.
[[noreturn]] void Raise(const char* condition, std::int32_t line, const char* function,
                        const std::string& message) {
    RaiseTemplateError(condition, line, kFile, function, "Template error: " + message);
}

// Text after the closing quote is dropped: `'Arial', serif` gives Arial. Without a closing quote
// the text runs to the end, and a value that does not start with a quote comes back whole.
// Backslash escapes are not interpreted.
std::string UnquoteCSSString(std::string_view value) {
    if (!value.empty() && (value[0] == '\'' || value[0] == '"')) {
        const std::size_t close = value.find(value[0], 1);
        return std::string(
            value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(value);
}

// The text up to the first white space, removed from `text` with the white space after it.
std::string_view NextCSSToken(std::string_view& text) {
    // Leading white space is not skipped: text that starts with it would give an empty token.
    // ApplyCSS trims its values, and each call here removes the space before the next token.
    std::size_t end = 0;
    while (end < text.size() && !IsWhite(text[end])) {
        ++end;
    }
    const std::string_view token = text.substr(0, end);
    while (end < text.size() && IsWhite(text[end])) {
        ++end;
    }
    text.remove_prefix(end);
    return token;
}

std::int32_t ReadUnderlineStyle(std::string_view word) {
    for (const UnderlineStyle& entry : kUnderlineStyles) {
        if (word == entry.m_name) {
            return entry.m_style;
        }
    }
    return 2;
}

// Words are taken by position: the line, then a colour, then a style, as in "underline red wavy".
// A second word is read as a colour whatever it is, so a style can only be given after one. Tokens
// end at white space, so a colour function has to be written without any.
void ApplyTextDecoration(Layout::iTextStyle& style, std::string_view value) {
    const std::string_view first = NextCSSToken(value);
    if (first == "underline") {
        // Solid is set first and stands unless a third word replaces it. The underline colour is
        // left alone when no second word is given.
        style.SetUnderlineStyle(2);
        style.SetStrikethrough(false);
        if (!value.empty()) {
            const std::string_view color = NextCSSToken(value);
            style.SetUnderlineColor(
                ReadCSSColor(StringRef(color.data(), static_cast<std::uint32_t>(color.size()))));
        }
        if (!value.empty()) {
            style.SetUnderlineStyle(ReadUnderlineStyle(NextCSSToken(value)));
        }
        return;
    }
    // Any first word other than "underline" clears the underline, so "none" clears both lines and
    // "line-through" leaves only the strikethrough.
    style.SetUnderlineStyle(0);
    style.SetStrikethrough(first == "line-through");
}

void ApplyListStyle(Layout::SimpleListStyleLevel& level, std::string_view value) {
    // Segments are added one by one, so the old ones go first; otherwise a second list-style
    // declaration would extend the marker instead of replacing it. "none" stops right after this
    // and leaves the level without segments.
    level.ClearFormatSegments();
    if (value == "none") {
        return;
    }
    // Tested before the keywords, so a quoted 'disc' is the literal marker text and not the
    // bullet.
    if (value.find_first_of("'\"") != std::string_view::npos) {
        level.AddFormatSegment(-1, UnquoteCSSString(value));
        return;
    }
    const ListStyleKeyword* found = nullptr;
    for (const ListStyleKeyword& entry : kListStyles) {
        if (value == entry.m_name) {
            found = &entry;
            break;
        }
    }
    if (found != nullptr && found->m_marker != nullptr) {
        level.AddFormatSegment(-1, found->m_marker);
        return;
    }
    // Unknown keywords end up here too and get format 1, the same as "decimal". A numbered segment
    // carries the level's own index, where the fixed markers above pass -1.
    level.SetNumberFormat(found != nullptr ? found->m_format : 1);
    level.AddFormatSegment(level.GetLevelIndex(), ".");
}

std::uint32_t LookupNamedColor(std::string_view name) {
    const std::string lower = Lower(name);
    const NamedColor* end = kNamedColors + kNamedColorCount;
    // The binary search needs kNamedColors sorted by strcmp with lower-case names. It finds the
    // first entry not below the key, hence the equality test that follows. The table's values are
    // or-ed with 0xFF000000 to make them opaque.
    const NamedColor* found = std::lower_bound(
        kNamedColors, end, lower, [](const NamedColor& entry, const std::string& key) {
            return std::strcmp(entry.m_name, key.c_str()) < 0;
        });
    if (found != end && lower == found->m_name) {
        return 0xFF000000u | found->m_rgb;
    }
    return 0xFF000000u;
}

}  // namespace

std::string TrimLowerCSS(StringRef text) {
    return Lower(Trim(View(text)));
}

bool ReadCSSArgumentList3(StringRef text, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b) {
    std::string_view rest = Trim(View(text));
    if (rest.empty() || rest[0] != '(') {
        return false;
    }
    rest.remove_prefix(1);
    const std::size_t c1 = rest.find(',');
    if (c1 == std::string_view::npos) {
        return false;
    }
    const std::size_t c2 = rest.find(',', c1 + 1);
    if (c2 == std::string_view::npos) {
        return false;
    }
    // The outer white space is already trimmed, so the ")" found has to be the last character.
    const std::size_t close = rest.find(')', c2 + 1);
    if (close == std::string_view::npos || close + 1 != rest.size()) {
        return false;
    }
    // A fourth argument fails here: for "(1, 2, 3, 4)" the last slice is " 3, 4", and its comma is
    // no digit. The reads run left to right, so `r` and `g` may have changed even when the result
    // is false.
    return ReadUnsigned(rest.substr(0, c1), r) &&
           ReadUnsigned(rest.substr(c1 + 1, c2 - c1 - 1), g) &&
           ReadUnsigned(rest.substr(c2 + 1, close - c2 - 1), b);
}

bool ReadCSSArgumentList4(StringRef text, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b,
                          double& a) {
    std::string_view rest = Trim(View(text));
    if (rest.empty() || rest[0] != '(') {
        return false;
    }
    rest.remove_prefix(1);
    const std::size_t c1 = rest.find(',');
    if (c1 == std::string_view::npos) {
        return false;
    }
    const std::size_t c2 = rest.find(',', c1 + 1);
    if (c2 == std::string_view::npos) {
        return false;
    }
    const std::size_t c3 = rest.find(',', c2 + 1);
    if (c3 == std::string_view::npos) {
        return false;
    }
    const std::size_t close = rest.find(')', c3 + 1);
    if (close == std::string_view::npos || !Trim(rest.substr(close + 1)).empty()) {
        return false;
    }
    std::string_view alpha = Trim(rest.substr(c3 + 1, close - c3 - 1));
    double value = 0;
    // ConsumeDecimal shortens `alpha`, so anything left after the number, such as the "%" of
    // "50%", refuses the list.
    if (!ConsumeDecimal(alpha, value) || !alpha.empty()) {
        return false;
    }
    if (!ReadUnsigned(rest.substr(0, c1), r) ||
        !ReadUnsigned(rest.substr(c1 + 1, c2 - c1 - 1), g) ||
        !ReadUnsigned(rest.substr(c2 + 1, c3 - c2 - 1), b)) {
        return false;
    }
    // The alpha is parsed first but stored last: `a` changes only when the whole list is good.
    a = value;
    return true;
}

std::uint32_t ReadCSSColor(StringRef value) {
    const std::string_view color = View(value);
    const std::string text(color);
    if (color.empty()) {
        Raise("!color_str.empty()", 224, "ReadCSSColor", "Invalid CSS color (empty).");
    }
    const std::string invalid = "Invalid CSS color: '" + text + "'.";
    if (color[0] == '#') {
        const std::string_view hex = Trim(color.substr(1));
        std::uint32_t rgb = 0;
        if (hex.size() == 6) {
            if (!ReadHex(hex, rgb)) {
                Raise("StringRef(hex_six_str, 6).ToUIntFromHex(hex)", 240, "ReadCSSColor", invalid);
            }
            return 0xFF000000u | rgb;
        }
        if (hex.size() != 3) {
            Raise("hex_str.size() == 3", 233, "ReadCSSColor", invalid);
        }
        if (!ReadHex(hex, rgb)) {
            Raise("hex_str.ToUIntFromHex(hex)", 231, "ReadCSSColor", invalid);
        }
        // Multiplying a digit by 0x11 doubles it: "#f80" gives red 0xFF, green 0x88 and blue 0, so
        // the word is 0xFFFF8800.
        const std::uint32_t red = (rgb >> 8) & 0xF;
        const std::uint32_t green = (rgb >> 4) & 0xF;
        const std::uint32_t blue = rgb & 0xF;
        return 0xFF000000u | (red * 0x11) << 16 | (green * 0x11) << 8 | blue * 0x11;
    }
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    // Has to come before the "rgb" test, which "rgba" would also pass and then fail in the
    // three-argument reader. Both tests see the text as given, with no trimming or lower-casing
    // here; ApplyCSS does both before it calls.
    if (color.substr(0, 4) == "rgba") {
        double a = 0;
        if (!ReadCSSArgumentList4(text.substr(4), r, g, b, a)) {
            Raise("ReadCSSArgumentList4(color_str.substring(4), r, g, b, a)", 247, "ReadCSSColor",
                  invalid);
        }
        // The range test guards the packing below: a component above 255 would spill into the bits
        // of its neighbour.
        if (!(r <= 255 && g <= 255 && b <= 255 && 0 <= a && a <= 1)) {
            Raise("r <= 255 && g <= 255 && b <= 255 && 0 <= a && a <= 1", 248, "ReadCSSColor",
                  invalid);
        }
        // The cast truncates: an alpha of 0.5 gives 127.5 and is stored as 127.
        const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255);
        return alpha << 24 | r << 16 | g << 8 | b;
    }
    if (color.substr(0, 3) == "rgb") {
        if (!ReadCSSArgumentList3(text.substr(3), r, g, b)) {
            Raise("ReadCSSArgumentList3(color_str.substring(3), r, g, b)", 253, "ReadCSSColor",
                  invalid);
        }
        if (!(r <= 255 && g <= 255 && b <= 255)) {
            Raise("r <= 255 && g <= 255 && b <= 255", 254, "ReadCSSColor", invalid);
        }
        return 0xFF000000u | r << 16 | g << 8 | b;
    }
    if (color.find('(') != std::string_view::npos) {
        return 0xFF000000u;
    }
    return LookupNamedColor(color);
}

double ReadCSSLength(StringRef value, const Layout::iTextStyle* em_base,
                     const Layout::iTextStyle* rem_base, StringRef default_unit) {
    const std::string val = TrimLowerCSS(value);
    if (val.empty()) {
        Raise("!val.empty()", 160, "ReadCSSLength", "Invalid CSS length (empty).");
    }
    // Only outer white space is trimmed, so "12 pt" is refused here, with the number and unit
    // apart.
    if (val.find_first_of(kWhite) != std::string::npos) {
        Raise("!val.ContainsAny(\" \\t\\n\\r\\f\")", 161, "ReadCSSLength",
              "Invalid CSS length: '" + val + "'.");
    }
    // Checked ahead of the number so that a percentage gets its own message and not the one for an
    // unknown unit.
    if (val.back() == '%') {
        Raise("val.back() != '%'", 162, "ReadCSSLength",
              "Cannot use relative CSS lengths: '" + val + "'.");
    }
    std::string_view rest = val;
    double number = 0;
    if (!ConsumeDecimal(rest, number)) {
        Raise("val.ConsumeDouble(num)", 165, "ReadCSSLength",
              "Expecting number, got: '" + val + "'\n");
    }
    // The default unit serves only when nothing follows the number. It is lower-cased here
    // because, unlike `val`, it has not been through TrimLowerCSS.
    const std::string unit = rest.empty() ? Lower(View(default_unit)) : std::string(rest);
    if (unit == "em") {
        // Without a base style a relative length is 0 and not an error.
        return em_base != nullptr ? number * em_base->GetFontSize() : 0;
    }
    if (unit == "rem") {
        return rem_base != nullptr ? number * rem_base->GetFontSize() : 0;
    }
    for (const Unit& entry : kUnits) {
        if (unit == entry.m_name) {
            return number * entry.m_points;
        }
    }
    // Raise does not return, so the function needs no result after the loop.
    Raise("unit_search != units.end()", 178, "ReadCSSLength",
          "Unrecognized CSS unit: '" + unit + "'.");
}

void ApplyCSS(StringRef declarations, Layout::iTextStyle* style,
              Layout::SimpleListStyleLevel* level, const Layout::iTextStyle* rem_base) {
    if (level != nullptr) {
        // The level's paragraph style gets the whole list first, with its own font size as the
        // base of "em". The inner call passes no level, so it goes one step deep and leaves list
        // styles to the outer call. A bad length or colour raises there, before `style` is
        // touched.
        if (Layout::iParagraphStyle* marker = level->GetParagraphStyle().Resolve()) {
            ApplyCSS(declarations, marker, nullptr, rem_base);
        }
    }
    std::string_view rest = View(declarations);
    while (!rest.empty()) {
        // Quotes are not looked at: any semicolon ends the declaration. The last one needs none,
        // since substr with npos takes all that remains.
        const std::size_t semicolon = rest.find(';');
        const std::string_view declaration = rest.substr(0, semicolon);
        rest =
            semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        // Without a colon the whole text is the name and the value is empty: "color" alone raises
        // for an empty colour, while the empty piece in "a:b;;" matches no property.
        const std::size_t colon = declaration.find(':');
        const std::string name = Lower(Trim(declaration.substr(0, colon)));
        const std::string_view raw = colon == std::string_view::npos
                                         ? std::string_view()
                                         : Trim(declaration.substr(colon + 1));
        // Font names keep their case; other values are lower-cased to match the keywords compared
        // below.
        const std::string value = name == "font-family" ? std::string(raw) : Lower(raw);
        // A second colon shows up when a semicolon was left out, as in "color: red font-size:
        // 12px". The test covers unknown properties too, and runs even when `style` is null.
        if (value.find(':') != std::string::npos) {
            Raise("!val.Contains(':')", 96, "ApplyCSS", "CSS parse error: '" + value + "'");
        }
        if (style != nullptr) {
            if (name == "font-size") {
                // The style is its own "em" base, so the size it has before this call counts: at
                // 10 points, "font-size: 2em" sets 20. Order matters, because later "em" lengths
                // see the new size.
                style->SetFontSize(ReadCSSLength(value, style, rem_base, "px"));
            } else if (name == "font-family") {
                const std::string face = UnquoteCSSString(value);
                if (!face.empty()) {
                    // A face may not be empty; an empty family leaves the face as it was.
                    style->SetFontFace(face);
                }
            } else if (name == "font-style") {
                style->SetItalic(value == "italic" || value == "oblique");
            } else if (name == "font-weight") {
                style->SetBold(value == "bold");
            } else if (name == "text-decoration") {
                ApplyTextDecoration(*style, value);
            } else if (name == "background-color") {
                style->SetTextBackgroundColor(ReadCSSColor(value));
            } else if (name == "color") {
                style->SetColor(ReadCSSColor(value), false);
            }
        }
        // Kept outside the test of `style`, so a list style is applied even when only a level is
        // given.
        if (level != nullptr && (name == "list-style" || name == "list-style-type")) {
            ApplyListStyle(*level, value);
        }
    }
}

}  // namespace Template
}  // namespace qel
