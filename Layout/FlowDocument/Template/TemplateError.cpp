/*
 * Turns a failed template check into a thrown Layout::TemplateException. The message passes
 * through unchanged, so the caller adds any prefix.
 */
#include "Layout/FlowDocument/Template/Private/TemplateError.h"

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Template {

void RaiseTemplateError(const char* condition, std::int32_t line, const char* file,
                        const char* function, const std::string& message) {
    throw Layout::TemplateException(condition, line, file, function, message.c_str());
}

}  // namespace Template
}  // namespace qel
