#include "Apps/Quillkit/InputJobs.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "Apps/Quillkit/WideText.h"
#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

// What stays the same over one walk, and the folders it has entered.
struct FolderWalk {
    InputJobList& jobs;
    const std::wstring& root;
    const std::string& page_list;
    const std::string& password;
    CommandOptions& options;
    bool keep_structure;
    // Canonical paths: a folder reached again through a symbolic link is not walked again.
    std::set<fs::path> entered;
};

void WalkFolder(FolderWalk& walk, const std::wstring& folder, std::wstring sub_path) {
    const std::string folder_utf8 = WideToUtf8(folder);
    if (walk.options.m_verbosity >= 2) {
        SendMessage(walk.options, e_info_message, "Processing directory: " + folder_utf8 + "...\n");
    }

    const std::wstring name = Utf8ToWide(GetFileName(StringRef(folder_utf8)).ToString());
    if (!name.empty() && name.front() != L'\\' && name.front() != L'/' &&
        (sub_path.empty() || (sub_path.back() != L'/' && sub_path.back() != L'\\'))) {
        sub_path += L'/';
    }
    if (folder != walk.root) {
        sub_path += name;
    }

    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder_utf8))) {
        try {
            const fs::path& entry_path = entry.path();
            if (fs::is_directory(fs::status(entry_path))) {
                if (walk.options.m_subfolders &&
                    walk.entered.insert(fs::canonical(entry_path)).second) {
                    WalkFolder(walk, Utf8ToWide(entry_path.string()), sub_path);
                }
            } else {
                AddInputFile(walk.jobs, Utf8ToWide(entry_path.string()),
                             walk.keep_structure ? sub_path : std::wstring(), walk.page_list,
                             walk.password, walk.options);
            }
        } catch (const std::exception& error) {
            SendMessage(walk.options, e_error_message,
                        entry.path().filename().string() + error.what());
        }
    }
}

}  // namespace

void ToLowerInPlace(std::wstring& text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
}

void AddInputFile(InputJobList& jobs, const std::wstring& path, const std::wstring& sub_path,
                  const std::string& page_list, const std::string& password,
                  CommandOptions& options) {
    const std::string path_utf8 = WideToUtf8(path);
    std::wstring extension = Utf8ToWide(GetFileExtension(StringRef(path_utf8)).ToString());
    ToLowerInPlace(extension);
    if (extension != options.m_extension) {
        return;
    }

    if (options.m_verbosity > 0) {
        SendMessage(options, e_info_message, path_utf8);
        SendMessage(options, e_info_message, "\n");
    }
    std::string output_folder = options.m_output_path;
    if (options.m_verbosity > 4) {
        SendMessage(options, e_info_message,
                    "FILE: " + path_utf8 + "\n" + "PAGES: " + page_list + "\n");
    }

    if (!sub_path.empty()) {
        output_folder = MakeAbsolutePath(StringRef(options.m_output_path + WideToUtf8(sub_path)))
                            .AsStringRef()
                            .ToString();
        const fs::path native(output_folder);
        if (!fs::exists(fs::status(native))) {
            std::error_code error;
            fs::create_directories(native, error);
            if (error) {
                options.m_exit_code = 8;
                SendMessage(options, e_error_message,
                            "Failed to create the output sub-directory: " + output_folder);
                return;
            }
        }
    }

    std::wstring output_base;
    if (options.m_in_place) {
        output_base = path;
    } else {
        output_base = Utf8ToWide(output_folder);
        if (!output_base.empty() && output_base.back() != L'/') {
            output_base += L'/';
        }
        output_base += Utf8ToWide(GetFileName(StringRef(path_utf8)).ToString());
    }
    output_base.erase(output_base.size() - std::min(extension.size(), output_base.size()));

    jobs.push_back(InputJob{path, output_base, password, page_list});
}

void ProcessFolderTree(InputJobList& jobs, const std::wstring& folder, std::wstring sub_path,
                       const std::wstring& root, const std::string& page_list,
                       const std::string& password, CommandOptions& options, bool keep_structure) {
    FolderWalk walk{jobs, root, page_list, password, options, keep_structure, {}};
    walk.entered.insert(fs::canonical(fs::path(WideToUtf8(folder))));
    WalkFolder(walk, folder, std::move(sub_path));
}

}  // namespace qel
