/*
 * Finds the library's folder by scanning a memory-map listing line by line and cutting the mapped
 * path after its last slash.
 */
#include "PDF/Runtime/LibraryPath.h"

#include <cstdio>
#include <fstream>

#include "Common/StringRef.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kLibraryFileName = "libKorvaneC.so";

}  // namespace

UString GetLibraryPath() {
    return FindLibraryFolderInMaps("/proc/self/maps");
}

UString FindLibraryFolderInMaps(const std::string& maps_file) {
    std::ifstream maps(maps_file);
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(kLibraryFileName) == std::string::npos) {
            continue;
        }
        char path[4096];
        // Starred fields are read but not stored, so the result is 1 only when a path follows
        // them; the width 4095 leaves room for the terminating null.
        if (std::sscanf(line.c_str(), "%*x-%*x %*s %*x %*x:%*x %*u %4095s", path) != 1) {
            continue;
        }
        const StringRef mapped(path);
        const std::uint32_t slash = mapped.FindLast('/');
        // For "/opt/app/libKorvaneC.so" the slash is at 8, the length is 9 and the folder is
        // "/opt/app/". A file named "libKorvaneC.so.1" passes the first search but fails the exact
        // comparison below.
        const std::uint32_t folder_length = slash == StringRef::npos ? 0 : slash + 1;
        if (mapped.Substr(folder_length) == StringRef(kLibraryFileName)) {
            return UString(mapped.Substr(0, folder_length).ToString(), e_ascii_bytes);
        }
    }
    return UString();
}

}  // namespace PDF
}  // namespace qel
