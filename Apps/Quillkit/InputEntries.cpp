#include "Apps/Quillkit/InputEntries.h"

#include <filesystem>

#include "Apps/Quillkit/WideText.h"
#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

// The name made absolute against the current folder, as UTF-8.
std::string AbsolutePath(const std::wstring& name) {
    return MakeAbsolutePath(StringRef(WideToUtf8(name))).AsStringRef().ToString();
}

}  // namespace

std::wstring SplitNameAndPassword(const std::wstring& name_part, const CommandOptions& options,
                                  std::string& password) {
    const std::size_t bar = name_part.find(L'|');
    if (bar == std::wstring::npos) {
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
    password = WideToUtf8(name_part.substr(bar + 1));
    return name_part.substr(0, bar);
}

std::int32_t ExpandInputEntries(const std::vector<std::string>& entries, bool merge,
                                CommandOptions& options, InputJobList& jobs,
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
        std::wstring name =
            SplitNameAndPassword(Utf8ToWide(entry.substr(0, comma)), options, password);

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
                    SendMessage(options, e_error_message,
                                "Bad input filename: " + WideToUtf8(name) + "\n");
                }
                return 4;
            }
        }

        const std::wstring wide_path = Utf8ToWide(path);
        if (fs::is_directory(path)) {
            ProcessFolderTree(jobs, wide_path, std::wstring(), wide_path, page_list, password,
                              options, !merge);
        } else {
            AddInputFile(jobs, wide_path, std::wstring(), page_list, password, options);
        }
    }
    return 0;
}

}  // namespace qel
