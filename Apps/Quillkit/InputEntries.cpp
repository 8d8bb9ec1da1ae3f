#include "Apps/Quillkit/InputEntries.h"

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

}  // namespace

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
        const std::size_t comma = entry.find(',');
        std::string page_list;
        if (comma != std::string::npos) {
            page_list = entry.substr(comma + 1);
        } else {
            page_list = merge ? "-" : "1x";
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
