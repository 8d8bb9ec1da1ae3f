// The font matcher of a JSON font list: which file of which substitute font serves a request.
// Web font lists, the "fonts.json" of font folders and the layout engine's font metadata share
// the format.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/WorkerVar.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/PatternMatcher.h"

namespace qel {
namespace FontSupport {

// Code points first to first + count - 1 that an entry serves from target, target + 1, ...
struct RemappedRange {
    std::uint32_t target;
    std::uint32_t first;
    std::uint32_t count;
};

// One entry of a font list: a family, the code points it covers, its style files by style key
// ("500", "700I", ...) and the extensions and folder of its files. A child entry ("parent")
// takes everything but its id, coverage, remapped ranges and family name from its parent.
class SubstituteFont {
public:
    // Reads an entry dictionary. Raises "SubstituteFont json source must be an object",
    // "SubstituteFont extension array missing or malformed" and "Variant dictionary missing or
    // malformed".
    explicit SubstituteFont(const WorkerVar& input);

    StringRef GetId() const { return m_id; }
    StringRef GetParent() const { return m_parent; }
    const FontRequest& GetRequest() const { return m_request; }
    StringRef GetFamilyName() const { return m_request.GetFamilyName(); }
    // The remapped ranges and their count; none when there are no ranges.
    const RemappedRange* GetRemappedRanges(std::uint32_t& count) const;

private:
    friend class FontMatcher;

    // Reads "U+first-U+last:U+target, ..." and extends the coverage by the ranges; a malformed
    // item leaves no range at all.
    void ParseRemappedRanges(StringRef text);
    // Copies what a child does not keep of its own from the parent.
    void InheritFrom(const SubstituteFont& parent);
    // The file of the variant nearest to the request's weight with its slant, or empty.
    StringRef NearestVariant(const FontRequest& request) const;
    // The file of the variant with the request's style key, or empty.
    StringRef ExactVariant(const FontRequest& request) const;

    std::string m_id;
    FontRequest m_request;
    std::string m_root_url;
    std::string m_parent;
    std::vector<std::string> m_variant_keys;
    std::vector<std::string> m_variant_files;
    std::vector<std::string> m_extensions;
    std::vector<RemappedRange> m_remapped_ranges;
};

// The entries and match patterns of a font list and the file extensions preferred for loading.
class FontMatcher {
public:
    // Reads a font list {"fontList": [entries], "matchPatterns": [patterns]}. Raises "Expecting
    // a json dictionary", "Input json missing required array \"fonts\"", "Input json missing
    // required array \"matchPatterns\"", "Cannot find parent %s for for font id %s", and what
    // the entries and patterns raise.
    explicit FontMatcher(const WorkerVar& input);

    // The matcher of a pattern description {"type": "Wildcard" | "String" | "All" | "None"
    // (any letter case), "match": text}; the wildcard "*" gives an All matcher. Raises
    // "Unrecognized matcher type: %s" for any other type, a missing one and a value that is not
    // a dictionary included.
    static std::unique_ptr<iPatternMatcher> CreateFromJson(const WorkerVar& description);

    // The URL of the file to load for the request, joined to base, or empty; `entry` (when
    // given) receives the chosen entry, none when nothing matches.
    SmallString<128> Match(const FontRequest& request, StringRef base,
                           const SubstituteFont** entry = nullptr) const;

    // Puts the extension (without leading and trailing ".") first among the preferred ones.
    void AddPreferredExtension(StringRef extension);
    // Removes the extension (without leading and trailing ".") from the preferred ones.
    void RemovePreferredExtension(StringRef extension);
    std::uint32_t GetFontCount() const { return static_cast<std::uint32_t>(m_fonts.size()); }

private:
    struct MatchPattern {
        std::unique_ptr<iPatternMatcher> matcher;
        SmallString<16> target;
    };

    // The position of the first pattern that gives a URL for the request, or -1.
    std::int32_t PatternPass(const FontRequest& request, StringRef base, SmallString<128>& url,
                             const SubstituteFont*& entry) const;
    SmallString<128> FileUrl(const SubstituteFont& entry, const FontRequest& request,
                             StringRef base, bool strict) const;
    const SubstituteFont* Find(StringRef id) const;

    std::map<std::string, SubstituteFont> m_fonts;
    std::vector<MatchPattern> m_patterns;
    std::vector<std::string> m_preferred_extensions;
};

}  // namespace FontSupport
}  // namespace qel
