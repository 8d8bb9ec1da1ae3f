// The slot of the process-wide fontconfig font set.
#include "FontSupport/FontConfigFontSet.h"

#include <atomic>

namespace qel {
namespace FontSupport {

namespace {

std::atomic<FcFontSet*> g_font_set{nullptr};

}  // namespace

FcFontSet* GetFontConfigFontSet() {
    return g_font_set.load();
}

void SetFontConfigFontSet(FcFontSet* set) {
    g_font_set.store(set);
}

}  // namespace FontSupport
}  // namespace qel
