// The process-wide settings: the resources folder, the cache folder, the temporary folder and
// the resource search paths. The folders start empty and are filled from the platform
// information by the first FirstUse; the search paths start with "./".
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Common/StringList.h"
#include "Common/UString.h"
#include "PDF/Font/FontConfigStart.h"
#include "PDF/Runtime/ResourceSearchPaths.h"

namespace qel {
namespace PDF {

// Every operation works on the instance in the slot and tolerates an empty slot (after the
// library's terminate sequence): getters then return an empty string or list and setters do
// nothing. Each field has its own mutex; readers get copies.
class Settings {
public:
    // The slot; the first call of the process puts a new instance there.
    static Settings*& GetInstance();
    // Puts a new instance into an empty slot (the internal start after a terminate).
    static void CreateInstanceIfNone();
    // Deletes the instance and empties the slot.
    static void ReleaseInstance();

    // On the first call for an instance fills the empty folders from the platform information
    // (under the internals mutex) and returns true; false on every later call and without an
    // instance.
    static bool FirstUse();

    static UString GetCacheFolder();
    static UString GetTempFolder();
    static UString GetResourcesPath();
    // Replaces the resources path and registers the new location before unregistering the old.
    static void SetResourcesPath(const UString& path);
    // A location with a file extension is a file: the file and its folder are registered; any
    // other is a folder. Nothing for an empty path.
    static void AddResourcesPath(const UString& path);
    static void RemoveResourcesPath(const UString& path);
    static void AddResourceSearchPath(const UString& path);
    static void RemoveResourceSearchPath(const UString& path);
    static StringList GetResourceSearchPaths();

    // Starts the fontconfig set-up with the font folders and no configuration folder.
    static void StartFontConfigFromSearchPaths(FontConfigStart start);
    // Loads the font list of the font folders into the process-wide FreeType library, when it
    // exists; standard exceptions are swallowed.
    static void LoadFontListFromSearchPaths();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    class Folder {
    public:
        UString Get() const;
        void Set(const UString& value);

    private:
        mutable std::mutex m_mutex;
        UString m_value;
    };

    Settings();
    // The resource search paths followed by the platform's system font folder.
    static StringList GetFontFolders();

    Folder m_resources_path;
    Folder m_cache_folder;
    Folder m_temp_folder;
    ResourceSearchPaths m_search_paths;
    std::atomic<std::uint8_t> m_first_use{0};
};

// The temporary folder as temporary files see it (the document services give it to the
// low-level library): the first reader of fresh settings also removes the temporary files that
// ended processes left behind.
UString ReadTempFolderForTempFiles();

}  // namespace PDF
}  // namespace qel
