// Hyphenation dictionaries by language and the break marks of words.
#include "Layout/FlowDocument/Text/Hyphenation.h"

#include "Common/CaseMapping.h"
#include "Common/UnicodeUtils.h"
#include "Filters/ChunkedFileContainer.h"
#include "Filters/ExtBufInputFilter.h"
#include "Layout/FlowDocument/Text/TextSpans.h"
#include "Morvat/global/hyphenate.h"

namespace qel {
namespace Layout {
namespace {

// Finds break marks in two stages. A word is first scanned for soft hyphens, and a single one
// settles the result without any dictionary. Otherwise, if patterns are wanted, the word is
// rewritten as UTF-16 and run against the dictionary that the cache keeps under a lower-cased
// language key. The cache owns its dictionaries and drops none before its own end, so a pointer
// from it stays good for as long as the cache lives.
constexpr std::uint32_t kSoftHyphen = 0xAD;
// The engine's room for the values of one word.
constexpr std::size_t kHyphenValues = 256;

}  // namespace

// Both "EN-us" and "en-GB" give "en", so the regional variants of a language share one cache
// entry.
std::string HyphenationLanguageKey(StringRef locale) {
    const StringRef head = locale.Substr(0, 2);
    std::string key;
    char buffer[8];
    for (std::uint32_t offset = 0; offset < head.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(head, offset);
        offset += decoded.m_length;
        const StringRef bytes =
            Uni::CodePointToUtf8(ToLowerCodePoint(decoded.m_code_point), buffer);
        key.append(bytes.Data(), bytes.Length());
    }
    return key;
}

HyphenatorCache::HyphenatorCache(ChunkedFileContainer* resources) : m_resources(resources) {}

HyphenatorCache::~HyphenatorCache() = default;

void HyphenatorCache::FreeDict::operator()(HyphenDict* dict) const {
    freeHyphenationDict(dict);
}

const HyphenDict* HyphenatorCache::Get(StringRef locale) {
    const std::string key = HyphenationLanguageKey(locale);
    const auto found = m_dictionaries.find(key);
    if (found != m_dictionaries.end()) {
        return found->second.get();
    }
    HyphenDict* dict = nullptr;
    // English works without a resource pack. For other keys a null pack reads as empty patterns,
    // which ends in no dictionary.
    if (key == "en") {
        dict = loadHyphenationDict(nullptr, nullptr);
    } else {
        const StringRef patterns =
            m_resources != nullptr ? m_resources->ReadChunk(key) : StringRef();
        if (patterns.IsEmpty()) {
            return nullptr;
        }
        Filters::ExtBufInputFilter stream(patterns);
        dict = loadHyphenationDict(nullptr, &stream);
    }
    // A failed load is not stored, so the map holds no null entries.
    if (dict == nullptr) {
        return nullptr;
    }
    return m_dictionaries.emplace(key, std::unique_ptr<HyphenDict, FreeDict>(dict))
        .first->second.get();
}

std::vector<std::int32_t> FindHyphenationPoints(HyphenatorCache& cache, StringRef word,
                                                StringRef locale, bool use_patterns) {
    std::vector<std::int32_t> marks;
    std::uint32_t count = 0;
    bool soft_hyphen = false;
    for (std::uint32_t offset = 0; offset < word.Length(); ++count) {
        const DecodedCodePoint decoded = DecodeCodePointAt(word, offset);
        offset += decoded.m_length;
        if (decoded.m_code_point != kSoftHyphen) {
            continue;
        }
        // Sized in bytes, which is never less than the number of code points, so the index below
        // stays in range. For "co", U+00AD, "op" the soft hyphen comes at count 2, and the marks
        // become 0, 1, 0, 0, 0, 0.
        if (marks.empty()) {
            marks.assign(word.Length(), 0);
        }
        soft_hyphen = true;
        // A leading soft hyphen has nothing before it to mark, yet it still turns the patterns
        // off.
        if (count != 0) {
            marks[count - 1] = 1;
        }
    }
    if (soft_hyphen || !use_patterns) {
        return marks;
    }

    // The word in UTF-16, damaged bytes as U+FFFD, NUL-terminated for the engine.
    std::u16string units;
    for (std::uint32_t offset = 0; offset < word.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(word, offset);
        offset += decoded.m_length;
        std::uint16_t pair[2];
        std::uint32_t written = 0;
        CodePoint_to_UTF16Nat(decoded.m_code_point, pair, 2, &written);
        units.append(pair, pair + written);
    }
    const HyphenDict* dict = cache.Get(locale);
    std::int32_t values[kHyphenValues] = {};
    if (dict == nullptr || mvtHyphenateWord(dict, units.c_str(), values) == 0) {
        return marks;
    }
    // values[k] is the digit after unit k: a code point's mark is the digit after its last
    // unit, the low surrogate of a pair.
    marks.assign(units.size(), 0);
    // Walks units and code points side by side. For U+1D400 followed by "a" there are three units:
    // marks[0] takes values[1], marks[1] takes values[2], and marks[2] stays 0.
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < count && position < units.size(); ++i) {
        position += units[position] >= 0xD800 && units[position] <= 0xDBFF ? 2 : 1;
        if (position - 1 < kHyphenValues) {
            marks[i] = values[position - 1];
        }
    }
    return marks;
}

}  // namespace Layout
}  // namespace qel
