// Stand-ins for what the start-up and the terminate sequence need of the fonts subsystem until it
// exists: its caches and the background fontconfig set-up.
#pragma once

#include "Common/StringList.h"
#include "Common/UString.h"

namespace qel {
namespace PDF {

// Releases the 14 cached standard fonts, last slot first; nothing is cached yet.
void ReleaseBase14FontCache();
// Clears the name-keyed font map; it holds nothing yet.
void ClearFontNameMap();
// Clears the two font-loading tables under the font-loading mutex and marks them not built.
void ClearFontLoadingTables();
// Releases the fontconfig state when the set-up started fontconfig; it never does yet.
void ReleaseFontConfig();

}  // namespace PDF

// Starts the background set-up "FontConfig Setup" at most once per process; there is no
// fontconfig set-up to run yet, so only the once-flag is set.
void StartFontConfigSetup(const UString& config_folder, const StringList& folders);
bool HasFontConfigSetupStarted();

}  // namespace qel
