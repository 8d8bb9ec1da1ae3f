#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/CharCodeList.h"
#include "Common/FlexVector.h"

namespace qel {
namespace {

std::vector<std::uint32_t> Record(const std::vector<std::uint32_t>& codes) {
    FlexVector<std::uint32_t> list;
    for (const std::uint32_t code : codes) {
        RecordCharCode(list, code);
    }
    return std::vector<std::uint32_t>(list.begin(), list.end());
}

TEST(RecordCharCode, SkipsControlCodesAndImmediateRepeats) {
    EXPECT_EQ((std::vector<std::uint32_t>{65, 66}), Record({65, 65, 10, 66}));
    // A repeat after a skipped control code is still a repeat of the last code recorded.
    EXPECT_EQ((std::vector<std::uint32_t>{65}), Record({65, 31, 65}));
    EXPECT_EQ((std::vector<std::uint32_t>{32, 65, 32, 0x10FFFF}),
              Record({0, 32, 32, 65, 32, 0x10FFFF}));
    EXPECT_TRUE(Record({1, 2, 31}).empty());
}

}  // namespace
}  // namespace qel
