// The program's table of the calls that the library makes into the libraries above it
// (PDF/Runtime/LibraryServices.h): installed before the library starts, by the program and by
// whatever runs the library as the program does (the fuzz programs).
#pragma once

namespace qel {

// Installs the program's library services.
void InstallProgramServices();

}  // namespace qel
