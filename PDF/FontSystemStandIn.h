// Stand-ins for what the terminate sequence needs of the fonts subsystem until it exists: its
// caches.
#pragma once

namespace qel {
namespace PDF {

// Clears the name-keyed font map; it holds nothing yet.
void ClearFontNameMap();
// Clears the two font-loading tables under the font-loading mutex and marks them not built.
void ClearFontLoadingTables();

}  // namespace PDF
}  // namespace qel
