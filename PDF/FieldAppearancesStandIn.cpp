#include "PDF/FieldAppearancesStandIn.h"

#include "Common/Exception.h"

namespace qel {

void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc&) {
    throw Common::FormatException("false", 30, "PDF/FieldAppearances", "RefreshFieldAppearances",
                                  "Field appearances cannot be regenerated");
}

}  // namespace qel
