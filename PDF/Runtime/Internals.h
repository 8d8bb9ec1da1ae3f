// The library's internal start and its release: the settings, the shared device colour spaces,
// the platform-information provider and the built-in resources document, and at release the
// colour-management engine (which the first conversion makes); and the internals mutex that
// guards them.
#pragma once

#include <mutex>

namespace qel {
namespace PDF {

// Recursive; held by InitInternals, ReleaseInternals, Settings::FirstUse, by the first reader of
// the temporary folder while it removes stale files, and by users of the resources document.
// Lock order: the initialisation mutex (PDF/Initialize.h) first, then this one. It lives as long
// as the process, so that no thread ever waits on a destroyed mutex.
std::recursive_mutex& GetInternalsMutex();

// Creates what is missing and opens the resources document, whose bytes are read by its first use
// (PDF/Runtime/ResourcesDoc.h); does nothing more when the document is already open.
void InitInternals();
// Releases, in this order, the colour-management engine, the resources document, the settings,
// the device colour spaces and the platform-information provider.
void ReleaseInternals();

}  // namespace PDF
}  // namespace qel
