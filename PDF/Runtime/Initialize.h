// Starting and stopping the library: Initialize brings up every process-wide service in a fixed
// order, Terminate releases them again. Both run under the initialisation mutex, which is
// recursive, lives as long as the process and comes before the internals mutex in lock order.
#pragma once

#include <cstdint>

#include "PDF/Font/FontConfigStart.h"

namespace qel {
namespace PDF {

// Starts the library; a call while it is initialised does nothing. Raises Common::Exception when
// the environment's locale is not usable ("localesConfiguredCorrectly", before anything else
// happens), and what a failing step raises otherwise. After a failure what already ran stays in
// place. `font_config_start` tells when the fontconfig set-up runs. The OpenSSL providers are not
// loaded here but by the first digest or signature (Common/Crypto/OpenSSLProviders.h), nor is the
// XMP toolkit started but by its first start (PDF/Runtime/XMPToolkit.h); Terminate unloads and
// ends them.
void Initialize(FontConfigStart font_config_start = FontConfigStart::kOnThread);
// With level 0 or below releases what Initialize started; a positive level, or a library that is
// not initialised, changes nothing.
void Terminate(std::int32_t level);
// True when Initialize has finished and Terminate has not run since; false for code that
// Initialize runs.
bool IsInitialized();

// The message of a call that needs the library's set-up and finds the library not started.
constexpr const char* kNotStartedMessage =
    "The library is not started: call Setup::StartLibrary (Setup/Start.h) before this call";
// Raises kNotStartedMessage, with the condition "PDF::IsInitialized()" and the caller's line,
// file and function, unless the library is started.
void RequireInitialized(std::int32_t line, const char* file, const char* function);

}  // namespace PDF
}  // namespace qel
