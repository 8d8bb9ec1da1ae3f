// The warning hook of non-fatal checks: it does nothing and processing goes on.
#pragma once

#include <cstdint>

namespace qel {
namespace Common {

void ReportWarning(const char* condition, std::int32_t line, const char* file, const char* function,
                   const char* message);

// The error handler installed in Little CMS (context, error code, text): forwards the text to
// ReportWarning with empty condition, file and function and line 0.
void ReportColorManagementError(void* context, unsigned int error_code, const char* text);

// Test support: an observer that sees every warning. None is installed in the program.
using WarningObserver = void (*)(const char* condition, std::int32_t line, const char* file,
                                 const char* function, const char* message);
void SetWarningObserver(WarningObserver observer);

}  // namespace Common
}  // namespace qel
