// Reading the options dictionary of image creation into the record the decoders receive.
#include <cmath>
#include <limits>

#include "PDF/Image/Image.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

Image::ImportOptions Image::ReadImportOptions(const SDF::Obj* options) {
    ImportOptions result;
    if (!SDF::ObjIsDict(options)) {
        return result;
    }
    const SDF::Obj* xps = options->FindObj(SDF::Name("XPS_SPEC"));
    if (xps != nullptr && !xps->IsFree() && xps->IsBool()) {
        result.m_xps_mode = xps->GetBool();
    }
    const SDF::Obj* page = options->FindObj(SDF::Name("PageNumber"));
    if (SDF::ObjIsNumber(page)) {
        // Truncated toward zero; a value beyond 32 bits (or NaN) keeps the default rather than
        // converting out of range.
        const double number = std::trunc(page->GetNumber());
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            result.m_page_number = static_cast<std::int32_t>(number);
        }
    }
    return result;
}

}  // namespace PDF
}  // namespace qel
