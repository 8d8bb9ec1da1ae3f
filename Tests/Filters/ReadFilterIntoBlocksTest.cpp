#include "Filters/ReadFilterIntoBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Filters/ExtBufInputFilter.h"

namespace qel {
namespace Filters {
namespace {

TEST(ReadFilterIntoBlocks, GivesEveryByteAndSizesTheVectorToThem) {
    for (const std::uint32_t size : {0u, 1u, 2047u, 2048u, 4096u, 5000u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> source(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            source[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        ExtBufInputFilter filter(source.data(), size);
        FilterReader reader(&filter);
        // What the vector held before is replaced, also when it was longer.
        std::vector<std::uint8_t> bytes(9000, 0xEE);
        EXPECT_EQ(size, ReadFilterIntoBlocks(reader, bytes));
        EXPECT_EQ(source, bytes);
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
