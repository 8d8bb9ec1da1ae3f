/*
 * Feeds short texts to ParseNumberList and compares the numbers it leaves in an SDF array: one
 * table covers separators, stops and failed reads, and a second test starts from a filled array
 * and a cut-off view.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PDF/NumberList.h"
#include "SDF/Array.h"

namespace qel {
namespace {

std::vector<double> Parse(const char* text) {
    SDF::Array array;
    ParseNumberList(text, array);
    std::vector<double> values;
    for (std::uint32_t i = 0; i < array.Size(); ++i) {
        values.push_back(array.GetAt(i)->GetNumber());
    }
    return values;
}

TEST(ParseNumberList, ReadsUntilTheFirstTextThatIsNotANumber) {
    struct Case {
        const char* text;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}},
        {"1 2\t3\n4", {1, 2, 3, 4}},
        {"-2.5e1, +.5,7E-1", {-25, 0.5, 0.7}},
        {"1 ,2", {1}},  // the comma must follow the number directly
        {"1,,2", {1}},  // only one comma is passed over
        {"3 4x 5", {3, 4}},
        {"", {}},
        {"  ", {}},
        {"abc", {}},
        {"1e400 2", {}},  // out of range: reading fails
    };
    // In "3 4x 5" the 4 is kept although a letter follows it directly; the x then ends the list,
    // so the 5 is not reached and {3, 4} results.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Parse(c.text)) << '"' << c.text << '"';
    }
}

TEST(ParseNumberList, AppendsAfterExistingItemsAndStopsAtTheViewsEnd) {
    SDF::Array array;
    array.PushBackNumber(9);
    const char text[] = "1,2,3";
    // The view covers only "1,2" of the longer buffer, so the result is 9, 1, 2 and the ",3"
    // behind it must stay unread.
    ParseNumberList(StringRef(text, 3), array);
    ASSERT_EQ(3u, array.Size());
    EXPECT_EQ(9, array.GetAt(0)->GetNumber());
    EXPECT_EQ(1, array.GetAt(1)->GetNumber());
    EXPECT_EQ(2, array.GetAt(2)->GetNumber());
}

}  // namespace
}  // namespace qel
