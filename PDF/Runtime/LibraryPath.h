// Where the library's own shared-library file "libKorvaneC.so" lies, found in the process's memory
// map. A statically linked program maps no such file.
#pragma once

#include <string>

#include "Common/UString.h"

namespace qel {
namespace PDF {

// The folder, with its final "/", of the library's file as mapped into the process
// ("/proc/self/maps"); the empty string when it is not mapped.
UString GetLibraryPath();
// The same search in a memory-map listing of the "/proc/<pid>/maps" format: the first line that
// names a file "libKorvaneC.so" in its sixth field. Lines without six fields, or whose file has
// another name, are passed over; a missing listing gives the empty string.
UString FindLibraryFolderInMaps(const std::string& maps_file);

}  // namespace PDF
}  // namespace qel
