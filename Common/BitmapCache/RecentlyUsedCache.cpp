#include "Common/BitmapCache/RecentlyUsedCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "Common/ExceptionKinds.h"
#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "recently_used_cache";
constexpr const char* kRecordFileName = "record.qel";
constexpr const char* kLockFileSuffix = ".lock.qel";
constexpr const char* kFileExtension = ".png";
constexpr const char* kFormatLine = "DT_50";
constexpr const char* kVersionLine = "0.35";

std::string Join(const std::string& folder, const std::string& name) {
    return Path::Combine(folder, name).AsStringRef().ToString();
}

// Only the folder itself: its parent must exist. Failures are ignored; later file operations
// in the folder fail in their own way.
void CreateFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
}

// Creates the file with one zero byte unless something (also a dangling symbolic link) is
// already there. Failures are left to the open that follows.
void CreateLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return;
    }
    const char zero = 0;
    // A short write does no harm: only the lock on the file matters.
    [[maybe_unused]] const ssize_t written = write(fd, &zero, 1);
    close(fd);
}

// A name read from the record file becomes a path inside the folder: it must stay there.
bool IsPlainFileName(const UString& name) {
    const std::uint32_t length = name.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const Unicode unit = name.GetAt(i);
        if (unit == '/' || unit == '\\' || unit == 0) {
            return false;
        }
    }
    const bool is_dot = length == 1 && name.GetAt(0) == '.';
    const bool is_dot_dot = length == 2 && name.GetAt(0) == '.' && name.GetAt(1) == '.';
    return !is_dot && !is_dot_dot;
}

// Sizes far beyond any disk, so that sums of two of them cannot overflow.
std::int64_t ClampedSize(std::uintmax_t value) {
    const auto largest = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max() / 2);
    return static_cast<std::int64_t>(value < largest ? value : largest);
}

}  // namespace

RecentlyUsedCache::RecentlyUsedCache(const std::string& base_folder, std::uint32_t lock_wait_ms)
    : m_folder(Join(base_folder, kFolderName)),
      m_record_file(Join(m_folder, kRecordFileName)),
      m_lock_file(m_folder + kLockFileSuffix),
      m_lock_wait_ms(lock_wait_ms) {
    CreateFolder(m_folder);
    LockCacheFolder();
    LoadListFromDisk();
}

void RecentlyUsedCache::LockCacheFolder() {
    CreateLockFile(m_lock_file);
    {
        boost::interprocess::file_lock opened(m_lock_file.c_str());
        // The file held before is closed as `opened` goes, before the new file is locked:
        // closing any descriptor of the file would end the process's lock on it.
        m_lock.swap(opened);
    }
    const boost::posix_time::ptime deadline = boost::posix_time::microsec_clock::universal_time() +
                                              boost::posix_time::milliseconds(m_lock_wait_ms);
    if (!m_lock.timed_lock(deadline)) {
        throw boost::interprocess::interprocess_exception(
            boost::interprocess::timeout_when_locking_error,
            "Timed out waiting for another process to release the cache folder's lock file.");
    }
}

void RecentlyUsedCache::LoadListFromDisk() {
    std::ifstream in(m_record_file, std::ios::binary);
    if (!in.is_open()) {
        return;
    }
    std::string line;
    if (!std::getline(in, line) || line != kFormatLine) {
        return;
    }
    if (!std::getline(in, line) || line != kVersionLine) {
        in.close();
        RemoveAll(m_folder);
        CreateFolder(m_folder);
        return;
    }
    std::getline(in, line);
    std::int64_t sum = 0;
    while (std::getline(in, line)) {
        Entry entry;
        try {
            entry = ParseRecord(line);
        } catch (const Uni::UnicodeException&) {
            continue;
        }
        if (!IsPlainFileName(entry.m_name)) {
            continue;
        }
        sum += entry.m_size;
        m_entries.push_back(entry);
    }
    m_total_bytes = sum;
}

RecentlyUsedCache::Entry RecentlyUsedCache::ParseRecord(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    Entry entry;
    in >> name >> entry.m_first >> entry.m_second >> entry.m_third >> entry.m_size;
    entry.m_name = UString(StringRef(name));
    return entry;
}

std::ostream& RecentlyUsedCache::WriteRecord(std::ostream& out, const Entry& entry) {
    out << entry.m_name.ConvertToUtf8() << ' ' << entry.m_first << ' ' << entry.m_second << ' '
        << entry.m_third << ' ' << entry.m_size << '\n';
    return out.flush();
}

bool RecentlyUsedCache::NeedsEviction(std::int64_t total) const {
    const std::int64_t available = ClampedSize(fs::space(m_folder).available);
    const std::int64_t usage = total + ClampedSize(FileSizeOrZero(m_record_file));
    if (usage + available <= 0) {
        return true;
    }
    if (usage > kMaxBytes || m_entries.size() > kMaxEntries) {
        return true;
    }
    return static_cast<double>(usage) / (static_cast<double>(usage) + available) > kMaxDiskShare;
}

bool RecentlyUsedCache::Shrink() {
    m_total_bytes = 0;
    for (Entry& entry : m_entries) {
        if (entry.m_size == 0) {
            entry.m_size = static_cast<std::uint32_t>(FileSizeOrZero(EntryPath(entry.m_name)));
        }
        m_total_bytes += entry.m_size;
    }
    bool evicted = false;
    while (!m_entries.empty() && NeedsEviction(m_total_bytes)) {
        Entry& last = m_entries.back();
        const std::string path = EntryPath(last.m_name);
        std::error_code error;
        const std::uintmax_t measured = fs::file_size(path, error);
        std::int64_t removed = 0;
        if (!error) {
            m_total_bytes += ClampedSize(measured) - last.m_size;
            last.m_size = static_cast<std::uint32_t>(measured);
            if (measured != 0) {
                // A symbolic link is removed itself, never what it points to.
                RemoveAll(path);
                removed = ClampedSize(measured);
            }
        } else {
            m_total_bytes -= last.m_size;
            last.m_size = 0;
        }
        m_total_bytes -= removed;
        m_entries.pop_back();
        evicted = true;
    }
    return evicted;
}

std::uint64_t RecentlyUsedCache::FileSizeOrZero(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

std::string RecentlyUsedCache::EntryPath(const UString& name) const {
    return Join(m_folder, name.ConvertToUtf8() + kFileExtension);
}

}  // namespace qel
