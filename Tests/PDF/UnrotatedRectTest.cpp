// The rectangle of a rotated appearance before its rotation.
#include "PDF/UnrotatedRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel {
namespace PDF {
namespace {

TEST(UnrotatedRectTest, FillsTheBoxOnceTurned) {
    const Rect box(10, 20, 110, 70);
    const Rect same = UnrotatedRect(box, 0, 0.5);
    EXPECT_DOUBLE_EQ(10, same.m_x1);
    EXPECT_DOUBLE_EQ(20, same.m_y1);
    EXPECT_DOUBLE_EQ(110, same.m_x2);
    EXPECT_DOUBLE_EQ(70, same.m_y2);
    // A quarter turn: the width is the box's height, centred in the box.
    const Rect turned = UnrotatedRect(box, std::acos(-1.0) / 2, 2);
    EXPECT_NEAR(35, turned.m_x1, 1e-9);
    EXPECT_NEAR(-5, turned.m_y1, 1e-9);
    EXPECT_NEAR(85, turned.m_x2, 1e-9);
    EXPECT_NEAR(95, turned.m_y2, 1e-9);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
