// The split command: one new file per piece of an input document. Each routine returns 0 when
// every piece was written, non-zero after a failure.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/PDFDoc.h"

namespace qel {

// Every routine opens the job's input with the job's password (each time it opens it) and
// names its pieces after the job's output base.

// Pieces from the page-set text; each is saved to the output base + set name + m_extension.
std::int32_t SplitByPageSets(const InputJob& job, const std::string& page_sets,
                             const CommandOptions& options);

// Pieces that begin at the pages the outline items of depths min_depth to max_depth (both at
// least 1) go to, and at page 1.
std::int32_t SplitByBookmarks(const InputJob& job, std::int32_t min_depth, std::int32_t max_depth,
                              const CommandOptions& options);

// Pieces of consecutive pages that stay within size_kb kilobytes (a page larger than that makes
// a piece of its own). size_kb is at least 0.
std::int32_t SplitBySize(std::int32_t size_kb, const InputJob& job, const CommandOptions& options);

// The size in bytes of a document holding only pages first to last of `doc`, saved in memory
// with the output settings and the flags the real output would get.
std::uint64_t CopyPageRange(PDF::PDFDoc& doc, std::int32_t first, std::int32_t last,
                            const CommandOptions& options);

// The outline items at depths min_depth to max_depth in the subtree of `item` (at `depth`)
// whose action goes to a page of the document, children before their parent. Items already in
// `visited` are not walked again, so a looping outline ends.
std::vector<PDF::Bookmark> CollectBookmarks(const PDF::Bookmark& item, std::int32_t min_depth,
                                            std::int32_t max_depth, std::int32_t depth,
                                            std::set<const SDF::Obj*>& visited);

// The page-set text of pieces that begin at the sorted start pages (and page 1) of a document
// of page_count pages.
std::string StartPagesToPageSets(const std::vector<std::int32_t>& start_pages,
                                 std::int32_t page_count);

}  // namespace qel
