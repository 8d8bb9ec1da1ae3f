/*
 * Checks that a chain of input filters reads as one stream, using three sources of 3000, 0 and 5
 * bytes that give their data in windows of their own. The loop takes the chain's data through
 * Size, Begin and Consume until Size returns 0.
 */
#include "Filters/ChainedFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::WindowedSource;

Bytes Filled(std::size_t n, std::uint8_t value) {
    return Bytes(n, value);
}

TEST(ChainedFilterTest, ReadsTheFiltersOneAfterTheOther) {
    WindowedSource first(Filled(3000, 1), 1000);
    WindowedSource empty({}, 10);
    WindowedSource last(Filled(5, 2), 2);
    Filter* const filters[] = {&first, &empty, &last};
    ChainedFilter chained(filters, 3);
    EXPECT_STREQ(chained.GetName(), "ChainedFilter");
    EXPECT_TRUE(chained.IsInputFilter());

    Bytes all;
    std::vector<std::uint32_t> windows;
    while (const std::uint32_t n = chained.Size()) {
        windows.push_back(n);
        all.insert(all.end(), chained.Begin(), chained.Begin() + n);
        chained.Consume(n);
    }
    // The chain's windows ignore the sources' edges: 3005 bytes come as 2048 and then 957, the
    // second holding the end of the first source and all of the last.
    EXPECT_EQ(windows, (std::vector<std::uint32_t>{2048, 957}));
    Bytes expected = Filled(3000, 1);
    expected.insert(expected.end(), 5, 2);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(chained.Count(), 3005u);
    EXPECT_EQ(chained.Size(), 0u);
}

TEST(ChainedFilterTest, NoFiltersMeansNoData) {
    ChainedFilter chained(nullptr, 0);
    EXPECT_EQ(chained.Size(), 0u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
