// The raise of a failed layout check.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Raises Layout::LayoutAssertException for the check `condition` (its text as written in the
// check): the exception's condition is the text in parentheses, its message the text itself.
[[noreturn]] void RaiseLayoutAssert(const char* condition, std::int32_t line, const char* file,
                                    const char* function);

}  // namespace Layout
}  // namespace qel
