// The calls this library makes into the libraries above it, in one table: every call that the
// start-up, the shutdown or another operation of this library must make into a library that
// stands on it (the text-editing engine, the layout output) is one plain function pointer here.
// The program fills the table before it starts the library (Apps/Quillkit/ProgramServices.cpp);
// it stays installed across Terminate and a new Initialize. Each slot may be none (not
// installed): its comment says what this library does then, which is what it does on its own,
// without the libraries above it.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

struct LibraryServices {
    // The text-editing engine's start, the last step of Initialize, whose result (an engine
    // error code, 0 for success) is ignored. Not installed: the engine is not started.
    std::int32_t (*m_start_text_editing)() = nullptr;
};

// Installs a copy of the table (ClearLibraryServices takes it away).
void InstallLibraryServices(const LibraryServices& services);
void ClearLibraryServices();
// A copy of the installed table, taken under its lock.
LibraryServices GetLibraryServices();

}  // namespace PDF
}  // namespace qel
