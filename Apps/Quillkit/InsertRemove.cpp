#include "Apps/Quillkit/InsertRemove.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "Apps/Quillkit/DocumentPages.h"
#include "Apps/Quillkit/InputDocument.h"
#include "Apps/Quillkit/OutputSettings.h"
#include "Apps/Quillkit/PageNumbers.h"
#include "Apps/Quillkit/SaveOutput.h"
#include "Common/Exception.h"

namespace qel {
namespace {
namespace fs = std::filesystem;

std::string OutputPathOf(const InputJob& job, const CommandOptions& options) {
    return job.m_output_base + options.m_extension;
}

// Without an output folder the input is saved over, which only a regular file allows: a pipe or
// device is reported and left before it is opened. True when the job is refused so.
bool RefusesInPlaceSave(const InputJob& job, const CommandOptions& options) {
    std::error_code error;
    if (!options.m_in_place || fs::is_regular_file(fs::status(job.m_input_path, error))) {
        return false;
    }
    SendFileError(options, "Cannot save over an input that is not a regular file.\n",
                  job.m_input_path);
    return true;
}

// Inserts the pages into one input and saves it; false after a reported failure.
bool InsertIntoJob(const InputJob& job, const std::vector<PDF::Page>& pages,
                   const CommandOptions& options, std::int32_t page, bool after) {
    if (RefusesInPlaceSave(job, options)) {
        return false;
    }
    DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
    if (!input) {
        return false;
    }
    try {
        PrintDocumentInfo(*input, options);
        const std::vector<PDF::Page> imported =
            ImportPages(*input, pages, options.m_keep_bookmarks);
        const std::int32_t page_count = CountPages(*input);
        const std::int32_t position = page >= 1 && page <= page_count ? page : page_count;
        std::int32_t k = 0;
        for (const PDF::Page& new_page : imported) {
            InsertPage(*input, position + k, after, new_page);
            ++k;
        }
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), job.m_input_path);
        return false;
    }
    return SaveOutputDocument(*input, OutputPathOf(job, options), options);
}

// Removes the listed pages from one input and saves it unless no page remains; false after a
// reported failure.
bool RemoveFromJob(const InputJob& job, const CommandOptions& options) {
    if (RefusesInPlaceSave(job, options)) {
        return false;
    }
    DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
    if (!input) {
        return false;
    }
    try {
        PrintDocumentInfo(*input, options);
        const std::int32_t page_count = CountPages(*input);
        std::set<std::int32_t> numbers;
        ParsePages(job.m_page_list, numbers, page_count);
        // Highest first, so that the numbers still to be removed stay valid.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
            if (*it <= page_count) {
                RemovePage(*input, *it);
            }
        }
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), job.m_input_path);
        return false;
    }
    if (CountPages(*input) == 0) {
        if (options.m_verbosity >= 3) {
            SendMessage(options, e_info_message,
                        "File was not saved because all of its pages were deleted\n");
        }
        return true;
    }
    return SaveOutputDocument(*input, OutputPathOf(job, options), options);
}

}  // namespace

bool InsertDocument(const InputJobList& jobs, const CommandOptions& options,
                    const std::string& insert_path, const std::string& insert_password,
                    std::int32_t page, bool after) {
    DocumentHolder inserted = OpenInputDocument(insert_path, insert_password, options);
    if (!inserted) {
        return false;
    }
    std::vector<PDF::Page> pages;
    try {
        pages = CollectPages(*inserted);
        PrintDocumentInfo(*inserted, options);
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), insert_path);
        return false;
    }
    for (const InputJob& job : jobs) {
        if (!InsertIntoJob(job, pages, options, page, after)) {
            return false;
        }
    }
    ReleaseDocument(inserted);
    return true;
}

bool RemovePages(const InputJobList& jobs, const CommandOptions& options) {
    for (const InputJob& job : jobs) {
        if (!RemoveFromJob(job, options)) {
            return false;
        }
    }
    return true;
}

}  // namespace qel
