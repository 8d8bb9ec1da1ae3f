// Adding and renaming entries of the record list, and writing the record file.
#include <fstream>

#include "Common/BitmapCache/RecentlyUsedCache.h"
#include "Common/Exception.h"
#include "Common/FileNameSanitizer.h"
#include "Common/FileSystem.h"

namespace qel {

namespace {

constexpr const char* kFile = "PDF/BitmapCache/RecentlyUsedCache";

}  // namespace

UString CacheKeyFromPath(const UString& path) {
    return SanitizeFileName(path);
}

std::recursive_mutex& RecentlyUsedCache::GetProcessMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void RecentlyUsedCache::AddPath(const UString& path) {
    std::lock_guard<std::recursive_mutex> lock(GetProcessMutex());
    Entry entry;
    entry.m_name = CacheKeyFromPath(path);
    m_entries.remove_if([&](const Entry& e) { return e.m_name.IsEqual(entry.m_name); });
    m_entries.push_front(entry);
    Shrink();
    WriteListToDisk();
}

void RecentlyUsedCache::RenameFront(const UString& old_path, const UString& new_path) {
    std::lock_guard<std::recursive_mutex> lock(GetProcessMutex());
    const UString old_name = CacheKeyFromPath(old_path);
    if (m_entries.empty() || !m_entries.front().m_name.IsEqual(old_name)) {
        return;
    }
    // Only the entry's own file in the cache folder moves, never the file the paths name: they
    // may be a user's documents.
    RenameFile(StringRef(EntryPath(old_name)), StringRef(EntryPath(CacheKeyFromPath(new_path))));
    // The old record names a file that is gone now.
    m_entries.pop_front();
    AddPath(new_path);
}

void RecentlyUsedCache::WriteListToDisk() const {
    std::ofstream out(m_record_file, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        throw Common::FormatException("ofs.is_open()", 726, kFile, "WriteListToDisk",
                                      "Unable to write the record file to disk.");
    }
    out << "DT_50\n0.35\n" << m_total_bytes << '\n';
    for (const Entry& entry : m_entries) {
        WriteRecord(out, entry);
    }
}

}  // namespace qel
