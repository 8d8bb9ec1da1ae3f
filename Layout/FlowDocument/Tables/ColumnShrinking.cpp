/*
 * Takes width from columns in passes by kind until their sum reaches t. ShrinkColumnWidths works
 * out each column's slack, cuts it for the spanning records, and only then runs the passes,
 * because they know the spanning cells through the slack alone. The running total is passed by
 * reference, so each pass sees the excess left by the one before. The slack goes by value: the
 * passes work on columns of different kinds, so what one uses up does not matter to the next.
 */
#include "Layout/FlowDocument/Tables/ColumnShrinking.h"

#include <algorithm>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Tables/Private/ColumnDistribution.h"

namespace qel {
namespace Layout {

namespace {

std::int32_t KindAt(const ColumnKinds& kinds, std::uint32_t column) {
    return column < kinds.GetCount() ? kinds[column] : 0;
}

// The sum is 64-bit because many 32-bit widths together can exceed the range of one.
std::int64_t Sum(const ColumnLengths& lengths, std::uint32_t first, std::uint32_t count) {
    std::int64_t sum = 0;
    for (std::uint32_t i = first; i < first + count; ++i) {
        sum += lengths[i];
    }
    return sum;
}

// Takes from each column that `takes_part` picks its slack times (total - t) / S, S the sum of
// the positive slack of those columns, with the rounding remainders carried along.
template <typename tTakesPart>
void ShrinkInProportion(std::int64_t& total, std::int32_t t, const ColumnLengths& slack,
                        ColumnLengths& widths, tTakesPart takes_part) {
    std::int64_t positive = 0;
    for (std::uint32_t i = 0; i < widths.GetCount(); ++i) {
        if (takes_part(i) && slack[i] > 0) {
            positive += slack[i];
        }
    }
    if (positive == 0) {
        return;
    }
    // With total 1000, t 900 and slacks 150 and 50, the ratio is 0.5 and the columns give 75 and
    // 25. The upper bound of 1 stops a large excess from taking more than the slack.
    const double ratio = std::clamp(StoredDouble(double(total - t) / double(positive)), 0.0, 1.0);
    double carry = 0;
    for (std::uint32_t i = 0; i < widths.GetCount(); ++i) {
        if (!takes_part(i)) {
            continue;
        }
        const double wanted = StoredDouble(slack[i] * ratio + carry);
        const std::int32_t taken = RoundUnits(wanted);
        // The remainder is measured against what was really taken, so the rounding errors of many
        // columns do not add up.
        carry = StoredDouble(wanted - taken);
        widths[i] = SaturateUnits(std::int64_t(widths[i]) - taken);
        total -= taken;
    }
}

// Equal shares of the excess among the columns of the kind with positive slack, what a column
// cannot give carried to the next; repeated while something is carried past the last one and a
// round still takes something.
void ShrinkInEqualShares(std::int64_t& total, std::int32_t t, const ColumnKinds& kinds,
                         ColumnLengths& slack, std::int32_t kind, ColumnLengths& widths) {
    for (;;) {
        std::int64_t takers = 0;
        for (std::uint32_t i = 0; i < widths.GetCount(); ++i) {
            if (KindAt(kinds, i) == kind && slack[i] > 0) {
                ++takers;
            }
        }
        const std::int64_t excess = total - t;
        if (takers == 0 || excess <= 0) {
            return;
        }
        // Excess 100 over slacks 20, 50 and 60 gives share 33, rest 1. The first column is allowed
        // 34 but gives 20 and passes on 14, the second gives 33 + 14 = 47, and the third gives 33.
        const std::int64_t share = excess / takers;
        const std::int64_t rest = excess % takers;
        std::int64_t carried = 0;
        std::int64_t taken_in_round = 0;
        std::int64_t ordinal = 0;
        for (std::uint32_t i = 0; i < widths.GetCount(); ++i) {
            if (KindAt(kinds, i) != kind || slack[i] <= 0) {
                continue;
            }
            const std::int64_t allowance = share + (ordinal < rest ? 1 : 0) + carried;
            ++ordinal;
            const std::int32_t taken =
                static_cast<std::int32_t>(std::min<std::int64_t>(allowance, slack[i]));
            slack[i] -= taken;
            widths[i] = SaturateUnits(std::int64_t(widths[i]) - taken);
            total -= taken;
            taken_in_round += taken;
            carried = allowance - taken;
        }
        // Something carried past the last column needs another round over the columns that still
        // have slack. Slacks 60 and 20 with excess 70 give 35 and 20, then the first gives the
        // remaining 15. Stopping when a round takes nothing guarantees an end.
        if (carried <= 0 || taken_in_round == 0) {
            return;
        }
    }
}

}  // namespace

void ShrinkAutoColumns(std::int64_t& total, std::int32_t t, const ColumnKinds& kinds,
                       ColumnLengths slack, ColumnLengths& widths) {
    ShrinkInProportion(total, t, slack, widths,
                       [&kinds](std::uint32_t i) { return KindAt(kinds, i) == 0; });
}

void ShrinkColumnsOfKind(std::int64_t& total, std::int32_t t, const ColumnKinds& kinds,
                         ColumnLengths slack, std::int32_t kind, ColumnLengths& widths) {
    if (kind == 1) {
        ShrinkInEqualShares(total, t, kinds, slack, kind, widths);
        return;
    }
    ShrinkInProportion(total, t, slack, widths, [&kinds, &slack, kind](std::uint32_t i) {
        return KindAt(kinds, i) == kind && slack[i] > 0;
    });
}

void ShrinkColumnWidths(std::int32_t target, std::int32_t limit, const ColumnLengths& minimums,
                        const ColumnKinds& kinds, const SpanningMinimums& spanning,
                        ColumnLengths& widths) {
    const std::int32_t t = target != 0 ? target : limit;
    const std::uint32_t count = widths.GetCount();
    ColumnLengths slack(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t minimum = i < minimums.GetCount() ? minimums[i] : 0;
        slack[i] = SaturateUnits(std::int64_t(widths[i]) - minimum);
    }
    std::int64_t total = Sum(widths, 0, count);
    if (total <= t) {
        return;
    }
    // Each group of columns under a spanning cell keeps what the cell needs: their slack is cut
    // to what their widths have above it.
    for (const SpanningMinimum& record : spanning) {
        if (record.m_first_column < 0 || std::uint32_t(record.m_first_column) >= count ||
            record.m_span <= 0) {
            continue;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(record.m_first_column);
        const std::uint32_t span =
            std::min(static_cast<std::uint32_t>(record.m_span), count - first);
        const std::int64_t room = Sum(slack, first, span);
        // Widths 100 and 100 with minimums of 40 have slack 60 each, room 120. A record that needs
        // 150 leaves spare 50, so the slacks become 25 each and the pair cannot shrink below 150.
        // Later records start from slack already cut by earlier ones.
        const std::int64_t spare = Sum(widths, first, span) - record.m_minimum;
        if (spare < room) {
            DistributeProportionally(first, span, spare, room, nullptr, slack.GetData());
        }
    }
    ShrinkAutoColumns(total, t, kinds, slack, widths);
    // Absolute columns are touched only if the automatic ones could not give enough, and
    // percentage columns only after both.
    if (total > t) {
        ShrinkColumnsOfKind(total, t, kinds, slack, 2, widths);
    }
    if (total > t) {
        ShrinkColumnsOfKind(total, t, kinds, slack, 1, widths);
    }
    // This pass looks at neither slack nor minimums, so columns can end below their minimum.
    // Widths 300 and 100 with limit 200 become 150 and 50.
    if (limit != 0 && total > limit) {
        DistributeProportionally(0, count, limit, total, nullptr, widths.GetData());
    }
}

}  // namespace Layout
}  // namespace qel
