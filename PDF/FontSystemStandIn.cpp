#include "PDF/FontSystemStandIn.h"

#include <atomic>
#include <mutex>

namespace qel {
namespace PDF {
namespace {

std::atomic<bool> g_font_tables_built{false};

}  // namespace

void InitFontTables() {
    g_font_tables_built = true;
}

void FreeFontTables() {
    g_font_tables_built = false;
}

bool AreFontTablesBuilt() {
    return g_font_tables_built;
}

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
