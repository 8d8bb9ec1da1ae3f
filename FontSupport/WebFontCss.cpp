// Reading the @font-face rules of a web font CSS file and scoring its faces.
#include "FontSupport/WebFontCss.h"

#include <algorithm>
#include <cstdlib>

namespace qel {
namespace FontSupport {

namespace {

const StringRef kWhiteSpace("\n \t");
// Quotes go as well, so url("a.ttf") and url(a.ttf) give the same address.
const StringRef kValueTrim("\n \t\"'");

std::int32_t FormatCode(StringRef text, std::int32_t current) {
    if (text == "ttf" || text == "otf" || text == "truetype" || text == "opentype") {
        return WebFontFace::e_truetype;
    }
    if (text == "brotli truetype") {
        return WebFontFace::e_brotli;
    }
    if (text == "lzma truetype") {
        return WebFontFace::e_lzma;
    }
    if (text == "woff") {
        return WebFontFace::e_woff;
    }
    if (text == "woff2") {
        return WebFontFace::e_woff2;
    }
    // A format that is missing or unknown leaves the caller's value, so in FindSource such a
    // source counts as having the format found before it.
    return current;
}

// The bytes of text from pos to the end.
StringRef From(StringRef text, std::uint32_t pos) {
    // A position at or past the end gives an empty view, so callers may step beyond a closing
    // brace that is the last byte.
    return pos >= text.Length() ? StringRef(text.Data() + text.Length(), 0u)
                                : StringRef(text.Data() + pos, text.Length() - pos);
}

}  // namespace

// Sets `url` and `format` for each source it looks at, so after a false result they describe the
// last one tried. The first source of the wanted format decides: if its address is empty, no later
// one is considered.
bool WebFontFace::FindSource(StringRef block_text, std::int32_t wanted) {
    const StringRef marker("url(");
    std::uint32_t start = block_text.Find(marker);
    while (start != StringRef::npos) {
        const StringRef rest = From(block_text, start + marker.Length());
        const std::uint32_t next = rest.Find(marker);
        // Each part stops at the next "url(", which keeps a source from taking its neighbour's
        // format. For url(a.woff) format("woff"), url(a.ttf) format("truetype") and e_truetype
        // wanted, the first part does not match and the second gives a.ttf.
        const StringRef part = next == StringRef::npos ? rest : StringRef(rest.Data(), next);
        const std::uint32_t close = part.Find(')');
        url = StringRef(part.Data(), close == StringRef::npos ? part.Length() : close)
                  .TrimAny(kValueTrim);
        format = FormatCode(part.ExtractBetween("format(", ")", kValueTrim), format);
        if (format == wanted) {
            return !url.IsEmpty();
        }
        // `next` counts from the start of `rest`, so it is brought back to an offset in the block.
        start = next == StringRef::npos ? StringRef::npos : start + marker.Length() + next;
    }
    return false;
}

// Reads the next rule and moves `text` behind it, so that repeated calls walk through the file.
// The strings kept in the face are views into that text.
bool WebFontFace::Parse(StringRef& text) {
    text = text.TrimLeftAny(kWhiteSpace);
    if (text.StartsWith("/*")) {
        const std::uint32_t end = text.Find("*/");
        if (end != StringRef::npos) {
            text = From(text, end);
        }
    }
    const std::uint32_t rule = text.Find("@font-face");
    if (rule == StringRef::npos) {
        return false;
    }
    const std::uint32_t open = text.Find('{', static_cast<std::int32_t>(rule));
    if (open == StringRef::npos) {
        return false;
    }
    const StringRef body = From(text, open + 1).TrimLeftAny(kWhiteSpace);
    const std::uint32_t close = body.Find('}');
    if (close == StringRef::npos) {
        return false;
    }
    block = StringRef(body.Data(), close).TrimRightAny(kWhiteSpace);
    text = From(body, close + 1).TrimLeftAny(kWhiteSpace);
    if (block.IsEmpty()) {
        return false;
    }
    bool found = false;
    // The order here is the order of preference, whatever the order in the file. Since e_woff2 is
    // not in the list, a rule whose one source is "woff2" gives false.
    for (const std::int32_t wanted : {e_brotli, e_lzma, e_truetype, e_woff}) {
        if (FindSource(block, wanted)) {
            found = true;
            break;
        }
    }
    if (!found) {
        return false;
    }
    family = block.ExtractBetween("font-family:", ";", kValueTrim);
    style = block.ExtractBetween("font-style:", ";", kValueTrim);
    // Stays at 500 when the weight is missing or ToLong does not accept it.
    weight = 500;
    std::int32_t value = 0;
    if (block.ExtractBetween("font-weight:", ";", kValueTrim).ToLong(value)) {
        weight = value;
    }
    return true;
}

double WebFontFace::Score(const FontRequest& request) const {
    // Without the first letter, both "Italic" and "italic" match.
    const bool italic_face = style.Contains("talic");
    const double slant = request.HasStyle(FontRequest::kItalic) == italic_face ? 1.0 : 0.0;

    const StringRef name = request.GetFamilyName();
    const std::uint32_t longest = std::max(family.Length(), name.Length());
    const std::uint32_t distance = family.EditDistance(name, true);
    // The share of the longer name that needs no edit: one edit in five letters gives 0.8.
    const double family_match =
        static_cast<double>(static_cast<std::int64_t>(longest) - distance) / longest;

    std::int32_t target = request.GetWeight();
    // Applies only when the names differ: a request for a Franklin face at weight 400 is then
    // compared as 600.
    if (distance != 0 && name.Length() >= 8 &&
        StringRef(name.Data(), 8).EqualsIgnoreCase("franklin")) {
        target += 200;
    }
    const double weight_match =
        (1000.0 - std::abs(static_cast<double>(weight) - static_cast<double>(target))) / 1000.0;

    // Divided by the sum of the factors, so a full match scores 1. Equal slant, a family match of
    // 0.8 and weights 400 against 700 (0.7) give 4.04 / 4.8, about 0.84.
    return (slant * 2.0 + family_match * 0.8 + weight_match * 2.0) / (2.0 + 0.8 + 2.0);
}

bool WebFontCss::Parse(StringRef text) {
    // Empty text changes nothing; the result tells whether earlier text left any faces.
    if (text.IsEmpty()) {
        return !m_faces.empty();
    }
    // The faces read before point into the text being replaced.
    m_faces.clear();
    m_coverage.Clear();
    m_remap.clear();
    // The faces read below are views into this copy, so they do not depend on the caller's text.
    m_text = text.ToString();
    StringRef rest(m_text);

    // Taken from the first place it occurs and applied to the file as a whole, not to single
    // faces.
    const StringRef unicode_range = rest.ExtractBetween("unicode-range:", ";", " ");
    if (!unicode_range.IsEmpty()) {
        m_coverage = CodePointSet::Parse(unicode_range);
        const StringRef symbol_range = rest.ExtractBetween("symbol-range:", ";", " ");
        if (!symbol_range.IsEmpty()) {
            CodePointSet targets;
            CodePointSet symbols;
            CodePointSet::ParseRangesInto(unicode_range, targets);
            CodePointSet::ParseRangesInto(symbol_range, symbols);
            // Ranges are paired by position, so unequal numbers of them give no remapping at all.
            if (targets.GetRangeCount() == symbols.GetRangeCount()) {
                for (std::uint32_t i = 0; i < symbols.GetRangeCount(); ++i) {
                    const CodePointRange& symbol = symbols.GetRanges()[i];
                    const CodePointRange& target = targets.GetRanges()[i];
                    // One pair of unequal length also discards the pairs already added.
                    if (symbol.count != target.count) {
                        m_remap.clear();
                        break;
                    }
                    // The symbol code is the low byte of the range's start; a face remaps
                    // 8-bit codes only, so the run stops at 0xFF.
                    const std::uint8_t first = static_cast<std::uint8_t>(symbol.first);
                    // A range of 32 codes from U+F0F0 has first = 0xF0 and is cut to 16.
                    const std::uint32_t count =
                        std::min<std::uint32_t>(symbol.count, 0x100 - first);
                    m_remap.push_back({first, static_cast<std::uint16_t>(count), target.first});
                }
            }
        }
    }

    while (!rest.IsEmpty()) {
        WebFontFace face;
        // Reading stops at the first rule that does not parse; the faces before it are kept.
        if (!face.Parse(rest)) {
            break;
        }
        m_faces.push_back(face);
    }
    m_failed = m_faces.empty();
    return !m_faces.empty();
}

bool WebFontCss::ExcludesRequest(const CodePointSet& coverage) const {
    // Without a declared coverage no request is excluded.
    return m_coverage.Size() != 0 && !m_coverage.ContainsAll(coverage);
}

}  // namespace FontSupport
}  // namespace qel
