#include "SDF/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_generators.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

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
#include "SDF/DocumentServices.h"

namespace qel {
namespace {

constexpr const char* kFile = "SDF/TempFile";
constexpr const char* kIllegalExtensionCharacters = "*/\\?<>:\"";
constexpr int kCandidateLimit = 20;  // the candidates are the base name, then base2 .. base19

struct FolderName {
    FolderName() = default;
    FolderName(const FolderName&) = delete;
    FolderName& operator=(const FolderName&) = delete;
    // The private folders made for this process go at exit, when nothing is left in them.
    ~FolderName() {
        for (const std::string& folder : private_folders) {
            rmdir(folder.c_str());
        }
    }

    std::mutex mutex;
    std::string name = "vortiq";
    std::vector<std::string> private_folders;  // paths, for the removal at exit
};

FolderName& GetFolderNameRecord() {
    static FolderName record;
    return record;
}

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

// Makes a new folder private to the user in the temporary folder, named `base`, "-" and six
// random characters (mkdtemp), and makes it the temporary-files folder for the rest of the
// process. False when it cannot be made.
bool UsePrivateFolder(const std::string& base) {
    Path pattern = Path::FromUString(GetTempFolder());
    pattern.Append(StringRef(base + "-XXXXXX"));
    std::string folder = pattern.AsStringRef().ToString();
    if (mkdtemp(&folder[0]) == nullptr) {
        return false;
    }
    const std::string name = GetFileName(StringRef(folder)).ToString();
    FolderName& record = GetFolderNameRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    record.private_folders.push_back(folder);
    record.name = name;
    return true;
}

// The temporary-files folder, made (mode 0700) when missing. A folder that is not the user's
// own is never used: a new private folder takes its place. When that cannot be made either,
// the folder is given as it is, and opening a file in it fails.
Path UsableTempFilesFolder() {
    Path folder = TempFilesFolder();
    CreateTempFilesFolder(folder);
    if (!IsOwnFolder(folder.AsStringRef()) && UsePrivateFolder(GetTempFilePrefixName())) {
        folder = TempFilesFolder();
    }
    return folder;
}

// Opens the file at `path` with `flags`, mode 0600, only inside a real folder (not a link) of
// the user's own, and never through a link; with `unlink` its name is removed again at once.
// The folder is checked on the descriptor the file is opened through, so it cannot be swapped
// in between. -1 when any step fails.
int OpenInOwnFolder(const std::string& path, int flags, bool unlink) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0) {
        return -1;
    }
    struct stat status;
    int fd = -1;
    if (fstat(folder_fd, &status) == 0 && status.st_uid == geteuid()) {
        fd = openat(folder_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && unlink && unlinkat(folder_fd, name.c_str(), 0) != 0) {
            close(fd);
            fd = -1;
        }
    }
    close(folder_fd);
    return fd;
}

// Names the record when needed and opens its file as OpenInOwnFolder does, keeping the stream.
void OpenRecordFile(TempFile& file, int flags, bool unlink) {
    {
        const std::lock_guard<std::mutex> lock(file.m_mutex);
        file.m_cached_reader.reset();
    }
    GetTempFilePath(file, nullptr);
    if (file.m_stream != nullptr) {
        return;
    }
    const int fd = OpenInOwnFolder(file.m_path.ConvertToUtf8(), flags, unlink);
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

// The digits of the process id in the name of a temporary entry: `prefix`, "-", digits, "-",
// digits, "-" and the rest on one line (no line feed or carriage return); empty for any other
// name.
std::string ProcessIdDigitsOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '-') {
        return std::string();
    }
    std::size_t at = prefix.size() + 1;
    // Steps over digits and the "-" after them; false when either is missing.
    const auto number = [&name, &at]() {
        const std::size_t start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9') {
            ++at;
        }
        return at > start && at < name.size() && name[at++] == '-';
    };
    const std::size_t pid_start = at;
    if (!number()) {
        return std::string();
    }
    const std::size_t pid_end = at - 1;
    if (!number() || name.find_first_of("\n\r", at) != std::string::npos) {
        return std::string();
    }
    return name.substr(pid_start, pid_end - pid_start);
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

UString DefaultTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return UString(folder != nullptr ? folder : "/tmp/", -1, e_ascii_bytes);
}

UString GetTempFolder() {
    const auto read = SDF::GetDocumentServices().m_get_temp_folder;
    return read != nullptr ? read() : DefaultTempFolder();
}

const UString& GetTempFilePath(TempFile& file, const char* extension) {
    if (!file.m_path.IsEmpty()) {
        return file.m_path;
    }
    Path path = UsableTempFilesFolder();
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
    OpenRecordFile(file, O_RDWR | O_CREAT | O_TRUNC, false);
}

void OpenUnlinkedTempFile(TempFile& file) {
    OpenRecordFile(file, O_RDWR | O_CREAT | O_EXCL, true);
}

void RemoveAllWithPrefix(const std::string& prefix) {
    const Path folder = TempFilesFolder();
    if (!IsOwnFolder(folder.AsStringRef())) {
        Common::ReportWarning("IsDirectory(folder)", 151, kFile, "RemoveAllWithPrefix",
                              "Not a directory - nothing to remove.");
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.AsStringRef().ToString())) {
        const std::int32_t pid =
            ProcessIdOf(ProcessIdDigitsOf(entry.path().filename().string(), prefix));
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
    UsePrivateFolder(base);
}

}  // namespace qel
