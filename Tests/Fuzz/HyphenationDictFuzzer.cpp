// Loads the input as a TeX hyphenation dictionary from a stream with no base folder (so every
// "\input" is refused), then hyphenates a few fixed words and the first whitespace-separated
// words of the input itself with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Filters/ExtBufInputFilter.h"
#include "Morvat/global/hyphenate.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtError.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::size_t kMaxInputBytes = 1 << 20;
constexpr std::size_t kMaxInputWords = 64;

const char16_t* const kWords[] = {u"hyphenation",   u"university", u"table", u"well-known",
                                  u"\u00E9t\u00E9", u"a",          u""};

void Hyphenate(const HyphenDict* dict, const ichar* word) {
    std::int32_t values[256] = {};
    mvtHyphenateWord(dict, word, values);
}

// Hyphenates the first words of the input, decoded as the dictionary text is.
void HyphenateInputWords(const HyphenDict* dict, const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ichar* wide = utf8toistrAlloc(text.c_str());
    if (!wide) {
        return;
    }
    std::u16string all(wide);
    std::free(wide);
    std::size_t words = 0;
    for (std::size_t at = 0; at < all.size() && words < kMaxInputWords; ++words) {
        const std::size_t end = all.find_first_of(u" \t\r\n", at);
        const std::u16string word = all.substr(at, end == std::u16string::npos ? end : end - at);
        Hyphenate(dict, word.c_str());
        if (end == std::u16string::npos) {
            break;
        }
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    try {
        Filters::ExtBufInputFilter stream(data, static_cast<std::uint32_t>(size));
        HyphenDict* dict = loadHyphenationDict(nullptr, &stream);
        if (dict) {
            for (const char16_t* word : kWords) {
                Hyphenate(dict, word);
            }
            HyphenateInputWords(dict, data, size);
            freeHyphenationDict(dict);
        }
    } catch (const Common::Exception&) {
    }
    mvtClearError();
    return 0;
}
