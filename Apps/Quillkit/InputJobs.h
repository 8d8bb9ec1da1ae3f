// Input jobs: the files a command works on, each with its output base name, password and page
// list, gathered from the command line's files and from walks of its folders.
#pragma once

#include <list>
#include <string>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/RunState.h"

namespace qel {

// Paths are UTF-8, as the command line and the file system give them.
struct InputJob {
    // As handed in: absolute for command-line entries, the walked root joined with the names
    // found for files of a walk.
    std::string m_input_path;
    // The output path without extension: the output folder joined with the input's file name,
    // or the input path itself when saving in place; the input's extension is cut off.
    std::string m_output_base;
    // Given after "|" in the input entry; empty when none. Only the job holds it.
    std::string m_password;
    // In the page-list grammar of the command.
    std::string m_page_list;
};

// Jobs in the order their entries and folder contents were met.
using InputJobList = std::list<InputJob>;

// The letters A to Z become a to z; every other byte stays.
void ToLowerInPlace(std::string& text);

// Appends a job for `path` when its extension, lower-cased, equals m_extension (otherwise does
// nothing). `sub_path` is empty or the file's folder relative to a walked root ("/" or "/a/b");
// a non-empty one makes the job's output folder m_output_path + sub_path, created when missing.
// When that fails, reports it, records the file as failed with exit code 8 in `state` and adds
// no job. Errors of the file system other than a missing sub-folder are raised
// (std::filesystem::filesystem_error).
void AddInputFile(InputJobList& jobs, const std::string& path, const std::string& sub_path,
                  const std::string& page_list, const std::string& password,
                  const CommandOptions& options, RunState& state);

// Walks `folder` in the order the system lists it and hands each file to AddInputFile with the
// page list and password of the entry that named the folder; with m_subfolders, walks its
// folders too, following symbolic links but entering no folder twice (by canonical path).
// The top call passes an empty `sub_path` and `root` equal to `folder`; `keep_structure` gives
// the files their folder relative to the root as sub-path (every command but merge). A failure
// at one entry is reported with the entry's name and the walk goes on.
void ProcessFolderTree(InputJobList& jobs, const std::string& folder, std::string sub_path,
                       const std::string& root, const std::string& page_list,
                       const std::string& password, const CommandOptions& options, RunState& state,
                       bool keep_structure);

}  // namespace qel
