#include "Common/FileNameSanitizer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "Common/StringPrintf.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMaxNameUnits = 100;
constexpr std::uint64_t kHashStart = (std::uint64_t(1) << 50) - 27;
constexpr std::uint64_t kHashFactor = 31;

// The bytes that some file system refuses in a name, or that would split the path.
constexpr char kUnsafeBytes[] = "?%*:|\"<>. \\/";

// The canonical form of an existing entry (symbolic links, "." and ".." resolved), else the
// path prefixed with the current folder.
std::string AbsoluteForm(const std::string& utf8) {
    // The operating system would take a zero byte as the end of the name: such a text names
    // no entry.
    const bool may_exist = utf8.find('\0') == std::string::npos;
    const fs::path path(utf8);
    if (may_exist && fs::exists(fs::status(path))) {
        std::error_code error;
        const fs::path canonical = fs::canonical(path, error);
        if (!error && !canonical.empty()) {
            return canonical.string();
        }
    }
    if (path.is_absolute()) {
        return utf8;
    }
    const fs::path current = fs::current_path();
    return (path.empty() ? current : current / path).string();
}

std::string ReplaceUnsafeRuns(StringRef text) {
    const StringRef unsafe(kUnsafeBytes, sizeof kUnsafeBytes - 1);
    std::string replaced;
    replaced.reserve(text.Length());
    bool in_run = false;
    for (const char* byte = text.Data(); byte != text.End(); ++byte) {
        const bool is_unsafe = unsafe.Contains(*byte);
        if (!is_unsafe) {
            replaced.push_back(*byte);
        } else if (!in_run) {
            replaced.push_back('_');
        }
        in_run = is_unsafe;
    }
    return replaced;
}

}  // namespace

UString SanitizeFileName(const UString& path) {
    const std::string absolute = AbsoluteForm(path.ConvertToUtf8());
    // The round trip through UTF-16 makes sure that the replacement sees well-formed UTF-8.
    const std::string well_formed = UString(StringRef(absolute)).ConvertToUtf8();
    return ShortenFileName(UString(StringRef(ReplaceUnsafeRuns(StringRef(well_formed)))));
}

UString ShortenFileName(const UString& name) {
    const std::uint32_t length = name.GetLength();
    if (length <= kMaxNameUnits) {
        return name;
    }
    std::uint64_t hash = kHashStart;
    for (std::uint32_t i = 0; i < length; ++i) {
        hash = hash * kHashFactor + name.GetAt(i);
    }
    const std::string digits = StringPrintf("%016llX", static_cast<unsigned long long>(hash));
    return UString(StringRef(digits));
}

}  // namespace qel
