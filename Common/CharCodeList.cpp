/*
 * Filters codes before appending; just adjacent repeats go: 65, 65, 66, 65 leaves 65, 66, 65.
 */
#include "Common/CharCodeList.h"

namespace qel {

void RecordCharCode(FlexVector<std::uint32_t>& codes, std::uint32_t code) {
    if (code < 32 || (!codes.IsEmpty() && codes[codes.GetCount() - 1] == code)) {
        return;
    }
    codes.PushBack(code);
}

}  // namespace qel
