// The engine's search for resource files on the library's resource search path (each folder
// ends with its separator, and the name is appended to it).
#pragma once

#include <memory>

#include "Filters/StdFile.h"

namespace qel {

// The path of the first search folder that holds the file, in a new block the caller frees;
// none after raising code 5 "Unable to create Filter for '%s'" (or code 4).
char* mvdResourcePath(const char* name);
// The found file, or the name itself when no folder holds it, opened for reading; the file
// stream's exception passes. The found path goes to *foundPath when asked for (none when the name
// was opened as given).
std::unique_ptr<Filters::StdFile> mvdOpenResource(const char* name, char** foundPath);

}  // namespace qel
