#include "Morvat/global/mvtOutputMap.h"

#include <cstring>
#include <vector>

#include "Morvat/global/ichar.h"
#include "Morvat/global/wildMatch.h"

namespace qel {
namespace {

// The narrow text as a wide string, byte by byte.
std::vector<ichar> Widen(const char* text) {
    std::vector<ichar> wide;
    for (const char* p = text; *p; ++p) {
        wide.push_back(static_cast<ichar>(static_cast<unsigned char>(*p)));
    }
    wide.push_back(0);
    return wide;
}

}  // namespace

OutputCharMap* outputMapForFont(const MvtFontMap* list, const char* fontName) {
    if (!list || !fontName) {
        return nullptr;
    }
    const std::vector<ichar> name = Widen(fontName);
    const MvtFontMap* best = nullptr;
    std::size_t best_length = 0;
    for (const MvtFontMap* entry = list; entry; entry = entry->next) {
        if (!entry->pattern) {
            continue;
        }
        const std::size_t length = std::strlen(entry->pattern);
        if ((!best || length > best_length) &&
            mvtWildMatchAll(name.data(), Widen(entry->pattern).data(), true)) {
            best = entry;
            best_length = length;
        }
    }
    return best ? best->map : nullptr;
}

}  // namespace qel
