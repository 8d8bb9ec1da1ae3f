// Stand-ins for what the start-up needs of the font support until it exists: the process-wide
// FreeType library, its font list and web-font provider, and the global FreeType mutex.
#pragma once

#include <memory>
#include <mutex>

#include "Common/StringList.h"
#include "Common/UString.h"
#include "PDF/LibraryInstance.h"

namespace qel {
namespace FT {

// Keeps what it is made with; loads no fonts yet.
class FreeTypeLibrary {
public:
    FreeTypeLibrary(const UString& cache_folder, PDF::LibraryInstance* library_instance)
        : m_cache_folder(cache_folder), m_library_instance(library_instance) {}

    void SetExternalMutex(std::mutex* mutex) { m_external_mutex = mutex; }
    std::mutex* GetExternalMutex() const { return m_external_mutex; }
    const UString& GetCacheFolder() const { return m_cache_folder; }
    PDF::LibraryInstance* GetLibraryInstance() const { return m_library_instance; }

    // Looks for a font list "fonts.json" in the folders; there is no font list reader yet.
    void LoadFontList(const StringList& folders);
    // Makes the web-font provider; there is none yet.
    void GetWebFontProvider();

private:
    UString m_cache_folder;
    PDF::LibraryInstance* m_library_instance;
    std::mutex* m_external_mutex = nullptr;
};

// Not recursive; taken around every FreeType call.
std::mutex& GetGlobalFreeTypeMutex();
// Makes the process-wide library, replacing the one before.
void CreateFreeTypeLibrary(const UString& cache_folder, PDF::LibraryInstance* library_instance);
// The process-wide library; empty when there is none.
std::shared_ptr<FreeTypeLibrary> GetFreeTypeLibrary();
// Drops the process-wide reference and clears the pointer.
void ReleaseFreeTypeLibrary();

}  // namespace FT
}  // namespace qel
