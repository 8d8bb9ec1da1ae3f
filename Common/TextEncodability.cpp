#include "Common/TextEncodability.h"

#include "Common/PDFDocEncoding.h"

namespace qel {

namespace {

bool Passes(std::uint16_t unit, std::uint32_t kind) {
    switch (kind) {
        case 0:
            return unit <= 0xFF;
        case 1:
        case 3:
            return unit != 0 && (unit & 0x80) == 0;
        case kPDFDocEncodingKind:
            return UnicodeToPDFDocEncoding(unit) > 0;
        case 4:
            return unit != 0;
        default:
            return false;
    }
}

}  // namespace

bool CanEncodeText(const std::uint16_t* units, std::uint32_t count, std::uint32_t kind) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!Passes(units[i], kind)) {
            return false;
        }
    }
    return true;
}

}  // namespace qel
