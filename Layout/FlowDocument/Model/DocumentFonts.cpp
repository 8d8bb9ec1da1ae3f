// The embedded fonts, aliases, name groups and font data of a flow document.
#include "Layout/FlowDocument/Model/DocumentFonts.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace Layout {

void EmbeddedFontKeyName(StringRef& family, bool& bold) {
    // Only ASCII letters lower-case to the letters of "bold" and "extrabold", so lower-casing
    // the ASCII letters finds what full case mapping would, and names that are not UTF-8 pass.
    std::string lower = family.ToString();
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // The suffix is cut from `lower` as well as from `family`, since the search below would
    // otherwise find "bold" again and clear the flag. ASCII lower-casing keeps the byte count, so
    // the same five bytes go from both. "Foo Bold" asked for as bold becomes "Foo" and stays bold.
    if (bold && StringRef(lower).EndsWith(" bold")) {
        family = family.Substr(0, family.Length() - 5);
        lower.resize(lower.size() - 5);
    }
    // The search runs on the name after the cut: "Foo Bold Bold" with bold set becomes "Foo Bold"
    // and ends up not bold, the same key as "Foo Bold" asked for without bold. "Foo ExtraBold"
    // keeps the caller's flag.
    if (lower.find("bold") != std::string::npos && lower.find("extrabold") == std::string::npos) {
        bold = false;
    }
}

StringRef DocumentFonts::AddEmbeddedFont(StringRef family, bool bold, bool italic, StringRef data) {
    EmbeddedFontKeyName(family, bold);
    auto record = std::make_shared<EmbeddedFontRecord>();
    record->m_family = family.ToString();
    record->m_bold = bold;
    record->m_italic = italic;
    record->m_data = data.ToString();
    record->m_flags = data.IsEmpty() ? EmbeddedFontRecord::kEmpty : EmbeddedFontRecord::kPresent;
    // The view points into the record's own string, not into the caller's bytes. Moving the shared
    // pointer below does not move the record, so the view stays good.
    const StringRef kept = data.IsEmpty() ? StringRef() : StringRef(record->m_data);
    m_embedded[Key(record->m_family, bold, italic)] = std::move(record);
    return kept;
}

// Families compare byte for byte and styles must match exactly, so "foo" does not find "Foo". The
// suffix alone ignores case.
std::shared_ptr<const EmbeddedFontRecord> DocumentFonts::FindEmbeddedFont(StringRef family,
                                                                          bool bold,
                                                                          bool italic) const {
    EmbeddedFontKeyName(family, bold);
    const auto found = m_embedded.find(Key(family.ToString(), bold, italic));
    return found == m_embedded.end() ? nullptr : found->second;
}

const EmbeddedFontRecord* DocumentFonts::FindEmbeddedFontRaw(StringRef family, bool bold,
                                                             bool italic) const {
    // The temporary share ends with this statement; the map's share keeps the record alive.
    return FindEmbeddedFont(family, bold, italic).get();
}

StringRef DocumentFonts::RegisterFontFor(const FontSupport::FontRequest& request, StringRef data) {
    return AddEmbeddedFont(request.GetFamilyName(), request.IsBold(), request.IsItalic(), data);
}

std::shared_ptr<const EmbeddedFontRecord> DocumentFonts::FindFontFor(
    const FontSupport::FontRequest& request) const {
    return FindEmbeddedFont(request.GetFamilyName(), request.IsBold(), request.IsItalic());
}

const EmbeddedFontRecord* DocumentFonts::FindFontForRaw(
    const FontSupport::FontRequest& request) const {
    return FindEmbeddedFontRaw(request.GetFamilyName(), request.IsBold(), request.IsItalic());
}

StringRef DocumentFonts::GetEmbeddedFontData(StringRef family, bool bold, bool italic) const {
    const auto record = FindEmbeddedFont(family, bold, italic);
    // A record without a program also gives an empty view, so a caller that must tell it from a
    // missing one needs the record's flags.
    return record ? StringRef(record->m_data) : StringRef();
}

std::vector<EmbeddedFontKey> DocumentFonts::GetEmbeddedFontKeys() const {
    std::vector<EmbeddedFontKey> keys;
    keys.reserve(m_embedded.size());
    for (const auto& entry : m_embedded) {
        const auto& [family, bold, italic] = entry.first;
        // Regular gives 0, bold 1, italic 2 and both 3. For one family the map yields them as 0,
        // 2, 1, 3.
        keys.push_back({family, (bold ? 1u : 0u) | (italic ? 2u : 0u)});
    }
    // The map orders italic before bold; the key order is by family, then style word.
    std::sort(keys.begin(), keys.end(), [](const EmbeddedFontKey& a, const EmbeddedFontKey& b) {
        return std::tie(a.m_family, a.m_style) < std::tie(b.m_family, b.m_style);
    });
    return keys;
}

// Aliases are kept under the exact name given, without the bold name rule. A second alias for a
// family replaces the first.
void DocumentFonts::SetFontAlias(StringRef family, StringRef alias) {
    m_aliases[family.ToString()] = alias.ToString();
}

// One step is looked up: an alias that has an alias itself is not followed. `alias` is untouched
// when nothing is found.
bool DocumentFonts::FindFontAlias(StringRef family, std::string& alias) const {
    const auto found = m_aliases.find(family.ToString());
    if (found == m_aliases.end()) {
        return false;
    }
    alias = found->second;
    return true;
}

void DocumentFonts::AddFontNameGroup(std::vector<std::string> names) {
    m_groups.push_back(std::move(names));
}

}  // namespace Layout
}  // namespace qel
