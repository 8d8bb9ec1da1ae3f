// Page lists turned into the pages of an open document: the merge list, the split command's
// named page sets and, in PageNumbers.h, the remove command's set of page numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Apps/Quillkit/PageNumbers.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"

namespace qel {

struct PageSet {
    std::vector<PDF::Page> m_pages;
    std::string m_name;  // put between the output base name and the extension
};

// Merge grammar: the pages in token order, duplicates allowed. Raises "Incorrect Syntax for
// Pagelist " + token; what was built before stays in `pages`.
void ParsePages(const std::string& page_list, std::vector<PDF::Page>& pages, PDF::PDFDoc& doc);

// Split grammar: the named page sets in token order.
void ParsePages(const std::string& page_list, std::vector<PageSet>& page_sets, PDF::PDFDoc& doc,
                std::int32_t digits);

}  // namespace qel
