#include "Apps/Quillkit/CommandDispatch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "Apps/Quillkit/InputEntries.h"
#include "Apps/Quillkit/InsertRemove.h"
#include "Apps/Quillkit/Merge.h"
#include "Apps/Quillkit/Split.h"

namespace qel {
namespace po = boost::program_options;

namespace {

// A decimal number by the rules of strtol (leading blanks and a sign allowed, reading stops at
// the first character that is no digit, no digits give 0), kept within 32 bits.
std::int32_t ReadDepth(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// How split cuts the inputs: by size, by bookmarks at first_depth to last_depth, or by the
// jobs' page sets.
struct SplitChoice {
    bool by_size = false;
    bool by_bookmarks = false;
    std::int32_t first_depth = 0;
    std::int32_t last_depth = 0;
};

// False after a bad "byfilesize" or "bybookmarks" value was reported.
bool ReadSplitChoice(const po::variables_map& values, const CommandOptions& options,
                     SplitChoice& choice) {
    choice.by_size = values.count("byfilesize") != 0;
    if (choice.by_size && options.m_size_limit_kb < 0) {
        // A limit of 0 gives every page a file of its own; below it the piece search has no
        // sense.
        SendMessage(options, e_error_message,
                    std::to_string(options.m_size_limit_kb) +
                        " is not a valid value for --byfilesize.  A number of 0 or more is "
                        "required");
        return false;
    }
    choice.by_bookmarks = !choice.by_size && values.count("bybookmarks") != 0;
    if (choice.by_bookmarks) {
        const std::string depths = values["bybookmarks"].as<std::string>();
        const std::size_t comma = depths.find(',');
        choice.first_depth = ReadDepth(depths.c_str());
        choice.last_depth =
            comma == std::string::npos ? choice.first_depth : ReadDepth(depths.c_str() + comma + 1);
        if (choice.first_depth < 1 || choice.last_depth < 1) {
            SendMessage(options, e_error_message,
                        depths +
                            " is not a valid value for --bybookmarks.  A positive number\n"
                            "or two positive numbers separated by a comma is required");
            return false;
        }
    }
    return true;
}

// False when some input failed.
bool RunSplit(const SplitChoice& choice, const InputJobList& jobs, const CommandOptions& options) {
    bool all_done = true;
    for (const InputJob& job : jobs) {
        std::int32_t result = 0;
        try {
            if (choice.by_size) {
                result = SplitBySize(options.m_size_limit_kb, job, options);
            } else if (choice.by_bookmarks) {
                result = SplitByBookmarks(job, choice.first_depth, choice.last_depth, options);
            } else {
                result = SplitByPageSets(job, job.m_page_list, options);
            }
        } catch (const std::exception& error) {
            // Measuring pieces and walking the outline end the run on an error; the runner's
            // report of it names the file.
            throw std::runtime_error(WithFilePath(error.what(), job.m_input_path));
        }
        all_done = all_done && result == 0;
    }
    return all_done;
}

bool RunInsert(const po::variables_map& values, const InputJobList& jobs,
               const CommandOptions& options) {
    std::string password;
    const std::string document =
        SplitNameAndPassword(values["insert"].as<std::string>(), options, password);
    std::int32_t page = -1;
    bool after = true;
    if (values.count("before") != 0) {
        page = values["before"].as<std::int32_t>();
        after = false;
    } else if (values.count("after") != 0) {
        page = values["after"].as<std::int32_t>();
    }
    return InsertDocument(jobs, options, document, password, page, after);
}

}  // namespace

Command ChooseCommand(const po::variables_map& values) {
    if (values.count("merge") != 0) {
        return Command::e_merge;
    }
    if (values.count("split") != 0) {
        return Command::e_split;
    }
    if (values.count("remove") != 0) {
        return Command::e_remove;
    }
    if (values.count("insert") != 0) {
        return Command::e_insert;
    }
    return Command::e_none;
}

std::int32_t DispatchCommand(Command command, const po::variables_map& values,
                             const InputJobList& jobs, bool entry_without_page_list,
                             const CommandOptions& options, RunState& state) {
    bool all_done = true;
    switch (command) {
        case Command::e_merge: {
            PDF::PDFDoc target;
            all_done = MergeDocuments(jobs, target, options);
            break;
        }
        case Command::e_split: {
            SplitChoice choice;
            if (!ReadSplitChoice(values, options, choice)) {
                return 1;
            }
            all_done = RunSplit(choice, jobs, options);
            break;
        }
        case Command::e_remove:
            if (entry_without_page_list) {
                SendMessage(options, e_error_message,
                            "A pagelist must be specified for all input files when using "
                            "remove.");
                return 1;
            }
            all_done = RemovePages(jobs, options);
            break;
        case Command::e_insert:
            all_done = RunInsert(values, jobs, options);
            break;
        case Command::e_none:
            SendMessage(options, e_error_message,
                        "No command (merge, split, remove or insert) specified.");
            break;
    }
    state.m_input_failed = state.m_input_failed || !all_done;
    return 0;
}

}  // namespace qel
