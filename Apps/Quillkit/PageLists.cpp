#include "Apps/Quillkit/PageLists.h"

#include "Apps/Quillkit/DocumentPages.h"

namespace qel {
namespace {

// The number of pages the walk holds: the page lists are expanded against the pages that exist,
// never against a count the file claims.
std::int32_t PageCountOf(const std::vector<PDF::Page>& walk) {
    return static_cast<std::int32_t>(walk.size());
}

// The pages of the numbers that exist in the walk; numbers beyond it are left out.
std::vector<PDF::Page> PagesOf(const std::vector<std::int32_t>& numbers,
                               const std::vector<PDF::Page>& walk) {
    std::vector<PDF::Page> pages;
    for (std::int32_t n : numbers) {
        if (n >= 1 && static_cast<std::size_t>(n) <= walk.size()) {
            pages.push_back(walk[static_cast<std::size_t>(n) - 1]);
        }
    }
    return pages;
}

}  // namespace

void ParsePages(const std::string& page_list, std::vector<PDF::Page>& pages, PDF::PDFDoc& doc) {
    pages.clear();
    const std::vector<PDF::Page> walk = CollectPages(doc);
    std::vector<std::int32_t> numbers;
    try {
        ParsePageNumbers(page_list, numbers, PageCountOf(walk));
    } catch (...) {
        pages = PagesOf(numbers, walk);
        throw;
    }
    pages = PagesOf(numbers, walk);
}

void ParsePages(const std::string& page_list, std::vector<PageSet>& page_sets, PDF::PDFDoc& doc,
                std::int32_t digits) {
    page_sets.clear();
    const std::vector<PDF::Page> walk = CollectPages(doc);
    std::vector<NumberedPageSet> sets;
    const auto convert = [&] {
        for (const NumberedPageSet& set : sets) {
            page_sets.push_back({PagesOf(set.m_numbers, walk), set.m_name});
        }
    };
    try {
        ParsePageSetNumbers(page_list, sets, PageCountOf(walk), digits);
    } catch (...) {
        convert();
        throw;
    }
    convert();
}

}  // namespace qel
