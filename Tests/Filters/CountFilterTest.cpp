/*
 * Checks that a counting output filter totals what a writer sends it while its one window stays in
 * place.
 */
#include "Filters/CountFilter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Filters/FilterWriter.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

TEST(CountFilterTest, CountsWithoutStoring) {
    CountFilter filter;
    EXPECT_STREQ(filter.GetName(), "CountFilter");
    EXPECT_FALSE(filter.IsInputFilter());
    std::uint8_t* const buffer = filter.Begin();
    FilterWriter writer(&filter);
    // 10000 bytes are more than four windows of 2048, so the window must be reused several times.
    const Testing::Bytes bytes(10000, 'x');
    writer.WriteBuffer(bytes.data(), bytes.size());
    writer.Flush();
    EXPECT_EQ(filter.Count(), 10000u);
    EXPECT_EQ(filter.Tell(), 10000);
    // The same 2048 bytes are written over and over.
    EXPECT_EQ(filter.Begin(), buffer);
    EXPECT_EQ(filter.Size(), 2048u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
