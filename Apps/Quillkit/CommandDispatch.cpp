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
#include "Apps/Quillkit/WideText.h"

namespace qel {
namespace po = boost::program_options;

namespace {

// The status of a command that ran: 0 when every input was done, else 6.
std::int32_t StatusOf(bool all_done) {
    return all_done ? 0 : kSomeInputFailed;
}

// A decimal number by the rules of strtol (leading blanks and a sign allowed, reading stops at
// the first character that is no digit, no digits give 0), kept within 32 bits.
std::int32_t ReadDepth(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t RunSplit(const po::variables_map& values, const InputJobList& jobs,
                      CommandOptions& options) {
    const bool by_size = values.count("byfilesize") != 0;
    if (by_size && options.m_size_limit_kb < 1) {
        // The piece search needs a limit of at least one kilobyte.
        SendMessage(options, e_error_message,
                    std::to_string(options.m_size_limit_kb) +
                        " is not a valid value for --byfilesize.  A positive number is required");
        return 1;
    }
    const bool by_bookmarks = !by_size && values.count("bybookmarks") != 0;
    std::int32_t first_depth = 0;
    std::int32_t last_depth = 0;
    if (by_bookmarks) {
        const std::string depths = values["bybookmarks"].as<std::string>();
        const std::size_t comma = depths.find(',');
        first_depth = ReadDepth(depths.c_str());
        last_depth =
            comma == std::string::npos ? first_depth : ReadDepth(depths.c_str() + comma + 1);
        if (first_depth < 1 || last_depth < 1) {
            SendMessage(options, e_error_message,
                        depths +
                            " is not a valid value for --bybookmarks.  A positive number\n"
                            "or two positive numbers separated by a comma is required");
            return 1;
        }
    }

    bool all_done = true;
    for (const InputJob& job : jobs) {
        options.m_job_password = job.m_password;
        std::int32_t result = 0;
        try {
            if (by_size) {
                result = SplitBySize(options.m_size_limit_kb, job.m_input_path, job.m_output_base,
                                     options);
            } else if (by_bookmarks) {
                result = SplitByBookmarks(job.m_input_path, first_depth, last_depth,
                                          job.m_output_base, options);
            } else {
                result =
                    SplitByPageSets(job.m_input_path, job.m_page_list, job.m_output_base, options);
            }
        } catch (const std::exception& error) {
            // Measuring pieces and walking the outline end the run on an error; the runner's
            // report of it names the file.
            throw std::runtime_error(WithFilePath(error.what(), WideToUtf8(job.m_input_path)));
        }
        all_done = all_done && result == 0;
    }
    return StatusOf(all_done);
}

bool RunInsert(const po::variables_map& values, const InputJobList& jobs,
               const CommandOptions& options) {
    std::string password;
    const std::wstring document =
        SplitNameAndPassword(Utf8ToWide(values["insert"].as<std::string>()), options, password);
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
                             CommandOptions& options) {
    switch (command) {
        case Command::e_merge: {
            PDF::PDFDoc target;
            return StatusOf(MergeDocuments(jobs, target, options));
        }
        case Command::e_split:
            return RunSplit(values, jobs, options);
        case Command::e_remove:
            if (entry_without_page_list) {
                SendMessage(options, e_error_message,
                            "A pagelist must be specified for all input files when using "
                            "remove.");
                return 1;
            }
            return StatusOf(RemovePages(jobs, options));
        case Command::e_insert:
            return StatusOf(RunInsert(values, jobs, options));
        case Command::e_none:
            break;
    }
    SendMessage(options, e_error_message, "No command (merge, split, remove or insert) specified.");
    return 0;
}

}  // namespace qel
