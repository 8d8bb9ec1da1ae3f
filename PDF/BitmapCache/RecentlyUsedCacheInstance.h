// The process-wide disk cache: the one RecentlyUsedCache record list of the process, made on
// first request in the folder "recently_used_cache" below the settings' cache folder (the
// temporary folder when that is empty), the start-up scan that reconciles the list with the
// folder, and the writing of the record file.
#pragma once

#include <mutex>

#include "Common/BitmapCache/RecentlyUsedCache.h"

namespace qel {

// Re-entrant; guards the process-wide cache and every operation on its entries.
std::recursive_mutex& GetRecentlyUsedCacheMutex();

// The switch of disk caching, on unless a caller turns it off.
bool IsDiskCachingEnabled();
void SetDiskCachingEnabled(bool enabled);

// The process-wide cache, made on the first call (which reads the record file and scans the
// folder; a process that never calls it leaves no trace on disk). Every failure, disk caching
// being off included, raises Common::Exception "Unable to create RecentlyUsedCache Singleton: \n"
// followed by the cause, and no cache is kept.
RecentlyUsedCache& GetRecentlyUsedCache();

// When the record file exists: deletes the files of the cache folder that no entry names (apart
// from the record file and "lock.qel"), and drops the entries whose file is missing, writing the
// record file again when it dropped any.
void ScanCacheFolder(RecentlyUsedCache& cache);
// Writes the record file: "DT_50", "0.35", the total bytes of the entries and one line per
// entry, most recently used first. Raises Common::Exception when the file cannot be opened.
void WriteListToDisk(const RecentlyUsedCache& cache);

}  // namespace qel
