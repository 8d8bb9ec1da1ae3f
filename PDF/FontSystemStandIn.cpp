#include "PDF/FontSystemStandIn.h"

namespace qel {
namespace PDF {

void ClearFontNameMap() {}

void ClearFontLoadingTables() {}

}  // namespace PDF
}  // namespace qel
