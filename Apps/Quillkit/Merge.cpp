#include "Apps/Quillkit/Merge.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "Apps/Quillkit/DocumentPages.h"
#include "Apps/Quillkit/InputDocument.h"
#include "Apps/Quillkit/OutputSettings.h"
#include "Apps/Quillkit/PageLists.h"
#include "Apps/Quillkit/SaveOutput.h"
#include "Common/Exception.h"

namespace qel {
namespace {

using PageGroup = std::deque<PDF::Page>;

// Opens each input and imports its listed pages into the output, one group per input. False
// after the first input that cannot be opened or read (reported).
bool ImportGroups(const InputJobList& jobs, PDF::PDFDoc& output_doc, const CommandOptions& options,
                  std::vector<PageGroup>& groups) {
    for (const InputJob& job : jobs) {
        DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
        if (!input) {
            return false;
        }
        try {
            PrintDocumentInfo(*input, options);
            std::vector<PDF::Page> pages;
            ParsePages(job.m_page_list, pages, *input);
            if (options.m_reverse) {
                std::reverse(pages.begin(), pages.end());
            }
            const std::vector<PDF::Page> imported =
                ImportPages(output_doc, pages, options.m_keep_bookmarks);
            groups.emplace_back(imported.begin(), imported.end());
        } catch (const Common::Exception& e) {
            SendFileError(options, e.GetMessage(), job.m_input_path);
            return false;
        }
        ReleaseDocument(input);
    }
    return true;
}

void AppendGroups(PDF::PDFDoc& output_doc, std::vector<PageGroup>& groups, bool splice) {
    if (!splice) {
        for (const PageGroup& group : groups) {
            for (const PDF::Page& page : group) {
                AppendPage(output_doc, page);
            }
        }
        return;
    }
    // One page of each group that still has pages per pass.
    while (!groups.empty()) {
        for (auto it = groups.begin(); it != groups.end();) {
            if (it->empty()) {
                it = groups.erase(it);
                continue;
            }
            AppendPage(output_doc, it->front());
            it->pop_front();
            ++it;
        }
    }
}

}  // namespace

bool MergeDocuments(const InputJobList& jobs, PDF::PDFDoc& output_doc,
                    const CommandOptions& options) {
    std::vector<PageGroup> groups;
    if (!ImportGroups(jobs, output_doc, options, groups)) {
        return false;
    }
    const bool no_page = std::all_of(groups.begin(), groups.end(),
                                     [](const PageGroup& group) { return group.empty(); });
    if (no_page) {
        // An output without pages would look like a merge that was done.
        SendMessage(options, e_error_message,
                    "The page lists select no pages; nothing was written to " +
                        options.m_output_path + "\n");
        return false;
    }
    if (options.m_reverse) {
        std::reverse(groups.begin(), groups.end());
    }
    try {
        AppendGroups(output_doc, groups, options.m_splice);
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), options.m_output_path);
        return false;
    }
    return SaveOutputDocument(output_doc, options.m_output_path, options);
}

}  // namespace qel
