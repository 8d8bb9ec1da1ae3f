#include "PDF/FontSystemStandIn.h"

namespace qel {
namespace PDF {

void ReleaseBase14FontCache() {}

void ClearFontNameMap() {}

void ClearFontLoadingTables() {}

}  // namespace PDF
}  // namespace qel
