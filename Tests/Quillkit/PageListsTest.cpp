// The page-list grammar of the three commands, as one table of lists, page counts and results.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Apps/Quillkit/PageNumbers.h"
#include "Common/Exception.h"

namespace qel {
namespace {

// Chooses the parser a row goes to. The three differ in more than the result type: a page past the
// end, for example, is dropped by merge and kept by remove.
enum class Grammar { e_merge, e_split, e_remove };

struct PageListCase {
    Grammar grammar;
    std::string list;
    std::int32_t page_count;
    // The width to which numbers in split names are padded with zeros. The other two grammars
    // ignore it.
    std::int32_t digits;
    // merge: the numbers as "1 4 10"; split: "name:1 2 3|name:..."; remove: "2 3 4".
    // An error: "!" followed by the condition text.
    std::string expected;
};

std::string Join(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (std::int32_t n : numbers) {
        text += (text.empty() ? "" : " ") + std::to_string(n);
    }
    return text;
}

// Brings the results of all three parsers, and their errors, into one text form, so that a single
// table can hold every case and a failure shows readable text.
std::string ParseToText(const PageListCase& c) {
    try {
        switch (c.grammar) {
            case Grammar::e_merge: {
                std::vector<std::int32_t> numbers;
                ParsePageNumbers(c.list, numbers, c.page_count);
                return Join(numbers);
            }
            case Grammar::e_split: {
                std::vector<NumberedPageSet> sets;
                ParsePageSetNumbers(c.list, sets, c.page_count, c.digits);
                std::string text;
                for (const NumberedPageSet& set : sets) {
                    // A set without pages still shows its name and colon, as in "_5-5e:", which
                    // keeps it distinct from a list that gives no set at all.
                    text += (text.empty() ? "" : "|") + set.m_name + ":" + Join(set.m_numbers);
                }
                return text;
            }
            case Grammar::e_remove: {
                // The set sorts the pages and drops repeats: "2,5-3,e" on 6 pages names 2, then 5
                // 4 3, then 2 4 6, and comes out as 2 3 4 5 6.
                std::set<std::int32_t> numbers;
                ParsePages(c.list, numbers, c.page_count);
                return Join(std::vector<std::int32_t>(numbers.begin(), numbers.end()));
            }
        }
    } catch (const Common::Exception& e) {
        // The fixed part of the message is 30 characters long and the rest is the rejected entry.
        // The fixed part, file name and function are checked here for every error, so the table
        // only needs the condition and the entry, as in "!(page_num>0) 0".
        EXPECT_EQ("Incorrect Syntax for Pagelist ", std::string(e.GetMessage()).substr(0, 30));
        EXPECT_EQ("misc", e.GetFileName());
        EXPECT_EQ("ParsePages", e.GetFunction());
        return "!" + e.GetCondition() + " " + std::string(e.GetMessage()).substr(30);
    }
    // Reached only with a value outside the enumeration, since each case above returns.
    return "";
}

// Merge keeps the written order and repeats, and cuts ranges at the last page: "20-8" on 10 pages
// gives 10 9 8. A suffix filters by page number, so "10-5o" gives 9 7 5. Split lists each set in
// rising order but names it as written: "10-6" is "_10-6" with 6 to 10. "3x" makes sets of three,
// and the last name may run past the end: "_10-12" holds only page 10 of 10.
const PageListCase kCases[] = {
    {Grammar::e_merge, "1,4,10-5", 12, 1, "1 4 10 9 8 7 6 5"},
    {Grammar::e_merge, "10-5o", 12, 1, "9 7 5"},
    {Grammar::e_merge, "10-5e", 12, 1, "10 8 6"},
    {Grammar::e_merge, "3-", 10, 1, "3 4 5 6 7 8 9 10"},
    {Grammar::e_merge, "-3", 10, 1, "1 2 3"},
    {Grammar::e_merge, "8-20", 10, 1, "8 9 10"},
    {Grammar::e_merge, "12-20", 10, 1, ""},
    {Grammar::e_merge, "20-8", 10, 1, "10 9 8"},
    {Grammar::e_merge, "15", 10, 1, ""},
    {Grammar::e_merge, "1,1", 10, 1, "1 1"},
    {Grammar::e_merge, "e", 10, 1, "2 4 6 8 10"},
    {Grammar::e_merge, "odd", 5, 1, "1 3 5"},
    {Grammar::e_merge, "-", 3, 1, "1 2 3"},
    {Grammar::e_merge, ",,3,", 10, 1, "3"},
    {Grammar::e_merge, "2e-4", 10, 1, "2 3 4"},
    {Grammar::e_merge, "2000000000-1", 3, 1, "3 2 1"},
    {Grammar::e_merge, "0", 10, 1, "!(page_num>0) 0"},
    {Grammar::e_merge, "abc", 10, 1, "!(page_num>0) abc"},
    {Grammar::e_merge, "e ", 10, 1, "!(page_num>0) e "},
    {Grammar::e_merge, "0-3", 10, 1, "!(r1>0 && r2>0) 0-3"},
    {Grammar::e_merge, "-e", 10, 1, "!(r1>0 && r2>0) -e"},
    {Grammar::e_merge, "5-", 0, 1, "!(r1>0 && r2>0) 5-"},

    {Grammar::e_split, "1-5,10-6,3x", 12, 1,
     "_1-5:1 2 3 4 5|_10-6:6 7 8 9 10|_1-3:1 2 3|_4-6:4 5 6|_7-9:7 8 9|_10-12:10 11 12"},
    {Grammar::e_split, "3x", 10, 1, "_1-3:1 2 3|_4-6:4 5 6|_7-9:7 8 9|_10-12:10"},
    {Grammar::e_split, "1x", 3, 1, "_1:1|_2:2|_3:3"},
    {Grammar::e_split, "1x", 3, 3, "_001:1|_002:2|_003:3"},
    {Grammar::e_split, "1X", 0, 1, ""},
    {Grammar::e_split, "-", 4, 1, "_1-last:1 2 3 4"},
    {Grammar::e_split, "5-", 6, 1, "_5-last:5 6"},
    {Grammar::e_split, "2-8e", 10, 1, "_2-8e:2 4 6 8"},
    {Grammar::e_split, "5-5e", 10, 1, "_5-5e:"},
    {Grammar::e_split, "3-3", 10, 1, "_3-3:3"},
    {Grammar::e_split, "3-3o", 10, 1, "_3-3o:3"},
    {Grammar::e_split, "5-100", 10, 1, "_5-100:5 6 7 8 9 10"},
    {Grammar::e_split, "-3", 10, 2, "_01-03:1 2 3"},
    {Grammar::e_split, "12", 10, 1, ""},
    {Grammar::e_split, "7", 10, 3, "_007:7"},
    {Grammar::e_split, "e,o", 3, 1, "_e:2|_o:1 3"},
    {Grammar::e_split, "0x", 3, 1, "!(page_num>0) 0x"},
    {Grammar::e_split, "0-2", 3, 1, "!(r1>0 && r2>0) 0-2"},

    {Grammar::e_remove, "2,5-3,e", 6, 1, "2 3 4 5 6"},
    {Grammar::e_remove, "20", 10, 1, "20"},
    {Grammar::e_remove, "o,1", 5, 1, "1 3 5"},
    {Grammar::e_remove, "-", 3, 1, "1 2 3"},
    {Grammar::e_remove, "20-8", 10, 1, "8 9 10"},
    {Grammar::e_remove, "0", 10, 1, "!(page_num>0) 0"},
    {Grammar::e_remove, "3-0", 10, 1, "!(r1>0 && r2>0) 3-0"},

    // At the largest page count the steps end where they should.
    {Grammar::e_merge, "2147483646-", 2147483647, 1, "2147483646 2147483647"},
    {Grammar::e_merge, "2147483647-2147483645o", 2147483647, 1, "2147483647 2147483645"},
    {Grammar::e_split, "2147483646-2147483647e", 2147483647, 1,
     "_2147483646-2147483647e:2147483646"},
    {Grammar::e_remove, "2147483647-2147483645", 2147483647, 1, "2147483645 2147483646 2147483647"},
};

TEST(PageLists, GrammarTable) {
    for (const PageListCase& c : kCases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The
        // message repeats the inputs because the expected text alone does not identify the row.
        EXPECT_EQ(c.expected, ParseToText(c)) << "list \"" << c.list << "\" on " << c.page_count
                                              << " pages, grammar " << static_cast<int>(c.grammar);
    }
}

TEST(PageLists, FormatPageNumberPadsToTheWidth) {
    // The width is a minimum: 7 at width 3 becomes 007, while 1234 at width 2 keeps all its
    // digits. Zero and negative widths pad nothing.
    EXPECT_EQ("007", FormatPageNumber(7, 3));
    EXPECT_EQ("1234", FormatPageNumber(1234, 2));
    EXPECT_EQ("5", FormatPageNumber(5, 1));
    EXPECT_EQ("12", FormatPageNumber(12, 0));
    EXPECT_EQ("12", FormatPageNumber(12, -4));
}

TEST(PageLists, ResultsBeforeAnErrorStay) {
    // The 99 shows that the parser empties the vector first. Then 1 and 2 are added, 0 throws, and
    // 3 is never reached, so a caller that catches the error finds the pages before the bad entry.
    std::vector<std::int32_t> numbers{99};
    EXPECT_THROW(ParsePageNumbers("1,2,0,3", numbers, 5), Common::Exception);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), numbers);
}

}  // namespace
}  // namespace qel
