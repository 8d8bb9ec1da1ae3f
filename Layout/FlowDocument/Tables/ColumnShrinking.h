// Shrinking measured column widths until they fit the width a table may take: auto columns give
// width first, then absolute ones, then percentage ones, none below its minimum and no group of
// columns below what a cell spanning them needs; a last pass scales every column to a hard limit.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {
namespace Layout {

// One length per column, in layout units.
using ColumnLengths = FlexVector<std::int32_t, 16>;
// The kind of each column's width value (0 auto, 1 percentage, 2 absolute).
using ColumnKinds = FlexVector<std::int32_t, 64>;

// What a cell spanning several columns needs of them: its first column, the number of columns
// and the width they must keep together.
struct SpanningMinimum {
    std::int32_t m_first_column = 0;
    std::int32_t m_span = 0;
    std::int32_t m_minimum = 0;
};
using SpanningMinimums = FlexVector<SpanningMinimum, 128>;

// Shrinks `widths` towards t = target (limit when target is 0) when they sum to more: each
// column's slack is its width above its minimum, cut down where a spanning record needs part of
// it; the auto columns give in proportion to their slack, then the absolute ones, then the
// percentage ones in equal shares, until the sum is t. When limit is not 0 and the sum is still
// above it, every column is scaled to sum to the limit. Records are clipped to the columns;
// a column without a minimum or kind entry counts as minimum 0 and kind auto.
void ShrinkColumnWidths(std::int32_t target, std::int32_t limit, const ColumnLengths& minimums,
                        const ColumnKinds& kinds, const SpanningMinimums& spanning,
                        ColumnLengths& widths);

// The passes, each over its own copy of the slack; `total` is the widths' sum, lowered by what
// the pass takes. The auto pass takes (total - t) / S of every auto column's slack (S the sum of
// their positive slack, the ratio kept to 0 to 1), carrying the rounding remainders.
void ShrinkAutoColumns(std::int64_t& total, std::int32_t t, const ColumnKinds& kinds,
                       ColumnLengths slack, ColumnLengths& widths);
// Kind 2 as the auto pass among the columns with positive slack; kind 1 in equal shares of the
// excess among its columns with positive slack, what a column cannot give passing to the next
// and, while some is left over, again among those that still have slack.
void ShrinkColumnsOfKind(std::int64_t& total, std::int32_t t, const ColumnKinds& kinds,
                         ColumnLengths slack, std::int32_t kind, ColumnLengths& widths);

}  // namespace Layout
}  // namespace qel
