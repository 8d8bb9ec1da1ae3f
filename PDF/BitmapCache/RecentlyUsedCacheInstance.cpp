#include "PDF/BitmapCache/RecentlyUsedCacheInstance.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "Common/Exception.h"
#include "PDF/Runtime/Settings.h"
#include "SDF/TempFile.h"

namespace qel {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFile = "PDF/BitmapCache/RecentlyUsedCache";

std::atomic<bool> g_disk_caching_enabled{true};
std::unique_ptr<RecentlyUsedCache> g_cache;

void RemoveEntriesNamed(std::list<RecentlyUsedCache::Entry>& entries, const std::string& name) {
    entries.remove_if([&name](const RecentlyUsedCache::Entry& entry) {
        return entry.m_name.ConvertToUtf8() == name;
    });
}

// The settings' cache folder; the temporary folder when that is empty.
std::string BaseFolder() {
    const UString cache_folder = PDF::Settings::GetCacheFolder();
    return (cache_folder.IsEmpty() ? GetTempFolder() : cache_folder).ConvertToUtf8();
}

}  // namespace

std::recursive_mutex& GetRecentlyUsedCacheMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

bool IsDiskCachingEnabled() {
    return g_disk_caching_enabled;
}

void SetDiskCachingEnabled(bool enabled) {
    g_disk_caching_enabled = enabled;
}

RecentlyUsedCache& GetRecentlyUsedCache() {
    const std::lock_guard<std::recursive_mutex> lock(GetRecentlyUsedCacheMutex());
    try {
        if (!IsDiskCachingEnabled()) {
            throw Common::FormatException("SDF::DocImpl::IsDiskCachingEnabledByDefault()", 658,
                                          kFile, "GetInstance",
                                          "User disabled Disk Caching in Korvane");
        }
        if (!g_cache) {
            auto cache = std::make_unique<RecentlyUsedCache>(BaseFolder());
            ScanCacheFolder(*cache);
            g_cache = std::move(cache);
        }
        return *g_cache;
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 667, kFile, "GetInstance",
                                      "Unable to create RecentlyUsedCache Singleton: \n%s",
                                      e.what());
    }
}

void ScanCacheFolder(RecentlyUsedCache& cache) {
    std::error_code error;
    if (!fs::exists(cache.GetRecordFile(), error)) {
        return;
    }
    std::list<RecentlyUsedCache::Entry>& entries = cache.GetMutableEntries();
    std::set<std::string> unmatched;
    for (const RecentlyUsedCache::Entry& entry : entries) {
        unmatched.insert(entry.m_name.ConvertToUtf8());
    }
    const fs::path record_name = fs::path(cache.GetRecordFile()).filename();
    for (const fs::directory_entry& file : fs::directory_iterator(cache.GetFolder())) {
        const fs::path name = file.path().filename();
        if (name == record_name || name == "lock.qel") {
            continue;
        }
        const std::string stem = name.stem().string();
        if (unmatched.erase(stem) == 0) {
            RemoveEntriesNamed(entries, stem);
            // A folder that is not empty stays; a link goes, never what it points to.
            fs::remove(file.path(), error);
        }
    }
    if (unmatched.empty()) {
        return;
    }
    for (const std::string& name : unmatched) {
        RemoveEntriesNamed(entries, name);
    }
    WriteListToDisk(cache);
}

void WriteListToDisk(const RecentlyUsedCache& cache) {
    std::ofstream out(cache.GetRecordFile(), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        throw Common::FormatException("ofs.is_open()", 726, kFile, "WriteListToDisk",
                                      "Unable to write the record file to disk.");
    }
    std::int64_t total = 0;
    for (const RecentlyUsedCache::Entry& entry : cache.GetEntries()) {
        total += entry.m_size;
    }
    out << "DT_50\n" << std::flush << "0.35\n" << std::flush << total << '\n' << std::flush;
    for (const RecentlyUsedCache::Entry& entry : cache.GetEntries()) {
        RecentlyUsedCache::WriteRecord(out, entry);
    }
}

}  // namespace qel
