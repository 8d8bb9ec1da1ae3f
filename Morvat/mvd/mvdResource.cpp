/*
 * Looks for a resource by joining its name to each search folder in turn, and opens the first file
 * that exists. When no folder holds it, the name is opened as given.
 */
#include "Morvat/mvd/mvdResource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "PDF/Runtime/Settings.h"

namespace qel {
namespace {

constexpr std::uint32_t kResourceBufferSize = 65536;

}  // namespace

char* mvdResourcePath(const char* name) {
    if (!name) {
        name = "";
    }
    const StringList folders = PDF::Settings::GetResourceSearchPaths();
    for (const UString& folder : folders) {
        char utf8_folder[511];
        folder.ConvertToUtf8(utf8_folder, sizeof(utf8_folder), true);
        // The extra byte is for the terminator: "res/" and "a.txt" need 4 + 5 + 1 = 10.
        const std::size_t size = std::strlen(utf8_folder) + std::strlen(name) + 1;
        auto* path = static_cast<char*>(mvtMalloc(size, "Resource search path"));
        if (!path) {
            return nullptr;
        }
        std::snprintf(path, size, "%s%s", utf8_folder, name);
        if (mvtFileExists(path)) {
            return path;
        }
        std::free(path);
    }
    mvtSetError("mvd", 520, MVT_ERR_OPEN, "Unable to create Filter for '%s'", name);
    return nullptr;
}

std::unique_ptr<Filters::StdFile> mvdOpenResource(const char* name, char** foundPath) {
    char* found = mvdResourcePath(name);
    // A failed search leaves an error in the record, though the bare name may still open, so it is
    // cleared here.
    mvtClearError();
    // Owning the path here frees it when opening the stream throws; *foundPath is then left
    // unwritten.
    std::unique_ptr<char, void (*)(void*)> owned(found, &std::free);
    std::unique_ptr<Filters::StdFile> file = Filters::StdFile::StdFileFromUTF8Path(
        found ? found : (name ? name : ""), Filters::StdFile::e_read_mode, kResourceBufferSize);
    if (foundPath) {
        *foundPath = owned.release();
    }
    return file;
}

}  // namespace qel
