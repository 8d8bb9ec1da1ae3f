// Sets of Unicode code points kept as ranges: the coverage that a font request requires, and the
// coverage of a face, a font-list entry or a run of text.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {
namespace FontSupport {

// The most code points that one set may expand to: the whole Unicode range.
constexpr std::uint32_t kMaxExpandedCodePoints = 0x110000;

// Whether a code point counts as covered by every non-empty set (and is never added from text):
// the control characters below 32, U+200B, U+F8FF and U+FEFF.
bool IsAlwaysCoveredCodePoint(std::uint32_t code_point);

// The code points first to first + count - 1; a range with count 0 is empty.
struct CodePointRange {
    std::uint32_t first;
    std::uint32_t count;

    // The range of a text "U+41", "U+41-5B" (upper bound exclusive) or "41"; blanks, "+", "U"
    // and zeros may lead each bound, the bounds are hexadecimal. A text that does not read, or
    // whose end lies below its start, gives the empty range {0, 0}.
    static CodePointRange Parse(StringRef piece);

    bool operator==(const CodePointRange& other) const {
        return first == other.first && count == other.count;
    }
};

// Ranges in a 16-byte-aligned block. Sets built by the operations below keep their ranges sorted,
// apart and not touching; sets read from outside (AssignRangeBytes, AppendRanges, Parse) keep
// their ranges as given, and every operation stays within its storage on those as well.
// Operations that expand a set into single code points raise StorageCapacityException
// "required buffer exceeds maximum size" beyond kMaxExpandedCodePoints.
class CodePointSet {
public:
    CodePointSet() = default;
    // The copy reserves at least 16 ranges.
    CodePointSet(const CodePointSet& other);
    CodePointSet& operator=(const CodePointSet& other);

    // Whether the set holds the code point. An empty set holds nothing; a non-empty one always
    // holds the always-covered code points.
    bool Contains(std::uint32_t code_point) const;
    bool Covers(std::uint32_t code_point) const { return Contains(code_point); }
    // Whether every range of `other` lies inside one range of this set (no code point is
    // always covered here); true when `other` is empty, else false when this set is.
    bool ContainsAll(const CodePointSet& other) const;
    // Whether every code point of the UTF-8 text is covered; true for an empty text, false when
    // the text does not decode.
    bool CoversText(StringRef utf8) const;

    // The number of code points: the sum of the counts (wraps at 32 bits).
    std::uint32_t Size() const;
    std::uint32_t GetRangeCount() const { return m_ranges.GetCount(); }
    const CodePointRange* GetRanges() const { return m_ranges.GetData(); }
    bool IsEmpty() const { return m_ranges.IsEmpty(); }
    void Clear() { m_ranges.Resize(0); }
    void Swap(CodePointSet& other) { m_ranges.Swap(other.m_ranges); }

    // Same ranges in the same order.
    bool operator==(const CodePointSet& other) const;
    bool operator!=(const CodePointSet& other) const { return !(*this == other); }
    // Ranges compared in order (first code point, then count); a prefix is the lesser.
    bool operator<(const CodePointSet& other) const;

    // Appends a range, merging it into the last one where it begins inside it or at its end. The
    // set must have a last range.
    void AppendRange(CodePointRange range);
    // Appends the ranges as they are.
    void AppendRanges(const CodePointRange* ranges, std::uint32_t count);
    // Appends ranges made of ascending code points (repeats and 0 are skipped).
    void AppendSortedCodePoints(const std::uint32_t* code_points, std::uint32_t count);
    // Clears the set and appends the ascending code points; nothing for an empty array.
    void AssignSortedCodePoints(const std::uint32_t* code_points, std::uint32_t count);
    // Replaces the ranges by the bytes read as 8-byte little-endian ranges (first, count); a
    // remainder of fewer than 8 bytes is ignored.
    void AssignRangeBytes(StringRef bytes);

    // This set := this set ∪ other.
    void Union(const CodePointSet& other);
    // The code points of this set that `other` does not contain.
    CodePointSet Difference(const CodePointSet& other) const;
    // Every code point, ascending (range by range).
    FlexVector<std::uint32_t> ToCodePoints() const;
    // Every code point that is a Unicode scalar value, as text.
    UString ToUString() const;
    // Adds the code points of the UTF-8 text other than the always-covered ones. A text that
    // ends inside a sequence stops there; invalid bytes raise Uni::UnicodeException and leave the
    // set unchanged.
    void AddText(StringRef utf8);
    // Adds the code points other than the always-covered ones; nothing when all are covered.
    void AddCodePoints(const std::uint32_t* code_points, std::uint32_t count);

    // The set of a range list text ("U+41-5B,U+61"), its ranges sorted but not merged; a piece
    // that does not read gives the empty range.
    static CodePointSet Parse(StringRef text);
    // Replaces the ranges of `set` by the ranges of the text in the order written.
    static void ParseRangesInto(StringRef text, CodePointSet& set);
    // The range list text: "U+" and the first code point, and "-" and the exclusive end for a
    // range of more than one code point, joined by ","; empty ranges write nothing.
    SmallString<128> ToString() const;

private:
    // The range that holds the code point; none when no range does.
    const CodePointRange* FindRange(std::uint32_t code_point) const;
    // The number of code points of an expansion, checked against kMaxExpandedCodePoints.
    std::uint32_t ExpandedCount() const;

    FlexVector<CodePointRange> m_ranges;
};

}  // namespace FontSupport
}  // namespace qel
