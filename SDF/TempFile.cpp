#include "SDF/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_generators.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <charconv>
#include <filesystem>
#include <regex>

#include "Common/Exception.h"
#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/ProcessInfo.h"
#include "Common/Random.h"
#include "Common/StringPrintf.h"
#include "Common/StringRef.h"
#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "Filters/StdFile.h"

namespace qel {
namespace {

constexpr const char* kFile = "SDF/TempFile";
constexpr const char* kIllegalExtensionCharacters = "*/\\?<>:\"";
constexpr int kCandidateLimit = 20;  // the candidates are the base name, then base2 .. base19

struct FolderName {
    std::mutex mutex;
    std::string name = "vortiq";
};

FolderName& GetFolderNameRecord() {
    static FolderName record;
    return record;
}

std::atomic<TempFolderSource> g_temp_folder_source{nullptr};

// The temporary-files folder: the temporary folder joined with the folder name.
Path TempFilesFolder() {
    Path folder = Path::FromUString(GetTempFolder());
    folder.Append(StringRef(GetTempFilePrefixName()));
    return folder;
}

// A folder, not a symbolic link, owned by the user the process runs as: only then are files put
// into it or removed from it.
bool IsOwnFolder(StringRef path) {
    struct stat status;
    return lstat(path.DataOrEmpty(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

// Creates the missing parents with the default mode and the folder itself with mode 0700, so
// that no other user sees into it. Failures show when the folder is used.
void CreateTempFilesFolder(const Path& folder) {
    Path parent = folder;
    parent.RemoveFileName();
    CreateDirectories(parent.AsStringRef());
    mkdir(folder.AsStringRef().DataOrEmpty(), 0700);
}

// A random version-4 UUID in its 36-character text form.
std::string RandomUuidText() {
    boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

// Creates or replaces the file and writes the bytes into it; false when that fails.
bool WriteFileBytes(StringRef path, StringRef bytes) {
    try {
        const std::unique_ptr<Filters::StdFile> file =
            Filters::StdFile::StdFileFromUTF8Path(path, Filters::StdFile::e_write_mode, 65536);
        Filters::FilterWriter writer(file.get());
        writer.WriteString(bytes);
        writer.Flush();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The process id at the front of a stale-file name; 0 for a number that no process can have,
// which makes the entry someone else's.
std::int32_t ProcessIdOf(const std::string& digits) {
    std::int32_t pid = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return result.ec == std::errc() && pid > 0 ? pid : 0;
}

}  // namespace

TempFile::~TempFile() {
    if (!m_remove_on_destroy) {
        return;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CloseAndRemove()) {
            break;
        }
    }
}

bool TempFile::CloseAndRemove() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cached_reader.reset();
    }
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_path.IsEmpty()) {
        return true;
    }
    try {
        std::filesystem::remove(m_path.ConvertToUtf8());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string GetTempFilePrefixName() {
    FolderName& record = GetFolderNameRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    return record.name;
}

void SetTempFilePrefixName(const UString& name) {
    const std::string utf8 = name.ConvertToUtf8();
    FolderName& record = GetFolderNameRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    record.name = utf8;
}

void SetTempFolderSource(TempFolderSource source) {
    g_temp_folder_source.store(source);
}

UString GetTempFolder() {
    const TempFolderSource source = g_temp_folder_source.load();
    return source != nullptr ? source() : UString();
}

const UString& GetTempFilePath(TempFile& file, const char* extension) {
    if (!file.m_path.IsEmpty()) {
        return file.m_path;
    }
    Path path = TempFilesFolder();
    CreateTempFilesFolder(path);
    const std::string name = std::string("Qel-") + GetProcessTag() + "-" + RandomUuidText();
    path.Append(StringRef(name));
    if (extension != nullptr) {
        if (StringRef(extension).ContainsAnyOf(kIllegalExtensionCharacters)) {
            Common::ReportWarning("!extension.ContainsAnyOf(kIllegalExtensionCharacters)", 64,
                                  kFile, "GetTempFilePath",
                                  "provided extension contained illegal characters, so it will "
                                  "be ignored");
        } else {
            path.ReplaceExtension(StringRef(extension));
        }
    }
    file.m_path = UString(path.AsStringRef());
    return file.m_path;
}

void OpenTempFile(TempFile& file) {
    {
        const std::lock_guard<std::mutex> lock(file.m_mutex);
        file.m_cached_reader.reset();
    }
    GetTempFilePath(file, nullptr);
    if (file.m_stream != nullptr) {
        return;
    }
    // "w+b", with the file private to the user: open(2) gives the mode, fdopen the stream.
    const std::string path = file.m_path.ConvertToUtf8();
    // Never through a symbolic link: a link placed under the name is refused.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        throw Common::FormatException("m_stream != NULL", 120, kFile, "OpenTempFile",
                                      "Could not open a temporary file. Make sure to close "
                                      "unused documents.");
    }
    file.m_stream = stream;
}

void RemoveAllWithPrefix(const std::string& prefix) {
    const Path folder = TempFilesFolder();
    if (!IsOwnFolder(folder.AsStringRef())) {
        Common::ReportWarning("IsDirectory(folder)", 151, kFile, "RemoveAllWithPrefix",
                              "Not a directory - nothing to remove.");
        return;
    }
    const std::regex pattern(prefix + "-(\\d+)-(\\d+)-.*");
    for (const auto& entry : std::filesystem::directory_iterator(folder.AsStringRef().ToString())) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, pattern)) {
            continue;
        }
        const std::int32_t pid = ProcessIdOf(match[1].str());
        if (pid != 0 && !IsProcessRunning(pid)) {
            RemoveAll(StringRef(entry.path().string()));
        }
    }
}

void RemoveStaleTempFiles() {
    RemoveAllWithPrefix("Vortiq");
    RemoveAllWithPrefix("Qel");
}

void ProbeTempFolder() {
    const std::string base = GetTempFilePrefixName();
    if (base.empty()) {
        return;
    }
    XorShiftRandom random;
    random.Seed(0);
    random.Next();
    const std::uint32_t a = random.Next();
    const std::uint32_t b = random.Next();
    const std::string probe_name = StringPrintf("probe%u%u.tmp", b, a);

    std::string candidate = base;
    Path folder = Path::FromUString(GetTempFolder());
    folder.Append(StringRef(candidate));
    for (int counter = 1; counter < kCandidateLimit;) {
        if (!PathExists(folder.AsStringRef())) {
            CreateTempFilesFolder(folder);
        }
        if (IsOwnFolder(folder.AsStringRef())) {
            Path probe = folder;
            probe.Append(StringRef(probe_name));
            WriteFileBytes(probe.AsStringRef(), StringRef(probe_name));
            if (PathExists(probe.AsStringRef())) {
                RemoveAll(probe.AsStringRef());
                SetTempFilePrefixName(UString(StringRef(candidate)));
                return;
            }
        }
        ++counter;
        candidate = base + std::to_string(counter);
        folder.ReplaceFileName(StringRef(candidate));
    }
}

}  // namespace qel
