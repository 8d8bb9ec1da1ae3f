/*
 * Turns a failed check into an exception: "n >= 0" is passed on both as "(n >= 0)" and in its bare
 * form.
 */
#include "Layout/FlowDocument/LayoutAssert.h"

#include <string>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Layout {

void RaiseLayoutAssert(const char* condition, std::int32_t line, const char* file,
                       const char* function) {
    const std::string enclosed = std::string("(") + condition + ")";
    throw LayoutAssertException(enclosed.c_str(), line, file, function, condition);
}

}  // namespace Layout
}  // namespace qel
