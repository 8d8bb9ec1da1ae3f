// Hyphenation of the words of text runs: one pattern dictionary per language for a whole
// pagination (English from the text-editing engine's built-in patterns, other languages from the
// resource pack's chunk of their two-letter name), and the break marks of a word from its soft
// hyphens or from its language's patterns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
struct HyphenDict;

class ChunkedFileContainer;

namespace Layout {

// The language key of a locale: its first two bytes, lower-cased code point by code point
// (damaged UTF-8 reads as U+FFFD); shorter for a shorter locale.
std::string HyphenationLanguageKey(StringRef locale);

class HyphenatorCache {
public:
    // Over the resource pack (which must outlive the cache); none: English only.
    explicit HyphenatorCache(ChunkedFileContainer* resources);
    ~HyphenatorCache();
    HyphenatorCache(const HyphenatorCache&) = delete;
    HyphenatorCache& operator=(const HyphenatorCache&) = delete;

    // The dictionary of the locale's language, loaded on first use, or none when the resource
    // pack has no patterns for it (looked up again on the next call). The engine's and the
    // resource pack's errors pass.
    const HyphenDict* Get(StringRef locale);

private:
    struct FreeDict {
        void operator()(HyphenDict* dict) const;
    };
    ChunkedFileContainer* m_resources;
    std::map<std::string, std::unique_ptr<HyphenDict, FreeDict>> m_dictionaries;
};

// The break marks of a word, one per code point (bit 0 set: a break is allowed after it), or
// none when no break is known. Soft hyphens (U+00AD) decide alone: the code point before each
// allows a break, and the marks then have one entry per byte of the word. Otherwise, when
// `use_patterns` is set, the patterns of the locale's language decide.
std::vector<std::int32_t> FindHyphenationPoints(HyphenatorCache& cache, StringRef word,
                                                StringRef locale, bool use_patterns);

}  // namespace Layout
}  // namespace qel
