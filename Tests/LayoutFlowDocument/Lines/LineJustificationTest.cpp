// The spreading of a justified segment's room over its positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Lines/LineJustification.h"

namespace qel {
namespace Layout {
namespace {

TEST(LineJustificationTest, RoomIsSpreadFromTheFirstPosition) {
    struct Case {
        std::int32_t room;
        std::int32_t positions;
        std::vector<std::int32_t> expected;
    };
    // Seven units over three positions give 2 each, and the remaining 1 goes to the first: 3, 2,
    // 2. A negative room mirrors this as -3, -2, -2. With no positions nothing is added.
    const Case cases[] = {
        {7, 3, {3, 2, 2}}, {-7, 3, {-3, -2, -2}}, {6, 3, {2, 2, 2}}, {2, 3, {1, 1, 0}}, {5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // The 9 stands for an earlier segment's width: new widths are appended behind it.
        std::vector<std::int32_t> widths{9};
        DistributeJustification(c.room, c.positions, widths);
        std::vector<std::int32_t> expected{9};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(widths, expected);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
