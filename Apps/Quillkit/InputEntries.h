// The positional input entries of the command line: name, optionally "|" and a password,
// optionally "," and a page list; each becomes input jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"
#include "Apps/Quillkit/RunState.h"

namespace qel {

// The name of a name-and-password text. A text that names an existing entry as it is, or with
// m_extension appended (both made absolute), is all name. Otherwise the text before the first
// "|" is the name and `password` becomes the text after it; without "|", `password` stays as
// it was.
std::string SplitNameAndPassword(const std::string& name_part, const CommandOptions& options,
                                 std::string& password);

// Where the name-and-password part of an entry ends: npos when the whole entry is that part,
// else the position of the "," that starts the page list. The cut is the last one (the whole
// entry first) whose part names an existing entry, as a name or as a name and a password (a
// password holds no ","), so that a name with commas can be given and a shorter name is never
// taken for it; when no part names anything, the first ",".
std::size_t NamePartEnd(const std::string& entry, const CommandOptions& options);

// The page list that merge gives an entry without one: every page, in order.
inline constexpr const char* kMergeAllPages = "-";

// Turns the entries, in order, into jobs (folders are walked; `merge` keeps the walk from
// making output sub-folders and gives entries without page list "-" instead of "1x"). A
// password carries over to later entries that give none. An entry is cut at NamePartEnd; sets
// `entry_without_page_list` when an entry has no page list. Files skipped for their output
// sub-folder are recorded in `state`. Returns 0, or 4 at the first entry that names nothing (no job
// is useful then).
std::int32_t ExpandInputEntries(const std::vector<std::string>& entries, bool merge,
                                const CommandOptions& options, RunState& state, InputJobList& jobs,
                                bool& entry_without_page_list);

}  // namespace qel
