/*
 * Turns files and folders into jobs, appended in the order they are met. A folder walk hands its
 * files to the function that also takes single files, which filters by extension, settles the
 * output folder and cuts the output base. The levels of a walk share one record, so job list, run
 * state and entered folders are common to them, while each level has its own copy of the sub-path.
 * A failure at one entry is reported and passed over, but one in listing the top folder reaches
 * the caller.
 */
#include "Apps/Quillkit/InputJobs.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/StringRef.h"

namespace qel {
namespace fs = std::filesystem;

namespace {

// What stays the same over one walk, and the folders it has entered.
struct FolderWalk {
    InputJobList& jobs;
    // Compared as text with the folder being walked, so it must be spelled exactly like the folder
    // of the top call.
    const std::string& root;
    const std::string& page_list;
    const std::string& password;
    const CommandOptions& options;
    RunState& state;
    bool keep_structure;
    // Canonical paths: a folder reached again through a symbolic link is not walked again.
    std::set<fs::path> entered;
};

// With root "/in" and an empty sub-path, the root's files get "/" (its own name is left out),
// those of "/in/a" get "/a" and those of "/in/a/b" get "/a/b".
void WalkFolder(FolderWalk& walk, const std::string& folder, std::string sub_path) {
    if (walk.options.m_verbosity >= 2) {
        SendMessage(walk.options, e_info_message, "Processing directory: " + folder + "...\n");
    }

    const std::string name = GetFileName(StringRef(folder)).ToString();
    if (!name.empty() && name.front() != '\\' && name.front() != '/' &&
        (sub_path.empty() || (sub_path.back() != '/' && sub_path.back() != '\\'))) {
        sub_path += '/';
    }
    if (folder != walk.root) {
        sub_path += name;
    }

    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
        // Inside the loop, so that a sub-folder that cannot be listed, which throws out of the
        // nested call, does not end the walk of its parent.
        try {
            const fs::path& entry_path = entry.path();
            // Without m_subfolders a folder is skipped here; it must not fall through to the file
            // branch.
            if (fs::is_directory(fs::status(entry_path))) {
                if (walk.options.m_subfolders &&
                    walk.entered.insert(fs::canonical(entry_path)).second) {
                    WalkFolder(walk, entry_path.string(), sub_path);
                }
            } else {
                AddInputFile(walk.jobs, entry_path.string(),
                             walk.keep_structure ? sub_path : std::string(), walk.page_list,
                             walk.password, walk.options, walk.state);
            }
        } catch (const std::exception& error) {
            SendMessage(walk.options, e_error_message,
                        entry.path().filename().string() + error.what());
        }
    }
}

}  // namespace

void ToLowerInPlace(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void AddInputFile(InputJobList& jobs, const std::string& path, const std::string& sub_path,
                  const std::string& page_list, const std::string& password,
                  const CommandOptions& options, RunState& state) {
    std::string extension = GetFileExtension(StringRef(path)).ToString();
    ToLowerInPlace(extension);
    // Only the file's side was lower-cased: an m_extension with a letter A to Z matches nothing.
    if (extension != options.m_extension) {
        return;
    }

    if (options.m_verbosity > 0) {
        SendMessage(options, e_info_message, path);
        SendMessage(options, e_info_message, "\n");
    }
    std::string output_folder = options.m_output_path;
    if (options.m_verbosity > 4) {
        SendMessage(options, e_info_message, "FILE: " + path + "\n" + "PAGES: " + page_list + "\n");
    }

    if (!sub_path.empty()) {
        output_folder =
            MakeAbsolutePath(StringRef(options.m_output_path + sub_path)).AsStringRef().ToString();
        const fs::path native(output_folder);
        if (!fs::exists(fs::status(native))) {
            std::error_code error;
            fs::create_directories(native, error);
            if (error) {
                state.m_exit_code = 8;
                state.m_input_failed = true;
                SendMessage(options, e_error_message,
                            "Failed to create the output sub-directory: " + output_folder);
                return;
            }
        }
    }

    std::string output_base;
    if (options.m_in_place) {
        output_base = path;
    } else {
        output_base = output_folder;
        // An empty folder gets no "/", which would turn the relative "x.pdf" into "/x.pdf" at the
        // file system's root.
        if (!output_base.empty() && output_base.back() != '/') {
            output_base += '/';
        }
        output_base += GetFileName(StringRef(path)).ToString();
    }
    // Lower-casing kept the length, so it fits the original spelling: "/out/a/x.PDF" loses 4 bytes
    // and becomes "/out/a/x". The minimum keeps the unsigned subtraction from wrapping.
    output_base.erase(output_base.size() - std::min(extension.size(), output_base.size()));

    jobs.push_back(InputJob{path, output_base, password, page_list});
}

void ProcessFolderTree(InputJobList& jobs, const std::string& folder, std::string sub_path,
                       const std::string& root, const std::string& page_list,
                       const std::string& password, const CommandOptions& options, RunState& state,
                       bool keep_structure) {
    FolderWalk walk{jobs, root, page_list, password, options, state, keep_structure, {}};
    // The root counts as entered before the walk starts, so a link below it that leads back to it
    // is not followed.
    walk.entered.insert(fs::canonical(fs::path(folder)));
    WalkFolder(walk, folder, std::move(sub_path));
}

}  // namespace qel
