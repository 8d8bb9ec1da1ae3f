// Starting and stopping the whole library as the program does: the library services that PDF asks
// of the libraries above it, then PDF's own start-up.
#pragma once

#include "PDF/Font/FontConfigStart.h"

namespace qel {
namespace Setup {

// Installs PDF's library services (PDF/Runtime/LibraryServices.h) with the libraries that answer
// them: the text-editing engine's start (Morvat/mvd) and the layout of annotation text
// (PDF/Layout). Done by StartLibrary; a program that starts PDF itself calls this first.
void InstallServices();

// Installs the services and starts the library (PDF::Initialize with `font_config_start`, which
// tells when the fontconfig set-up runs); a call while the library runs installs the services
// again and starts nothing. The start's errors pass (PDF/Runtime/Initialize.h names them).
void StartLibrary(PDF::FontConfigStart font_config_start = PDF::FontConfigStart::kOnThread);

// Releases what StartLibrary started; the services stay installed for a new start.
void StopLibrary();

}  // namespace Setup
}  // namespace qel
