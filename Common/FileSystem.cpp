#include "Common/FileSystem.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace qel {
namespace fs = std::filesystem;

namespace {

// The bytes as a path of the operating system, which would take a zero byte as the end of the
// name and so reach another entry: such a text names none.
bool ToNativePath(StringRef text, fs::path& native) {
    if (text.Contains('\0')) {
        return false;
    }
    native = fs::path(text.ToString());
    return true;
}

fs::path NativePathOrThrow(StringRef text, const char* operation) {
    fs::path native;
    if (!ToNativePath(text, native)) {
        throw fs::filesystem_error(operation, std::make_error_code(std::errc::invalid_argument));
    }
    return native;
}

// Calls `visit` with the full path of each entry inside the folder and the name the walk
// reports; false when the walk itself fails.
template <class tVisit>
bool WalkEntries(StringRef folder, tVisit visit) {
    fs::path native;
    if (!ToNativePath(folder, native)) {
        return false;
    }
    std::error_code error;
    for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        visit(Path::Combine(folder, StringRef(name)).AsStringRef(), StringRef(name));
    }
    return !error;
}

}  // namespace

bool PathExists(StringRef path) {
    fs::path native;
    if (path.IsEmpty() || !ToNativePath(path, native)) {
        return false;
    }
    std::error_code error;
    return fs::exists(fs::status(native, error)) && !error;
}

bool PathExistsU(UStringRef path) {
    return PathExists(StringRef(path.ConvertToUtf8()));
}

bool IsDirectory(StringRef path) {
    fs::path native;
    if (path.IsEmpty() || !ToNativePath(path, native)) {
        return false;
    }
    std::error_code error;
    return fs::is_directory(fs::status(native, error)) && !error;
}

bool IsDirectoryU(UStringRef path) {
    return IsDirectory(StringRef(path.ConvertToUtf8()));
}

std::uint64_t GetFileSize(StringRef path) {
    return fs::file_size(NativePathOrThrow(path, "GetFileSize"));
}

bool CreateDirectories(StringRef path) {
    fs::path native;
    if (path.IsEmpty() || !ToNativePath(path, native)) {
        return false;
    }
    std::error_code error;
    fs::create_directories(native, error);
    return !error && fs::is_directory(fs::status(native, error)) && !error;
}

bool Path::CreateDirectories() const {
    return qel::CreateDirectories(AsStringRef());
}

bool RenameFile(StringRef from, StringRef to) {
    fs::path native_from;
    fs::path native_to;
    if (!ToNativePath(from, native_from) || !ToNativePath(to, native_to)) {
        return false;
    }
    std::error_code error;
    fs::rename(native_from, native_to, error);
    return !error;
}

Path MakeAbsolutePath(StringRef path) {
    if (path.IsEmpty() || path.StartsWith('/')) {
        return Path::Combine(path, StringRef());
    }
    std::string joined = fs::current_path().native();
    if (joined.empty() || joined.back() != '/') {
        joined += '/';
    }
    joined.append(path.Data(), path.Length());
    return Path::Combine(StringRef(joined), StringRef());
}

Path MakeAbsolutePathU(UStringRef path) {
    return MakeAbsolutePath(StringRef(path.ConvertToUtf8()));
}

bool RemoveAll(StringRef path) {
    try {
        fs::path native;
        if (!ToNativePath(path, native)) {
            return false;
        }
        std::error_code error;
        // A symbolic link is one entry whatever it points to: its target is never entered.
        const fs::file_status status = fs::symlink_status(native, error);
        if (error || !fs::exists(status)) {
            return false;
        }
        if (fs::is_directory(status)) {
            if (!RemoveDirectoryContents(path)) {
                return false;
            }
            const bool empty = fs::is_empty(native, error);
            if (error || !empty) {
                return false;
            }
        }
        return fs::remove(native, error) && !error;
    } catch (const std::exception&) {
        return false;
    }
}

bool RemoveDirectoryContents(StringRef folder) {
    if (folder.IsEmpty() || !PathExists(folder)) {
        return true;
    }
    try {
        bool all_removed = true;
        const bool walked = WalkEntries(folder, [&all_removed](StringRef entry, StringRef) {
            all_removed = RemoveAll(entry) && all_removed;
        });
        return walked && all_removed;
    } catch (const std::exception&) {
        return false;
    }
}

bool RemoveMatchingEntries(StringRef folder, StringRef pattern) {
    if (folder.IsEmpty() || !PathExists(folder)) {
        return true;
    }
    if (pattern.IsEmpty()) {
        return RemoveDirectoryContents(folder);
    }
    try {
        bool all_removed = true;
        const bool walked =
            WalkEntries(folder, [&all_removed, pattern](StringRef entry, StringRef name) {
                const Path name_path(name);
                if (GetFileName(name_path.AsStringRef()).Contains(pattern)) {
                    all_removed = RemoveAll(entry) && all_removed;
                }
            });
        return walked && all_removed;
    } catch (const std::exception&) {
        return false;
    }
}

namespace Common {

bool PathsRefersToSameFile(const UString& a, const UString& b) {
    if (a.GetLength() == 0 || b.GetLength() == 0) {
        return a.GetLength() == 0 && b.GetLength() == 0;
    }
    const fs::path native_a =
        NativePathOrThrow(StringRef(a.ConvertToUtf8()), "PathsRefersToSameFile");
    const fs::path native_b =
        NativePathOrThrow(StringRef(b.ConvertToUtf8()), "PathsRefersToSameFile");
    if (!fs::exists(fs::status(native_b))) {
        return false;
    }
    return fs::equivalent(native_a, native_b);
}

}  // namespace Common
}  // namespace qel
