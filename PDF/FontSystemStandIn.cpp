#include "PDF/FontSystemStandIn.h"

#include <atomic>
#include <mutex>

namespace qel {
namespace PDF {

void ReleaseBase14FontCache() {}

void ClearFontNameMap() {}

void ClearFontLoadingTables() {}

void ReleaseFontConfig() {}

}  // namespace PDF

namespace {

std::atomic<bool> g_font_config_setup_started{false};

}  // namespace

void StartFontConfigSetup(const UString&, const StringList&) {
    g_font_config_setup_started.exchange(true);
}

bool HasFontConfigSetupStarted() {
    return g_font_config_setup_started;
}

}  // namespace qel
