// One segment of one border line: the setters and the line when the border has that line, a bare
// move otherwise, and no state kept between segments.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/Private/BorderLine.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// The colour has full alpha and four different bytes; it is the FF102030 in the expected calls
// below.
SimpleBorder Border(std::int32_t style, std::int32_t thickness) {
    SimpleBorder border;
    border.SetStyle(style);
    border.SetThickness(thickness);
    border.SetColor(0xff102030);
    return border;
}

// Each call uses a fresh recorder, so the result holds the calls of exactly one segment. The last
// argument of DrawBorderLine is fixed at 0 throughout these tests.
RecordingContentHandler::Calls Draw(const iBorder& border, std::int32_t x0, std::int32_t y0,
                                    std::int32_t x1, std::int32_t y1, std::int32_t line) {
    RecordingContentHandler handler;
    DrawBorderLine(border, x0, y0, x1, y1, handler, line, 0);
    return handler.GetCalls();
}

TEST(BorderLine, WhatEachLineOfABorderSends) {
    struct Case {
        const char* name;
        std::int32_t style;
        std::int32_t thickness;
        std::int32_t line;
        RecordingContentHandler::Calls calls;
    };
    // Each case runs from (100, 50) to (400, 10), which gives the relative step 400 - 100 = 300
    // and 10 - 50 = -40. A line index the border lacks still yields that step as a move, so the
    // current point ends in the same place. The solid cases expect an empty SetDashArray, and the
    // dashed one expects 3 * 40 = 120.
    const Case cases[] = {
        {"width 0", 18, 0, 0, {"MoveRelative 300 -40"}},
        {"single, line 0",
         18,
         40,
         0,
         {"SetLineWidth 40", "SetStrokeColor FF102030", "SetDashArray", "LineRelative 300 -40"}},
        {"single, line 1", 18, 40, 1, {"MoveRelative 300 -40"}},
        {"double, line 1",
         11,
         80,
         1,
         {"SetLineWidth 20", "SetStrokeColor FF102030", "SetDashArray", "LineRelative 300 -40"}},
        {"double, line 2", 11, 80, 2, {"MoveRelative 300 -40"}},
        {"dashed",
         4,
         40,
         0,
         {"SetLineWidth 40", "SetStrokeColor FF102030", "SetDashArray 120",
          "LineRelative 300 -40"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(Border(c.style, c.thickness), 100, 50, 400, 10, c.line), c.calls) << c.name;
    }
}

TEST(BorderLine, AZeroLengthVisibleSegmentStillSendsEverySetter) {
    const SimpleBorder border = Border(18, 40);
    const RecordingContentHandler::Calls once = Draw(border, 7, 7, 7, 7, 0);
    // The width, the colour, the dash array and the line.
    ASSERT_EQ(once.size(), 4u);
    EXPECT_EQ(once.back(), "LineRelative 0 0");
    // Nothing is remembered: a second segment sends the setters again.
    RecordingContentHandler handler;
    // Both segments go to one recorder, so two times four calls are expected; a cache of the last
    // setters would give fewer.
    DrawBorderLine(border, 0, 0, 0, 0, handler, 0, 0);
    DrawBorderLine(border, 0, 0, 0, 0, handler, 0, 0);
    EXPECT_EQ(handler.GetCalls().size(), 8u);
}

TEST(BorderLine, DashesAndTheGradientAreSentBeforeTheLine) {
    SimpleBorder border = Border(3, 40);
    GradientFill gradient;
    // The gradient has no stops, and it is still expected to be sent.
    border.SetGradient(&gradient);
    const RecordingContentHandler::Calls calls = Draw(border, 0, 0, 400, 0, 0);
    ASSERT_EQ(calls.size(), 5u);
    // The bare name would mean an empty dash array; a dashed style has to add lengths after it.
    EXPECT_NE(calls[2], "SetDashArray");
    EXPECT_EQ(calls[3].rfind("SetStrokeGradient", 0), 0u);
    EXPECT_EQ(calls[4], "LineRelative 400 0");
}

TEST(BorderLine, ExtremeEndsSaturate) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // The true steps are 4294967295 and -4294967295, outside the 32-bit range, so they stop at its
    // ends. Thickness 0 reduces the output to the bare move, which shows the step alone.
    EXPECT_EQ(Draw(Border(18, 0), min, max, max, min, 0),
              (RecordingContentHandler::Calls{"MoveRelative " + std::to_string(max) + " " +
                                              std::to_string(min)}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
