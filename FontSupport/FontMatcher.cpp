// The font matcher: font-list entries and patterns read from JSON, and the choice of the file
// that serves a request.
#include "FontSupport/FontMatcher.h"

#include <algorithm>
#include <cstdlib>

#include "Common/Exception.h"
#include "Common/Path.h"
#include "Common/StdStringStream.h"
#include "FontSupport/SymbolCodePoints.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr const char* kFile = "FontSupport/FontMatcher";

// Style keys: the weight text of index n is at position 4n (4 bytes for index 9), "I" follows
// for italic.
constexpr char kStyleKeys[] = "500I100I200I300I550I600I700I800I900I1000I";

// The highest code point: remapped ranges beyond it are malformed.
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

CodePointSet RangeSet(CodePointRange range) {
    CodePointSet set;
    set.AppendRange(range);
    return set;
}

StringRef TextOf(const WorkerVar& value) {
    return value.GetStringRef();
}

// Index 6 with italic takes 4 characters from position 24, "700I"; index 9 without italic takes 4
// from position 36, "1000". An index above 9 falls back to index 0, "500". The result points into
// the static table, so it needs no owner.
StringRef StyleKeyOf(const FontRequest& request) {
    const std::uint16_t index = request.GetWeightIndex() > 9 ? 0 : request.GetWeightIndex();
    const std::uint32_t length = (index == 9 ? 4 : 3) + (request.IsItalic() ? 1 : 0);
    return StringRef(kStyleKeys + 4 * index, length);
}

// Reverses StyleKeyOf through the position of the key in the table: "700I" is found at 24, and 24
// / 4 is index 6. "1000" is not confused with "100I" at position 4, since the whole key has to
// match. A key that is not in the table is looked up as index 15.
std::int32_t WeightOfStyleKey(StringRef key) {
    const std::uint32_t position = StringRef(kStyleKeys, sizeof(kStyleKeys) - 1).Find(key);
    const std::uint16_t index = position == StringRef::npos ? 15 : (position / 4) & 0xF;
    return FontRequest::WeightOfIndex(index);
}

bool IsItalicStyleKey(StringRef key) {
    return !key.IsEmpty() && key.Data()[key.Length() - 1] == 'I';
}

// Skips the "U", "u" and "+" (and further bytes of `set`) in front of a number.
StringRef SkipPrefix(StringRef text, StringRef set) {
    return text.TrimLeftAny(set);
}

// Blank text is refused before parsing, so a range with a missing number, such as "U+-7F:F020",
// counts as malformed.
bool ParseHexNumber(StringRef text, std::uint32_t& out) {
    return text.Trim(' ').IsEmpty() ? false : text.ParseHex32(out);
}

// The origin of a URL: its scheme and authority ("scheme://authority" of
// "scheme://authority/fonts").
StringRef OriginOf(StringRef url) {
    const StringRef left = url.TrimLeftAny("/");
    const std::uint32_t leading = url.Length() - left.Length();
    const StringRef stripped = left.TrimRightAny("/");
    const std::uint32_t colon = stripped.FindLast(':');
    const std::uint32_t from = colon == StringRef::npos ? 3 : colon + 3;
    const std::uint32_t slash = from > stripped.Length()
                                    ? StringRef::npos
                                    : stripped.Find('/', static_cast<std::int32_t>(from));
    if (slash == StringRef::npos) {
        return url;
    }
    return StringRef(url.Data(), slash + leading);
}

// Resolves by the form of the reference: an empty one gives the base, "//host/x" borrows the
// scheme of the base, and "/x" is put behind its origin. Anything else is returned unchanged,
// without the base. The "//" test has to come before the "/" test, which would match it too.
SmallString<128> ResolveUrl(StringRef base, StringRef reference) {
    if (reference.IsEmpty()) {
        return SmallString<128>(base);
    }
    if (reference.StartsWith("//")) {
        const std::uint32_t end = base.Find("://");
        SmallString<128> result;
        if (end != StringRef::npos && end != 0) {
            result.Append(StringRef(base.Data(), end));
            result.Append(":");
        }
        result.Append(reference);
        return result;
    }
    if (reference.StartsWith('/')) {
        return SmallString<128>(Path::Combine(OriginOf(base), reference).AsStringRef());
    }
    return SmallString<128>(reference);
}

// A file with a leading slash is placed from the origin of the location and drops the location's
// own path; other files are placed below the location.
SmallString<128> JoinUrl(StringRef location, StringRef file) {
    if (file.StartsWith('/')) {
        return ResolveUrl(location, file);
    }
    return SmallString<128>(Path::Combine(location, file).AsStringRef());
}

}  // namespace

// Reads one entry of the font list. An entry with a parent stops after its remapped ranges; its
// files, extensions and root URL come later, from InheritFrom. An entry without one must bring an
// "ext" array and a "variants" dictionary, or the constructor throws.
SubstituteFont::SubstituteFont(const WorkerVar& input) {
    if (input.AsDict() == nullptr) {
        throw Common::FormatException("input.is_dictionary()", 0, kFile, "SubstituteFont",
                                      "SubstituteFont json source must be an object");
    }
    m_id = input.DictGetByName("id").GetStdString();
    m_request.GetCoverage() = CodePointSet::Parse(TextOf(input.DictGetByName("coverage")));
    const std::uint32_t nbsp = 0xA0;
    // FileUrl demands that an entry cover every requested code point, so the no-break space is
    // added to each entry; a list that leaves it out would otherwise lose requests that contain
    // one.
    m_request.AddCodePoints(&nbsp, 1);
    if (input.DictHasName("family")) {
        m_request.SetFamilyName(TextOf(input.DictGetByName("family")));
    }
    if (input.DictGetByName("mono").GetBool()) {
        m_request.MergeStyle(FontRequest::kMonospace);
    }
    if (input.DictHasName("parent")) {
        m_parent = input.DictGetByName("parent").GetStdString();
        // Has to follow the reading of the family, since the remap block added to the coverage is
        // looked up by the entry's own family name.
        ParseRemappedRanges(TextOf(input.DictGetByName("remappedRanges")));
        return;
    }
    const WorkerVar ext = input.DictGetByName("ext");
    if (ext.AsArray() == nullptr) {
        throw Common::FormatException("ext_array.is_array()", 0, kFile, "SubstituteFont",
                                      "SubstituteFont extension array missing or malformed");
    }
    for (std::uint32_t i = 0; i < ext.ArraySize(); ++i) {
        m_extensions.push_back(ext.ArrayAt(i).GetStdString());
    }
    const WorkerVar variants = input.DictGetByName("variants");
    if (variants.AsDict() == nullptr) {
        throw Common::FormatException("variant_dict.is_dictionary()", 0, kFile, "SubstituteFont",
                                      "Variant dictionary missing or malformed");
    }
    const auto range = variants.DictRange();
    for (auto it = range.first; it != range.second; ++it) {
        // Keys and files are parallel vectors: the same position in both describes one variant, so
        // they must grow and be copied together.
        m_variant_keys.push_back(it->first.GetStdString());
        m_variant_files.push_back(it->second.GetStdString());
    }
    m_root_url = input.DictGetByName("rootURL").GetStdString();
}

// The pointer goes into the entry's own vector, so it is good only while the entry lives and its
// ranges are not parsed again.
const RemappedRange* SubstituteFont::GetRemappedRanges(std::uint32_t& count) const {
    count = static_cast<std::uint32_t>(m_remapped_ranges.size());
    return m_remapped_ranges.empty() ? nullptr : m_remapped_ranges.data();
}

// Reads comma-separated items of the form first-last:target in hexadecimal. "U+20-7F:U+F020" gives
// first 0x20, last 0x7F, target 0xF020 and a count of 96. Empty items are skipped, but one
// malformed item discards all ranges and leaves the coverage as it was, since the coverage is
// extended only after the last item.
void SubstituteFont::ParseRemappedRanges(StringRef text) {
    m_remapped_ranges.clear();
    for (const StringRef piece : text.Split(',')) {
        const StringRef trimmed = piece.Trim(' ');
        if (trimmed.IsEmpty()) {
            continue;
        }
        const StringRef item = SkipPrefix(trimmed, "Uu+");
        const std::uint32_t dash = item.Find('-');
        const std::uint32_t colon = dash == StringRef::npos
                                        ? StringRef::npos
                                        : item.Find(':', static_cast<std::int32_t>(dash));
        RemappedRange range{0, 0, 0};
        std::uint32_t last = 0;
        // A reversed range or one beyond Unicode is malformed: its count would wrap around or
        // make the coverage walk billions of code points.
        if (colon == StringRef::npos || !ParseHexNumber(item.Substr(0, dash), range.first) ||
            !ParseHexNumber(SkipPrefix(item.Substr(dash + 1, colon - dash - 1), "Uu+"), last) ||
            !ParseHexNumber(SkipPrefix(item.Substr(colon + 1), "Uu+ :"), range.target) ||
            last < range.first || last > kMaxCodePoint) {
            m_remapped_ranges.clear();
            return;
        }
        // Both ends are included; the checks above keep the difference from wrapping.
        range.count = last - range.first + 1;
        m_remapped_ranges.push_back(range);
    }
    // Each range with, for its codes up to 0xFF, the symbol-charmap block and the family's
    // remap block; added as ranges, not code point by code point.
    const std::uint32_t base = GetSymbolFontRemapBase(m_request.GetFamilyName());
    CodePointSet extra;
    for (const RemappedRange& range : m_remapped_ranges) {
        CodePointSet pieces = RangeSet({range.first, range.count});
        if (range.first <= 0xFF) {
            // Only the part up to 0xFF is repeated in the symbol blocks: a range from 0xF0 with 32
            // codes adds 16 of them, 0xF0F0 to 0xF0FF.
            const std::uint32_t low_count = std::min(range.count, 0x100 - range.first);
            pieces.Union(RangeSet({0xF000 + range.first, low_count}));
            if (base != 0 && base != 0xF000) {
                pieces.Union(RangeSet({base + range.first, low_count}));
            }
        }
        extra.Union(pieces);
    }
    m_request.AddCoverage(extra);
}

// Starts from the parent's request, so the style is the parent's, and puts back the child's
// coverage and, if it has one, its family name. The child's remapped ranges are not touched. The
// files are copied, so a later change to the parent does not reach the child.
void SubstituteFont::InheritFrom(const SubstituteFont& parent) {
    FontRequest request = parent.m_request;
    request.GetCoverage() = m_request.GetCoverage();
    if (!m_request.GetFamilyName().IsEmpty()) {
        request.SetFamilyName(m_request.GetFamilyName());
    }
    m_request = request;
    m_root_url = parent.m_root_url;
    m_variant_keys = parent.m_variant_keys;
    m_variant_files = parent.m_variant_files;
    m_extensions = parent.m_extensions;
}

// Finds the file whose key is exactly the request's style key, or gives an empty name. The view
// points into the entry, which must outlive it.
StringRef SubstituteFont::ExactVariant(const FontRequest& request) const {
    const StringRef key = StyleKeyOf(request);
    for (std::size_t i = 0; i < m_variant_keys.size(); ++i) {
        if (StringRef(m_variant_keys[i]) == key) {
            return m_variant_files[i];
        }
    }
    return StringRef();
}

// Picks the closest weight among the variants with the requested slant; a variant of the other
// slant is not considered, even when it is the only one. With 700 wanted, weights 600 and 800 are
// both 100 away, and 600 wins because it is nearer to 500. If that ties as well, the first one
// listed stays.
StringRef SubstituteFont::NearestVariant(const FontRequest& request) const {
    const std::int32_t wanted = request.GetWeight();
    std::size_t best = m_variant_keys.size();
    std::int32_t best_distance = 0;
    std::int32_t best_from_regular = 0;
    for (std::size_t i = 0; i < m_variant_keys.size(); ++i) {
        const StringRef key = m_variant_keys[i];
        if (IsItalicStyleKey(key) != request.IsItalic()) {
            continue;
        }
        const std::int32_t weight = WeightOfStyleKey(key);
        const std::int32_t distance = std::abs(weight - wanted);
        const std::int32_t from_regular = std::abs(weight - 500);
        // `best` equal to the number of keys means that nothing is chosen yet, so the first
        // variant with the right slant is taken whatever its distance.
        if (best == m_variant_keys.size() || distance < best_distance ||
            (distance == best_distance && from_regular < best_from_regular)) {
            best = i;
            best_distance = distance;
            best_from_regular = from_regular;
            if (distance == 0) {
                break;
            }
        }
    }
    return best == m_variant_keys.size() ? StringRef() : StringRef(m_variant_files[best]);
}

// Builds the entries first, then lets children inherit, then reads the patterns. The constructor
// throws when a required array is missing, a parent is unknown or a pattern type is not
// recognised, so a finished matcher has its parents resolved. Pattern targets are not checked
// here; PatternPass skips those it cannot find.
FontMatcher::FontMatcher(const WorkerVar& input) {
    if (input.AsDict() == nullptr) {
        throw Common::FormatException("json_src.is_dictionary()", 0, kFile, "FontMatcher",
                                      "Expecting a json dictionary");
    }
    const WorkerVar fonts = input.DictGetByName("fontList");
    if (fonts.AsArray() == nullptr) {
        throw Common::FormatException(
            "input_dict.HasKey(\"fontList\") && input_dict.Get(\"fontList\").is_array()", 0, kFile,
            "FontMatcher", "Input json missing required array \"fonts\"");
    }
    const WorkerVar patterns = input.DictGetByName("matchPatterns");
    if (patterns.AsArray() == nullptr) {
        throw Common::FormatException(
            "input_dict.HasKey(\"matchPatterns\") && "
            "input_dict.Get(\"matchPatterns\").is_array()",
            0, kFile, "FontMatcher", "Input json missing required array \"matchPatterns\"");
    }
    std::vector<std::string> children;
    for (std::uint32_t i = 0; i < fonts.ArraySize(); ++i) {
        SubstituteFont entry(fonts.ArrayAt(i));
        if (!entry.m_parent.empty()) {
            children.push_back(entry.m_id);
        }
        // Copied out first, because the entry is moved from in the call that uses its id as the
        // key. A repeated id replaces the earlier entry.
        const std::string id = entry.m_id;
        m_fonts.insert_or_assign(id, std::move(entry));
    }
    // A second pass, so that a child may be listed before its parent. Children are resolved in
    // list order: a parent that is itself a child hands on inherited files only if it comes
    // earlier in the list.
    for (const std::string& id : children) {
        SubstituteFont& child = m_fonts.at(id);
        const auto parent = m_fonts.find(child.m_parent);
        if (parent == m_fonts.end()) {
            throw Common::FormatException("parent", 0, kFile, "FontMatcher",
                                          "Cannot find parent %s for for font id %s",
                                          child.m_parent.c_str(), id.c_str());
        }
        // An entry that names itself as parent has nothing to copy and is left as read.
        if (&parent->second != &child) {
            child.InheritFrom(parent->second);
        }
    }
    for (std::uint32_t i = 0; i < patterns.ArraySize(); ++i) {
        const WorkerVar& description = patterns.ArrayAt(i);
        MatchPattern pattern{CreateFromJson(description),
                             SmallString<16>(TextOf(description.DictGetByName("target")))};
        m_patterns.push_back(std::move(pattern));
    }
    if (m_preferred_extensions.empty()) {
        // The order is the preference: FileUrl takes the first of these that one of the entry's
        // extensions contains.
        m_preferred_extensions = {"brotli", "lzma", "flate", "ttf", "otf"};
    }
}

// The pointer refers to the matcher's own map, so it must not be used after the matcher is gone.
const SubstituteFont* FontMatcher::Find(StringRef id) const {
    const auto found = m_fonts.find(id.ToString());
    return found == m_fonts.end() ? nullptr : &found->second;
}

// Builds the address of the entry's file for the request, or an empty string when the entry cannot
// serve it; callers take the empty string as a signal to try the next pattern. `strict` tells that
// the pattern matches the family name exactly: only then may a relaxed request get the nearest
// weight, and only then is the monospace test dropped.
SmallString<128> FontMatcher::FileUrl(const SubstituteFont& entry, const FontRequest& request,
                                      StringRef base, bool strict) const {
    const StringRef file = strict && request.IsRelaxedMatch() ? entry.NearestVariant(request)
                                                              : entry.ExactVariant(request);
    if (file.IsEmpty() || entry.m_extensions.empty()) {
        return SmallString<128>();
    }
    if (!entry.m_request.GetCoverage().ContainsAll(request.GetCoverage())) {
        return SmallString<128>();
    }
    const StringRef family = request.GetFamilyName();
    // A loose pattern must not give a monospace font to a request that did not ask for one, either
    // by style or by " Mono" or " mono" in the name.
    if (!strict && entry.m_request.HasStyle(FontRequest::kMonospace) &&
        !request.HasStyle(FontRequest::kMonospace) && !family.Contains(" Mono") &&
        !family.Contains(" mono")) {
        return SmallString<128>();
    }
    StringRef extension;
    // Preference decides, not the entry's order: for an entry that lists "ttf" before "flate", the
    // default list picks "flate". The test is for containment, so an extension with more text
    // around the preferred word qualifies too. If no preferred word is found, the entry yields no
    // URL.
    for (const std::string& preferred : m_preferred_extensions) {
        StdStringStream folded;
        const StringRef needle = StringRef(preferred).ToLowerUtf8(folded);
        for (const std::string& candidate : entry.m_extensions) {
            if (StringRef(candidate).Contains(needle)) {
                extension = candidate;
                break;
            }
        }
        if (!extension.IsEmpty()) {
            break;
        }
    }
    if (extension.IsEmpty()) {
        return SmallString<128>();
    }
    const SmallString<128> location =
        entry.m_root_url.empty() ? SmallString<128>(base) : ResolveUrl(base, entry.m_root_url);
    SmallString<128> url = JoinUrl(location.AsStringRef(), file);
    url.Append(".");
    url.Append(extension);
    return url;
}

// Walks the patterns in list order and returns the position of the first one whose target can
// really deliver a file, or -1. A pattern that matches the name but whose target is absent or
// lacks the style or coverage does not end the search. `url` and `entry` are written only on
// success, so a caller's earlier values survive a miss.
std::int32_t FontMatcher::PatternPass(const FontRequest& request, StringRef base,
                                      SmallString<128>& url, const SubstituteFont*& entry) const {
    const StringRef family = request.GetFamilyName();
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        const iPatternMatcher& matcher = *m_patterns[i].matcher;
        if (!matcher.Matches(family) ||
            (matcher.GetTypeName() == "All" && request.SkipsCatchAll())) {
            continue;
        }
        const SubstituteFont* target = Find(m_patterns[i].target.AsStringRef());
        if (target == nullptr) {
            continue;
        }
        SmallString<128> found = FileUrl(*target, request, base, matcher.MatchesExactly(family));
        if (!found.IsEmpty()) {
            url = found;
            entry = target;
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Tries the request as given, then with the name and weight that FontRequest reads out of the
// family name, and last, for fuzzy requests, any target that can serve. The returned URL is empty
// exactly when no entry was chosen.
SmallString<128> FontMatcher::Match(const FontRequest& request, StringRef base,
                                    const SubstituteFont** entry) const {
    SmallString<128> url;
    const SubstituteFont* chosen = nullptr;
    std::int32_t best = PatternPass(request, base, url, chosen);
    if (best < 0) {
        // One past the last pattern, so that any hit of the normalised request counts as better
        // than no hit.
        best = static_cast<std::int32_t>(m_patterns.size());
    }

    const FontRequest parsed(request.GetFamilyName());
    if (parsed.GetWeight() != request.GetWeight() ||
        parsed.GetFamilyName() != request.GetFamilyName()) {
        FontRequest normalised = request;
        normalised.SetFamilyName(parsed.GetFamilyName());
        const bool bold = request.GetWeightIndex() == 6;
        // For a bold request, index 6, the weight read from the name is raised by 200, so 500
        // becomes 700.
        normalised.MergeStyle(
            FontRequest::WeightIndexFromLogFontWeight(parsed.GetWeight() + (bold ? 200 : 0)));
        SmallString<128> normalised_url;
        const SubstituteFont* normalised_entry = nullptr;
        std::int32_t position = PatternPass(normalised, base, normalised_url, normalised_entry);
        // If no pattern can deliver the raised weight, the weight from the name alone is tried
        // before giving up.
        if (position < 0 && bold) {
            normalised.MergeStyle(FontRequest::WeightIndexFromLogFontWeight(parsed.GetWeight()));
            position = PatternPass(normalised, base, normalised_url, normalised_entry);
        }
        // The earlier pattern wins, and a tie goes to the normalised request: with the first pass
        // at position 4, a normalised hit at 4 replaces it and one at 5 does not.
        if (position >= 0 && position <= best) {
            url = normalised_url;
            chosen = normalised_entry;
        }
    }

    // Here the pattern need not match the family at all; the first target with the right style and
    // coverage is taken. Catch-all patterns are still left out for requests that skip them.
    if (chosen == nullptr && request.IsFuzzyName()) {
        const StringRef family = request.GetFamilyName();
        for (const MatchPattern& pattern : m_patterns) {
            if (pattern.matcher->GetTypeName() == "All" && request.SkipsCatchAll()) {
                continue;
            }
            const SubstituteFont* target = Find(pattern.target.AsStringRef());
            if (target == nullptr) {
                continue;
            }
            // Overwritten on each attempt, so after a fruitless search `url` is empty again.
            url = FileUrl(*target, request, base, pattern.matcher->MatchesExactly(family));
            if (!url.IsEmpty()) {
                chosen = target;
                break;
            }
        }
    }
    // The entry is optional for the caller; when given, it is set to null if nothing was found.
    if (entry != nullptr) {
        *entry = chosen;
    }
    return url;
}

namespace {
StringRef BareExtension(StringRef extension) {
    return extension.TrimAny(".");
}
}  // namespace

void FontMatcher::AddPreferredExtension(StringRef extension) {
    // Copied before the removal, because the argument may be a view of the very list element that
    // is about to be erased. Removing first also keeps the list free of duplicates: adding "ttf"
    // again just moves it to the front.
    const std::string bare = BareExtension(extension).ToString();
    RemovePreferredExtension(bare);
    m_preferred_extensions.insert(m_preferred_extensions.begin(), bare);
}

// The name must be equal apart from dots at its ends; an unknown one changes nothing. Once the
// last extension is removed, FileUrl finds no file for any entry.
void FontMatcher::RemovePreferredExtension(StringRef extension) {
    const StringRef bare = BareExtension(extension);
    for (auto it = m_preferred_extensions.begin(); it != m_preferred_extensions.end(); ++it) {
        if (StringRef(*it) == bare) {
            m_preferred_extensions.erase(it);
            // Leaves at once, since erasing makes the iterator invalid.
            return;
        }
    }
}

// The type name is compared without regard to letter case, and an unknown type throws, which also
// fails the constructor of the matcher.
std::unique_ptr<iPatternMatcher> FontMatcher::CreateFromJson(const WorkerVar& description) {
    const StringRef type = TextOf(description.DictGetByName("type"));
    const std::string type_text = type.ToString();
    if (type.EqualsIgnoreCase("Wildcard")) {
        const StringRef match = TextOf(description.DictGetByName("match"));
        if (match == "*") {
            // A lone "*" becomes the same matcher as type "All", so requests that skip catch-all
            // patterns treat both spellings alike.
            return std::make_unique<AllPatternMatcher>();
        }
        return std::make_unique<WildcardPatternMatcher>(match);
    }
    if (type.EqualsIgnoreCase("String")) {
        return std::make_unique<StringPatternMatcher>(TextOf(description.DictGetByName("match")));
    }
    if (type.EqualsIgnoreCase("All")) {
        return std::make_unique<AllPatternMatcher>();
    }
    if (type.EqualsIgnoreCase("None")) {
        return std::make_unique<NonePatternMatcher>();
    }
    throw Common::FormatException("false", 0, kFile, "CreateFromJson",
                                  "Unrecognized matcher type: %s", type_text.c_str());
}

}  // namespace FontSupport
}  // namespace qel
