/*
 * Holds one settings instance behind a slot that the static methods read on each call. FirstUse
 * fills the folders that are still empty from the platform information. The resources path is tied
 * to the search paths: SetResourcesPath changes the stored folder and the counted search list
 * together. Font set-up takes its folders from that same list, so what is registered before it
 * runs decides where fonts are looked for.
 */
#include "PDF/Runtime/Settings.h"

#include <exception>

#include "Common/Path.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Runtime/ClientInfoFetcher.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/LibraryPath.h"
#include "SDF/TempFile.h"

namespace qel {
namespace PDF {
namespace {

// Folders of optional add-on modules, relative to the folder of the library's shared-library
// file, and the text that folder holds when the library was installed as such a package.
struct PackageFolder {
    const char* relative_path;
    // Looked for anywhere in the library folder's UTF-8 text, not only as a whole folder name.
    const char* marker;
};

constexpr PackageFolder kPackageFolders[] = {
    {"../../@quenlo/sheafmill-modules/lib/", "node_modules"},
    {"../../@quenlo/sheafmill-modules/lib/resources/", "node_modules"},
    {"../../@quenlo/sheafmill-modules/lib/fonts/", "node_modules"},
    {"../quenlo_modules/lib/", "site-packages"},
    {"../quenlo_modules/lib/resources/", "site-packages"},
    {"../quenlo_modules/lib/fonts/", "site-packages"},
};

Settings* g_settings = nullptr;

// The path's text as the path type (Common/Path.h) makes it.
UString AsPathText(const UString& path) {
    return UString(Path::FromUString(path).AsStringRef());
}

}  // namespace

UString ReadTempFolderForTempFiles() {
    // FirstUse has to run before the folder is read, because it is what fills it. It returns true
    // to a single caller per instance, so the stale files are removed once for each instance.
    if (Settings::FirstUse()) {
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        RemoveStaleTempFiles();
    }
    return Settings::GetTempFolder();
}

UString Settings::Folder::Get() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_value;
}

void Settings::Folder::Set(const UString& value) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_value = value;
}

Settings::Settings() {
    // Added before the package folders, so the current folder heads the search list.
    m_search_paths.Add(UString("./", -1, e_ascii_bytes));
    // Read once: each search reads the whole memory map.
    const UString library_folder = GetLibraryPath();
    // A library folder whose text contains "node_modules" gets the first three entries, in table
    // order. The relative path is appended as it stands, with no separator put between. An empty
    // library folder adds nothing.
    for (const PackageFolder& folder : kPackageFolders) {
        if (!library_folder.IsEmpty() &&
            library_folder.ConvertToUtf8().find(folder.marker) != std::string::npos) {
            m_search_paths.Add(library_folder + UString(folder.relative_path, -1, e_ascii_bytes));
        }
    }
}

Settings*& Settings::GetInstance() {
    static std::once_flag once;
    // Runs once per process, not once per empty slot: after ReleaseInstance this returns a null
    // slot until CreateInstanceIfNone fills it.
    std::call_once(once, [] { g_settings = new Settings; });
    return g_settings;
}

void Settings::CreateInstanceIfNone() {
    Settings*& slot = GetInstance();
    // On the first call of the process GetInstance has just made the instance, so nothing more is
    // made here.
    if (slot == nullptr) {
        slot = new Settings;
    }
}

void Settings::ReleaseInstance() {
    Settings*& slot = GetInstance();
    // Pointers taken from the slot earlier dangle after this, so no other thread may still be
    // inside a settings call.
    delete slot;
    slot = nullptr;
}

bool Settings::FirstUse() {
    Settings* settings = GetInstance();
    // The exchange lets exactly one caller through: it sees 0, later ones see 1. A new instance
    // starts at 0 again, so its folders are filled afresh.
    if (settings == nullptr || settings->m_first_use.exchange(1) == 1) {
        return false;
    }
    // The mutex is recursive, so a thread that already holds it can come in here without blocking
    // itself.
    const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
    const iClientInfoFetcher* platform = GetClientInfoFetcher();
    if (settings->m_cache_folder.Get().IsEmpty()) {
        settings->m_cache_folder.Set(platform != nullptr ? platform->GetCachePath() : UString());
    }
    // A resources path set before the first use is kept. The platform's folder goes through
    // SetResourcesPath, not straight into the field, so that it is registered as a search path
    // too.
    if (settings->m_resources_path.Get().IsEmpty()) {
        SetResourcesPath(platform != nullptr ? platform->GetResourcesFolder() : UString());
    }
    if (settings->m_temp_folder.Get().IsEmpty()) {
        settings->m_temp_folder.Set(platform != nullptr ? platform->GetTempPath() : UString());
    }
    return true;
}

UString Settings::GetCacheFolder() {
    const Settings* settings = GetInstance();
    return settings != nullptr ? settings->m_cache_folder.Get() : UString();
}

UString Settings::GetTempFolder() {
    const Settings* settings = GetInstance();
    return settings != nullptr ? settings->m_temp_folder.Get() : UString();
}

UString Settings::GetResourcesPath() {
    const Settings* settings = GetInstance();
    return settings != nullptr ? settings->m_resources_path.Get() : UString();
}

void Settings::SetResourcesPath(const UString& path) {
    Settings* settings = GetInstance();
    if (settings == nullptr) {
        return;
    }
    const UString old_path = settings->m_resources_path.Get();
    const UString new_path = path.IsEmpty() ? UString() : AsPathText(path);
    settings->m_resources_path.Set(new_path);
    // Adding first matters when both paths are the same: the count goes 1, 2, 1 and the path keeps
    // its place in the list. Removing first would drop it to 0 and put it back at the end.
    AddResourcesPath(new_path);
    RemoveResourcesPath(old_path);
}

void Settings::AddResourcesPath(const UString& path) {
    if (path.IsEmpty()) {
        return;
    }
    const Path location = Path::FromUString(path);
    const StringRef text = location.AsStringRef();
    AddResourceSearchPath(UString(text));
    if (!GetFileExtension(text).IsEmpty()) {
        const StringRef folder = GetDirectoryName(text);
        if (!folder.IsEmpty()) {
            AddResourceSearchPath(UString(folder));
        }
    }
}

// Has to mirror AddResourcesPath step by step: a path that was counted up there and not counted
// down here would stay in the search list.
void Settings::RemoveResourcesPath(const UString& path) {
    if (path.IsEmpty()) {
        return;
    }
    const Path location = Path::FromUString(path);
    const StringRef text = location.AsStringRef();
    RemoveResourceSearchPath(UString(text));
    if (!GetFileExtension(text).IsEmpty()) {
        const StringRef folder = GetDirectoryName(text);
        if (!folder.IsEmpty()) {
            RemoveResourceSearchPath(UString(folder));
        }
    }
}

void Settings::AddResourceSearchPath(const UString& path) {
    Settings* settings = GetInstance();
    if (settings != nullptr) {
        settings->m_search_paths.Add(path);
    }
}

void Settings::RemoveResourceSearchPath(const UString& path) {
    Settings* settings = GetInstance();
    if (settings != nullptr) {
        settings->m_search_paths.Remove(path);
    }
}

StringList Settings::GetResourceSearchPaths() {
    const Settings* settings = GetInstance();
    return settings != nullptr ? settings->m_search_paths.GetList() : StringList();
}

StringList Settings::GetFontFolders() {
    // With an empty slot this is an empty list, so the result can hold the system font folder
    // alone; without platform information it is just the search paths.
    StringList folders = GetResourceSearchPaths();
    const iClientInfoFetcher* platform = GetClientInfoFetcher();
    if (platform != nullptr) {
        folders.PushBack(UString(StringRef(platform->GetSystemFontsPath().ConvertToUtf8())));
    }
    return folders;
}

void Settings::StartFontConfigFromSearchPaths(FontConfigStart start) {
    StartFontConfigSetup(UString(), GetFontFolders(), start);
}

void Settings::LoadFontListFromSearchPaths() {
    FT::FreeTypeLibrary* library = FT::GetFreeTypeLibrary();
    if (!library) {
        return;
    }
    try {
        // The folder list is built inside the try block, so a standard exception from building it
        // is swallowed as well.
        library->LoadFontList(GetFontFolders());
    } catch (const std::exception&) {
        // A font list that cannot be loaded leaves the library without web fonts.
    }
}

}  // namespace PDF
}  // namespace qel
