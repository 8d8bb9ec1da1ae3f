#include "Apps/Quillkit/Split.h"

#include <algorithm>

#include "Apps/Quillkit/DocumentPages.h"
#include "Apps/Quillkit/InputDocument.h"
#include "Apps/Quillkit/OutputSettings.h"
#include "Apps/Quillkit/PageLists.h"
#include "Apps/Quillkit/SaveOutput.h"
#include "Common/Exception.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/Page.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace {

constexpr std::int32_t kFailed = 1;

// A new document holding the pages, imported in one call and appended in order.
std::unique_ptr<PDF::PDFDoc> DocumentOfPages(const std::vector<PDF::Page>& pages,
                                             const CommandOptions& options) {
    auto doc = std::make_unique<PDF::PDFDoc>();
    for (const PDF::Page& page : ImportPages(*doc, pages, options.m_keep_bookmarks)) {
        AppendPage(*doc, page);
    }
    return doc;
}

// Whether the outline item's action goes to a page of this document ("GoTo", or a destination
// given directly).
bool GoesToAPage(const PDF::Bookmark& item) {
    SDF::Obj* action = item.GetAction();
    return action != nullptr && PDF::Action(action).GetType() == PDF::Action::e_GoTo;
}

std::int32_t StartPageOf(const PDF::Bookmark& item) {
    const PDF::Destination dest = PDF::Action(item.GetAction()).GetDest();
    return dest.IsValid() ? PDF::Page(dest.GetExplicitDestPage()).GetIndex() : 0;
}

// The settings with no "get" option: the pieces print nothing.
CommandOptions WithoutInfoRequests(const CommandOptions& options) {
    CommandOptions quiet = options;
    quiet.m_get_title = quiet.m_get_author = quiet.m_get_subject = false;
    quiet.m_get_keywords = quiet.m_get_creator = quiet.m_get_producer = false;
    quiet.m_get_page_count = false;
    return quiet;
}

std::string PieceText(std::int32_t first, std::int32_t last) {
    return first == last ? std::to_string(last)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// The last page of the piece that starts at `first` and stays within `limit` bytes: the
// bisection between the first candidate and the end of the document.
std::int32_t FindPieceEnd(PDF::PDFDoc& input, std::int32_t first, std::int32_t page_count,
                          std::int32_t step, std::uint64_t limit, const CommandOptions& options) {
    std::int64_t candidate = std::min<std::int64_t>(std::int64_t{first} + step, page_count);
    if (candidate == first) {
        return first;
    }
    std::int64_t lo = first;                         // known to fit
    std::int64_t hi = std::int64_t{page_count} + 1;  // known to be too big
    for (;;) {
        const std::uint64_t size =
            CopyPageRange(input, first, static_cast<std::int32_t>(candidate), options);
        std::int64_t next;
        if (size > limit) {
            hi = candidate;
            next = (lo + hi) / 2;
        } else if (size == limit) {
            return static_cast<std::int32_t>(candidate);
        } else {
            lo = candidate;
            next = (candidate + hi) / 2;
        }
        if (next == lo) {
            return static_cast<std::int32_t>(lo);
        }
        candidate = next;
    }
}

}  // namespace

std::int32_t SplitByPageSets(const InputJob& job, const std::string& page_sets,
                             const CommandOptions& options) {
    DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
    if (!input) {
        return kFailed;
    }
    try {
        PrintDocumentInfo(*input, options);
        std::vector<PageSet> sets;
        ParsePages(page_sets, sets, *input, options.m_digits);
        // The page tree and what else finding the pages read serve every piece.
        const std::vector<bool> shared = input->GetSDFDoc().LoadedObjects();
        for (const PageSet& set : sets) {
            std::vector<PDF::Page> pages = set.m_pages;
            if (options.m_reverse) {
                std::reverse(pages.begin(), pages.end());
            }
            std::unique_ptr<PDF::PDFDoc> piece = DocumentOfPages(pages, options);
            if (!SaveOutputDocument(*piece, job.m_output_base + set.m_name + options.m_extension,
                                    options)) {
                return kFailed;
            }
            piece.reset();
            // What the piece read of the input is read again by the next piece that needs it,
            // so memory stays near the size of one piece.
            input->GetSDFDoc().UnloadUnchangedObjects(&shared);
        }
    } catch (const Common::Exception& e) {
        SendFileError(options, e.GetMessage(), job.m_input_path);
        return kFailed;
    }
    ReleaseDocument(input);
    return 0;
}

std::vector<PDF::Bookmark> CollectBookmarks(const PDF::Bookmark& item, std::int32_t min_depth,
                                            std::int32_t max_depth, std::int32_t depth,
                                            std::set<const SDF::Obj*>& visited) {
    std::vector<PDF::Bookmark> found;
    if (depth > max_depth || !visited.insert(item.GetSDFObj()).second) {
        return found;
    }
    if (item.HasChildren()) {
        for (PDF::Bookmark child = item.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
            const std::vector<PDF::Bookmark> below =
                CollectBookmarks(child, min_depth, max_depth, depth + 1, visited);
            found.insert(found.end(), below.begin(), below.end());
            if (visited.count(child.GetNext().GetSDFObj()) != 0) {
                break;
            }
        }
    }
    if (depth >= min_depth && GoesToAPage(item)) {
        found.push_back(item);
    }
    return found;
}

std::string StartPagesToPageSets(const std::vector<std::int32_t>& start_pages,
                                 std::int32_t page_count) {
    std::string text = "1";
    std::int32_t previous = 1;
    for (std::int32_t n : start_pages) {
        if (previous < n - 1) {
            text += "-" + std::to_string(n - 1) + "," + std::to_string(n);
        } else {
            text += "," + std::to_string(n);
        }
        previous = n;
    }
    if (page_count != previous) {
        text += "-" + std::to_string(page_count);
    }
    if (!start_pages.empty() && start_pages.front() == 1) {
        text.erase(0, 2);
    }
    return text;
}

std::int32_t SplitByBookmarks(const InputJob& job, std::int32_t min_depth, std::int32_t max_depth,
                              const CommandOptions& options) {
    DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
    if (!input) {
        return kFailed;
    }
    const std::int32_t page_count = CountPages(*input);
    std::set<const SDF::Obj*> visited;
    std::vector<std::int32_t> start_pages;
    // The top-level items are walked like children of the outline root, at depth 1.
    for (PDF::Bookmark item = input->GetFirstBookmark(); item.IsValid(); item = item.GetNext()) {
        for (const PDF::Bookmark& found :
             CollectBookmarks(item, min_depth, max_depth, 1, visited)) {
            const std::int32_t page = StartPageOf(found);
            // A destination outside the page tree starts no piece.
            if (page >= 1 && page <= page_count) {
                start_pages.push_back(page);
            }
        }
        if (visited.count(item.GetNext().GetSDFObj()) != 0) {
            break;
        }
    }
    std::sort(start_pages.begin(), start_pages.end());
    start_pages.erase(std::unique(start_pages.begin(), start_pages.end()), start_pages.end());

    const std::int32_t result =
        SplitByPageSets(job, StartPagesToPageSets(start_pages, page_count), options);
    ReleaseDocument(input);
    return result;
}

std::uint64_t CopyPageRange(PDF::PDFDoc& doc, std::int32_t first, std::int32_t last,
                            const CommandOptions& options) {
    const std::vector<PDF::Page> all = CollectPages(doc);
    const auto begin = static_cast<std::size_t>(std::max(first, 1)) - 1;
    const std::size_t end = std::min(static_cast<std::size_t>(std::max(last, 0)), all.size());
    const std::vector<PDF::Page> pages(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(begin, end)),
        all.begin() + static_cast<std::ptrdiff_t>(end));
    std::unique_ptr<PDF::PDFDoc> piece = DocumentOfPages(pages, options);
    // The information entries and the encryption of the real save count towards its size. A
    // new document has no security of its own, so nothing refuses them and no output path is
    // needed for a report.
    ApplyOutputSettings(*piece, options, std::string());
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    piece->Save(bytes, size, OutputSaveFlags(options), nullptr);
    return size;
}

std::int32_t SplitBySize(std::int32_t size_kb, const InputJob& job, const CommandOptions& options) {
    DocumentHolder input = OpenInputDocument(job.m_input_path, job.m_password, options);
    if (!input) {
        return kFailed;
    }
    PrintDocumentInfo(*input, options);
    const CommandOptions pieces = WithoutInfoRequests(options);
    const std::int32_t page_count = CountPages(*input);
    if (page_count < 1) {
        return 0;
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(size_kb, 0)) * 1024u;
    const std::int32_t step = std::max(size_kb, 0) / 20 + 1;
    for (std::int32_t first = 1; first <= page_count;) {
        const std::int32_t last = FindPieceEnd(*input, first, page_count, step, limit, pieces);
        if (const std::int32_t result = SplitByPageSets(job, PieceText(first, last), pieces)) {
            return result;
        }
        if (last >= page_count) {
            break;
        }
        first = last + 1;
    }
    return 0;
}

}  // namespace qel
