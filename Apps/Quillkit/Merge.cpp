#include "Apps/Quillkit/Merge.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "Apps/Quillkit/DocumentPages.h"
#include "Apps/Quillkit/InputDocument.h"
#include "Apps/Quillkit/InputEntries.h"
#include "Apps/Quillkit/OutputSettings.h"
#include "Apps/Quillkit/PageLists.h"
#include "Apps/Quillkit/SaveOutput.h"
#include "Common/Exception.h"
#include "PDF/PDFDocInfo.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace {

using PageGroup = std::deque<PDF::Page>;

// Imports the listed pages of the job's opened input into the output as one group, then releases
// the input. False when that fails (reported).
bool ImportGroup(const InputJob& job, DocumentHolder& input, PDF::PDFDoc& output_doc,
                 const CommandOptions& options, std::vector<PageGroup>& groups) {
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
    return true;
}

// Opens each input and imports its listed pages into the output, one group per input. False
// after the first input that cannot be opened or read (reported).
bool ImportGroups(const InputJobList& jobs, PDF::PDFDoc& output_doc, const CommandOptions& options,
                  std::vector<PageGroup>& groups) {
    for (const InputJob& job : jobs) {
        DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
        if (!input || !ImportGroup(job, input, output_doc, options, groups)) {
            return false;
        }
    }
    return true;
}

// Whether the merge only encrypts one whole input: its pages in their order with their outline,
// new passwords, no document information set and no linearized save. Such an output needs no
// copy when the input is not encrypted and its pages were read without repair
// (SaveInputItself).
bool OnlyEncryptsOneInput(const InputJobList& jobs, const CommandOptions& options) {
    const bool sets_info = options.m_set_title || options.m_set_author || options.m_set_subject ||
                           options.m_set_keywords || options.m_set_creator ||
                           options.m_set_producer;
    return jobs.size() == 1 && jobs.front().m_page_list == kMergeAllPages && !options.m_reverse &&
           options.m_keep_bookmarks && !options.m_linearize && !sets_info &&
           (options.m_user_pass_given || options.m_owner_pass_given);
}

// Gives the input the document information of the new output document (the library as
// producer, the dates of its making) in place of its own, and drops its XMP metadata (the
// catalog's "Metadata"), which repeats its title, author and dates: a copy of its pages has
// neither.
void TakeNewDocumentInformation(PDF::PDFDoc& input, PDF::PDFDoc& output_doc) {
    SDF::Obj* trailer = input.GetSDFDoc().GetTrailer();
    trailer->Erase(SDF::Name("Info"));
    input.GetSDFDoc().GetRoot()->Erase(SDF::Name("Metadata"));
    for (const char* key : {"Producer", "CreationDate", "ModDate"}) {
        const SDF::Obj* value = PDF::GetInfoEntry(output_doc.GetSDFDoc().GetTrailer(), key);
        if (value != nullptr && value->IsString()) {
            PDF::GetOrCreateInfoString(trailer, key)->SetString(value->GetBuffer(), value->Size());
        }
    }
}

// Saves the input, which is not encrypted, with the output settings instead of a copy of its
// pages: the pages, their content and resources and the outline are the input's own, which the
// save numbers anew. Like every merge output it carries no document information of its input,
// only that of the new output document.
bool SaveInputItself(PDF::PDFDoc& input, PDF::PDFDoc& output_doc, const CommandOptions& options) {
    try {
        PrintDocumentInfo(input, options);
        TakeNewDocumentInformation(input, output_doc);
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), options.m_output_path);
        return false;
    }
    return SaveOutputDocument(input, options.m_output_path, options);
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
    if (OnlyEncryptsOneInput(jobs, options)) {
        const InputJob& job = jobs.front();
        DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
        if (!input) {
            return false;
        }
        // An encrypted input keeps its own handler when it is saved itself, and a copy gets a
        // new one: it is copied. So is an input without pages, which the copy then refuses as
        // every merge that selects no page, and an input whose pages took a repair to read,
        // which only the copy writes.
        if (input->GetSecurityHandler() == nullptr && input->CountPages() > 0 &&
            PagesReadWithoutRepair(*input)) {
            return SaveInputItself(*input, output_doc, options);
        }
        if (!ImportGroup(job, input, output_doc, options, groups)) {
            return false;
        }
    } else if (!ImportGroups(jobs, output_doc, options, groups)) {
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
