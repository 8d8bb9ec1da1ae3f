// The page-list grammar on page numbers: the tokens of a page list turned into the page
// numbers of the merge command, the numbered sets of the split command and the page set of the
// remove command. PageLists.h maps the numbers onto the pages of a document.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qel {

// A set of the split grammar before its numbers become pages.
struct NumberedPageSet {
    std::vector<std::int32_t> m_numbers;
    std::string m_name;  // put between the output base name and the extension
};

// Merge grammar: the numbers in token order, duplicates kept, only numbers from 1 to
// page_count. `numbers` is cleared first; what was built before an error stays in it.
void ParsePageNumbers(const std::string& page_list, std::vector<std::int32_t>& numbers,
                      std::int32_t page_count);

// Split grammar: one set per token that yields one, in token order, named with
// FormatPageNumber(..., digits). Numbers lie between 1 and page_count, ascending in each set.
void ParsePageSetNumbers(const std::string& page_list, std::vector<NumberedPageSet>& sets,
                         std::int32_t page_count, std::int32_t digits);

// Remove grammar: the numbers the list names, sorted and without repetitions; single numbers
// beyond page_count are kept, ranges end at page_count.
void ParsePages(const std::string& page_list, std::set<std::int32_t>& page_numbers,
                std::int32_t page_count);

// `number` in decimal after as many "0" as its digits fall short of `width`.
std::string FormatPageNumber(std::int32_t number, std::int32_t width);

}  // namespace qel
