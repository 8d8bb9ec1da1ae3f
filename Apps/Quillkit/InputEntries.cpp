#include "Apps/Quillkit/InputEntries.h"

#include <climits>
#include <filesystem>

#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

// The name made absolute against the current folder, as UTF-8.
std::string AbsolutePath(const std::string& name) {
    return MakeAbsolutePath(StringRef(name)).AsStringRef().ToString();
}

// Whether the name, made absolute, names an existing entry as it is or, when it has no
// extension, with m_extension appended (the expansion's own two tries). A test that fails with
// a file-system error finds nothing.
bool NamesExistingEntry(const std::string& name, const CommandOptions& options) {
    try {
        const std::string path = AbsolutePath(name);
        return fs::exists(path) || (GetFileExtension(StringRef(path)).IsEmpty() &&
                                    fs::exists(AbsolutePath(name + options.m_extension)));
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

}  // namespace

std::size_t NamePartEnd(const std::string& entry, const CommandOptions& options) {
    const std::size_t first_comma = entry.find(',');
    if (first_comma == std::string::npos) {
        return std::string::npos;
    }
    const std::size_t bar = entry.find('|');
    const std::size_t comma_after_bar =
        bar == std::string::npos ? std::string::npos : entry.find(',', bar + 1);
    // The whole entry first, then the text before each "," from the last one on.
    for (std::size_t end = entry.size(); end > first_comma;) {
        bool found = false;
        if (end < PATH_MAX) {
            const std::string name_part = entry.substr(0, end);
            std::string password;
            const std::string name = SplitNameAndPassword(name_part, options, password);
            // A password ends at the first "," after it: a longer one holds a page list.
            const bool password_holds_comma =
                name != name_part && password.find(',') != std::string::npos;
            found = !password_holds_comma && NamesExistingEntry(name, options);
        } else if (bar < end && bar < PATH_MAX && comma_after_bar >= end) {
            // A text as long as the longest path names no entry, so its name is the part before
            // the "|"; the password after it holds no ",". Checking so keeps a long entry from
            // costing a copy and a look at the disk per ",".
            found = NamesExistingEntry(entry.substr(0, bar), options);
        }
        if (found) {
            return end == entry.size() ? std::string::npos : end;
        }
        end = entry.rfind(',', end - 1);
    }
    return first_comma;
}

std::string SplitNameAndPassword(const std::string& name_part, const CommandOptions& options,
                                 std::string& password) {
    const std::size_t bar = name_part.find('|');
    if (bar == std::string::npos) {
        return name_part;
    }
    try {
        if (fs::exists(AbsolutePath(name_part)) ||
            fs::exists(AbsolutePath(name_part + options.m_extension))) {
            return name_part;
        }
    } catch (const fs::filesystem_error&) {
        // Split all the same.
    }
    password = name_part.substr(bar + 1);
    return name_part.substr(0, bar);
}

std::int32_t ExpandInputEntries(const std::vector<std::string>& entries, bool merge,
                                const CommandOptions& options, RunState& state, InputJobList& jobs,
                                bool& entry_without_page_list) {
    std::string password;
    for (const std::string& entry : entries) {
        const std::size_t comma = NamePartEnd(entry, options);
        std::string page_list;
        if (comma != std::string::npos) {
            page_list = entry.substr(comma + 1);
        } else {
            page_list = merge ? kMergeAllPages : "1x";
            entry_without_page_list = true;
        }
        std::string name = SplitNameAndPassword(entry.substr(0, comma), options, password);

        std::string path = AbsolutePath(name);
        if (!fs::exists(path)) {
            if (GetFileExtension(StringRef(path)).IsEmpty()) {
                name += options.m_extension;
                path = AbsolutePath(name);
            }
            if (!fs::exists(path)) {
                if (path.find_first_of("*?") != std::string::npos) {
                    SendMessage(options, e_error_message,
                                "wildcard path " + path + " did not evaluate to any files");
                } else if (options.m_verbosity > 0) {
                    SendMessage(options, e_error_message, "Bad input filename: " + name + "\n");
                }
                return 4;
            }
        }

        if (fs::is_directory(path)) {
            ProcessFolderTree(jobs, path, std::string(), path, page_list, password, options, state,
                              !merge);
        } else {
            AddInputFile(jobs, path, std::string(), page_list, password, options, state);
        }
    }
    return 0;
}

}  // namespace qel
