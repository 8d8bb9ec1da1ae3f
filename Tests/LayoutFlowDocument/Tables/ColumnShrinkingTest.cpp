// Fitting column widths: the proportional spread with its carried remainders, the shrinking of
// measured widths to a target by column kind with the spanning cells' needs kept, and what the
// widths give the table as a whole (its measured width and its place in a room).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Tables/ColumnShrinking.h"
#include "Layout/FlowDocument/Tables/Private/ColumnDistribution.h"
#include "Layout/FlowDocument/Tables/Private/TableFootprint.h"

namespace qel {
namespace Layout {
namespace {

template <typename tVector>
tVector Of(const std::vector<std::int32_t>& values) {
    return tVector(values.data(), values.data() + values.size());
}

std::vector<std::int32_t> Values(const ColumnLengths& lengths) {
    return std::vector<std::int32_t>(lengths.begin(), lengths.end());
}

TEST(DistributeProportionally, CarriesEachRoundingRemainderIntoTheNextColumn) {
    struct Case {
        const char* m_name;
        std::int64_t m_total;
        std::int64_t m_divisor;
        std::vector<std::int32_t> m_skip;
        std::vector<std::int32_t> m_values;
        std::vector<std::int32_t> m_expected;
    };
    const Case cases[] = {
        {"equal shares", 10, 0, {}, {7, 8, 9}, {3, 4, 3}},
        {"scaled by the sum", 10, 3, {}, {1, 1, 1}, {3, 4, 3}},
        // 2.5 is stored as 2 and leaves -0.5 (half away from zero) to the next column.
        {"a half", 5, 2, {}, {1, 1}, {2, 2}},
        {"skipped column", 80, 40, {0, 1, 0}, {10, 99, 30}, {20, 99, 60}},
        {"shrinking", 6, 12, {}, {4, 8}, {2, 4}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> values = c.m_values;
        DistributeProportionally(0, static_cast<std::uint32_t>(values.size()), c.m_total,
                                 c.m_divisor, c.m_skip.empty() ? nullptr : c.m_skip.data(),
                                 values.data());
        EXPECT_EQ(values, c.m_expected) << c.m_name;
    }
    std::vector<std::int32_t> values = {5, 6, 7, 8};
    DistributeProportionally(1, 2, 30, 0, nullptr, values.data());
    EXPECT_EQ(values, (std::vector<std::int32_t>{5, 15, 15, 8})) << "only the range";
}

TEST(ShrinkColumnWidths, GivesWidthByKindWithoutGoingBelowMinimums) {
    struct Case {
        const char* m_name;
        std::int32_t m_target;
        std::int32_t m_limit;
        std::vector<std::int32_t> m_widths;
        std::vector<std::int32_t> m_minimums;
        std::vector<std::int32_t> m_kinds;
        std::vector<std::int32_t> m_expected;
    };
    const Case cases[] = {
        // The auto column gives all its slack, the absolute one the rest.
        {"auto, then absolute", 500, 0, {100, 200, 300}, {50, 50, 50}, {0, 2, 1}, {50, 150, 300}},
        // Shares of 30: the first column can give 10, the 20 left pass to the second.
        {"percentage shares", 150, 0, {60, 150}, {50, 50}, {1, 1}, {50, 100}},
        // The second column cannot take its share; what is left goes round again.
        {"percentage repeat", 155, 0, {200, 20}, {100, 15}, {1, 1}, {140, 15}},
        {"in proportion to slack", 250, 0, {100, 300}, {0, 0}, {0, 0}, {62, 188}},
        {"already fits", 600, 0, {100, 200, 300}, {50, 50, 50}, {0, 2, 1}, {100, 200, 300}},
        // No percentage column has slack: nothing is divided, and without a limit nothing moves.
        {"no percentage slack", 80, 0, {50, 50}, {50, 50}, {1, 1}, {50, 50}},
        // Over the hard limit after every pass: all columns scaled to it, whatever their kind.
        {"hard limit", 0, 100, {100, 100}, {100, 100}, {0, 1}, {50, 50}},
        {"hard limit after the passes", 0, 200, {100, 200}, {100, 200}, {2, 0}, {67, 133}},
        {"target beats limit", 150, 0, {100, 100}, {100, 100}, {0, 1}, {100, 100}},
        // Widths whose sum passes the 32-bit range.
        {"large widths", 1000, 0, {INT32_MAX, INT32_MAX}, {0, 0}, {0, 0}, {500, 500}},
    };
    for (const Case& c : cases) {
        ColumnLengths widths = Of<ColumnLengths>(c.m_widths);
        ShrinkColumnWidths(c.m_target, c.m_limit, Of<ColumnLengths>(c.m_minimums),
                           Of<ColumnKinds>(c.m_kinds), SpanningMinimums(), widths);
        EXPECT_EQ(Values(widths), c.m_expected) << c.m_name;
    }
}

TEST(ShrinkColumnWidths, KeepsWhatSpanningCellsNeed) {
    SpanningMinimums spanning;
    spanning.PushBack(SpanningMinimum{0, 2, 250});
    ColumnLengths widths = Of<ColumnLengths>({150, 150});
    ShrinkColumnWidths(200, 0, Of<ColumnLengths>({0, 0}), Of<ColumnKinds>({0, 0}), spanning,
                       widths);
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{125, 125}));

    // Records reaching past the last column are clipped; one that starts past it is ignored.
    SpanningMinimums outside;
    outside.PushBack(SpanningMinimum{1, 5, 300});
    outside.PushBack(SpanningMinimum{7, 2, 1000});
    outside.PushBack(SpanningMinimum{-1, 2, 1000});
    widths = Of<ColumnLengths>({200, 400});
    ShrinkColumnWidths(300, 0, Of<ColumnLengths>({0, 0}), Of<ColumnKinds>({0, 0}), outside, widths);
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{0, 300}));
}

TEST(ShrinkColumnWidths, ColumnsWithoutMinimumOrKindCountAsAutoAtZero) {
    ColumnLengths widths = Of<ColumnLengths>({100, 100});
    ShrinkColumnWidths(100, 0, ColumnLengths(), ColumnKinds(), SpanningMinimums(), widths);
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{50, 50}));
}

TEST(TableFootprint, MeasuredWidthAndAlignedPosition) {
    EXPECT_EQ(MeasuredTableWidth(30, 1000 + 2000, 31), 3030);
    EXPECT_EQ(MeasuredTableWidth(-3, 10, 3), 10);

    struct Case {
        std::uint8_t m_alignment;
        bool m_right_to_left;
        std::int32_t m_expected;
    };
    // A room at 100, 10001 wide, a table 4000 wide with an indent offset of 50.
    const Case cases[] = {
        {2, false, 100 + 3000}, {2, true, 100 + 3000},      {1, false, 100}, {3, false, 100 + 6001},
        {0, false, 100},        {1, true, 100 + 6001 - 50}, {3, true, 100},  {4, true, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignedTablePosition(100, 10001, 4000, 50, c.m_alignment, c.m_right_to_left),
                  c.m_expected)
            << int(c.m_alignment) << " " << c.m_right_to_left;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
