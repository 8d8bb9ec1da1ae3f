// The calls this library makes into the engine's PDF layer above it, in one table: every call
// that the global layer must make upward is one plain function pointer here. The PDF layer fills
// the table when the engine starts (`mvdInit`) and empties it when the engine's state is freed.
// Each slot may be none (not installed): its comment says what this library does then, which is
// what it does on its own, without the layer above it.
#pragma once

#include <memory>

#include "Filters/StdFile.h"

namespace qel {

struct MvtServices {
    // Opens a resource file by name: the file of that name in the first of the library's
    // resource search folders that holds it, else the name as a path; the file stream's
    // exception passes. The path opened goes to *foundPath (a block the caller frees; none when
    // the name was opened as given). Asked by `loadHyphenationDict` for a dictionary named by a
    // path. Not installed: the path is opened as given.
    std::unique_ptr<Filters::StdFile> (*m_open_resource)(const char* name,
                                                         char** foundPath) = nullptr;
};

// Installs a copy of the table.
void mvtInstallServices(const MvtServices& services);
// Empties the table (every slot not installed).
void mvtClearServices();
// A copy of the installed table, taken under its lock.
MvtServices mvtGetServices();

}  // namespace qel
