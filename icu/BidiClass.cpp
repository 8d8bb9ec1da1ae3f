/*
 * Reduces ICU's character direction to three classes, looking it up through the library opened on
 * first use.
 */
#include "icu/BidiClass.h"

#include "icu/LibICU.h"

namespace qel {
namespace BIDI {

std::int32_t GetBidiClass(std::uint32_t code_point) {
    switch (ICU::LibICU().u_charDirection(static_cast<UChar32>(code_point))) {
        case U_LEFT_TO_RIGHT:
        case U_EUROPEAN_NUMBER:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_LEFT_TO_RIGHT_ISOLATE:
            return 0;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_RIGHT_TO_LEFT_ISOLATE:
            return 1;
        // Arabic-Indic digits, spaces and the pop controls land here: U+0661 gives 2, while the
        // European digit U+0031 gives 0.
        default:
            return 2;
    }
}

}  // namespace BIDI
}  // namespace qel
