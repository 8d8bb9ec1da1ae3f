// The raise of a markup or template error: Layout::TemplateException with a message that begins
// "Template error: ".
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace Template {

[[noreturn]] void RaiseTemplateError(const char* condition, std::int32_t line, const char* file,
                                     const char* function, const std::string& message);

}  // namespace Template
}  // namespace qel
