#include <gtest/gtest.h>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/SharedPatternStandIn.h"

namespace qel {
namespace PDF {
namespace {

TEST(SharedPatternHandle, HandlesShareOnePatternSpace) {
    const ColorSpace first = ColorSpace::SharedPatternHandle();
    const ColorSpace second = ColorSpace::SharedPatternHandle();
    EXPECT_EQ(ColorSpace::e_pattern, first.GetType());
    EXPECT_EQ(0, first.GetComponentNum());
    EXPECT_EQ(first.GetImpl(), second.GetImpl());
    EXPECT_EQ(Color::SharedPatternSpace().GetImpl(), first.GetImpl());
    // The handles are linked into the resource's list behind the table's own handle.
    EXPECT_TRUE(Color::SharedPatternSpace().HasNext());
    EXPECT_FALSE(first.IsWeak());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
