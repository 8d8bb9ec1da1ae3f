// The record list of the bitmap cache: image files kept in a cache folder on disk, remembered in
// a most-recently-used list that survives the process in a record file, and the lock file that
// gives one process at a time the use of the folder.
//
// Record file (lines ended by "\n"): "DT_50", "0.35", the total bytes (ignored when read), then
// one line per entry, front first: name, first, second and third number, size, separated by
// one blank each.
#pragma once

#include <boost/interprocess/sync/file_lock.hpp>
#include <cstdint>
#include <list>
#include <mutex>
#include <ostream>
#include <string>

#include "Common/UString.h"

namespace qel {

// The name of the cache entry of the document at `path`: the whole path as SanitizeFileName
// makes it (absolute and resolved, unsafe runs as "_", at most 100 UTF-16 units), so that two
// documents of one file name in different folders have entries of their own and two ways of
// writing one existing file's path share one. Errors of SanitizeFileName pass.
UString CacheKeyFromPath(const UString& path);

// Within a process the callers serialise every operation under one mutex; the operations take
// no lock of their own.
class RecentlyUsedCache {
public:
    struct Entry {
        // The entry's file name without the extension; holds no blank.
        UString m_name;
        // Kept unchanged through reading and writing the record file.
        std::uint32_t m_first = 0;
        std::uint32_t m_second = 0;
        std::uint32_t m_third = 0;
        // Bytes of the entry's file; 0 means not measured yet.
        std::uint32_t m_size = 0;
    };

    static constexpr std::uint32_t kMaxEntries = 25;
    static constexpr std::int64_t kMaxBytes = 157286400;  // 150 MiB
    static constexpr double kMaxDiskShare = 0.05;
    // How long LockCacheFolder waits for another process to give the lock up.
    static constexpr std::uint32_t kDefaultLockWaitMs = 30000;

    // The cache in the folder "recently_used_cache" under base_folder: creates the folder
    // (failures ignored), takes the lock (LockCacheFolder, whose errors pass) and reads the
    // record file (LoadListFromDisk).
    explicit RecentlyUsedCache(const std::string& base_folder,
                               std::uint32_t lock_wait_ms = kDefaultLockWaitMs);
    RecentlyUsedCache(const RecentlyUsedCache&) = delete;
    RecentlyUsedCache& operator=(const RecentlyUsedCache&) = delete;

    // Creates the lock file (one zero byte) when it is missing, opens it, and takes an
    // exclusive record lock over it, waiting at most the lock wait for another process to give
    // it up. The lock keeps other processes out, not other threads, and ends with the cache or
    // the process. Raises boost::interprocess::interprocess_exception when the file cannot be
    // opened or locked, or the wait runs out (error code timeout_when_locking_error).
    void LockCacheFolder();
    // Reads the record file into the list (appended at the back) and sets the total bytes. A
    // missing, unreadable or foreign record file leaves the list as it is; a record file of
    // another version also empties the folder. Lines whose name is not a plain file name (a
    // path separator, a zero byte, "." or "..") or not valid UTF-8 are skipped.
    void LoadListFromDisk();
    // The entry of one record line: a word and four unsigned numbers, read as a formatted input
    // stream reads them; missing fields and fields that are not numbers read as 0.
    static Entry ParseRecord(const std::string& line);
    // Writes the entry's record line with its "\n" and flushes the stream.
    static std::ostream& WriteRecord(std::ostream& out, const Entry& entry);

    // Whether the cache, `total` bytes plus the record file, is too large: more than kMaxBytes,
    // more than kMaxEntries entries, or more than kMaxDiskShare of the space it and the
    // available space come to. Raises std::filesystem::filesystem_error when the available
    // space of the folder's file system cannot be read.
    bool NeedsEviction(std::int64_t total) const;
    // Measures the entries not yet measured, then evicts entries from the back, deleting their
    // files (failures ignored; symbolic links are removed, never followed), while NeedsEviction
    // holds. True when an entry was evicted. The total bytes are the sum of the remaining
    // sizes afterwards; the filesystem_error of NeedsEviction passes.
    bool Shrink();

    // Under the process mutex: makes the entry of the document at `path` (named
    // CacheKeyFromPath) the front of the list, dropping an equal entry, evicts what no longer
    // fits (Shrink) and writes the record file (WriteListToDisk).
    void AddPath(const UString& path);
    // When the front entry is the one of `old_path`: renames the entry's file in the cache
    // folder to the file of the entry of `new_path` (the files at the two paths are never
    // touched), drops the old entry and adds the new one (AddPath); otherwise nothing.
    void RenameFront(const UString& old_path, const UString& new_path);
    // Writes the record file; raises "Unable to write the record file to disk." when it cannot
    // be opened.
    void WriteListToDisk() const;
    // The mutex under which AddPath and RenameFront run (recursive: the disk cache may hold
    // it around them).
    static std::recursive_mutex& GetProcessMutex();

    // The size of the file at the path; 0 when it is missing or cannot be measured.
    static std::uint64_t FileSizeOrZero(const std::string& path);
    // The folder joined with name + ".png".
    std::string EntryPath(const UString& name) const;

    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetRecordFile() const { return m_record_file; }
    const std::string& GetLockFile() const { return m_lock_file; }
    const std::list<Entry>& GetEntries() const { return m_entries; }
    // The record list for the folder scan, which drops entries whose files are gone.
    std::list<Entry>& GetMutableEntries() { return m_entries; }
    std::int64_t GetTotalBytes() const { return m_total_bytes; }

private:
    std::string m_folder;
    std::string m_record_file;
    std::string m_lock_file;
    std::list<Entry> m_entries;  // most recently used at the front
    std::uint32_t m_lock_wait_ms;
    // No file until LockCacheFolder; holds the lock from then on.
    boost::interprocess::file_lock m_lock;
    std::int64_t m_total_bytes = 0;
};

}  // namespace qel
