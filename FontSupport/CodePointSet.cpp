/*
 * Keeps coverage as a list of half-open ranges and answers queries on that list, without expanding
 * it. Lookups go through a binary search in FindRange, which needs the ranges sorted by first code
 * point. Editing takes two paths: Union merges two sorted lists through AppendRange, while AddText
 * and Difference expand to single code points and rebuild the ranges with AssignSortedCodePoints.
 * AddCodePoints joins both, building a small set and uniting it with this one. Expansion is
 * checked against a limit before the code point array is allocated.
 */
#include "FontSupport/CodePointSet.h"

#include <algorithm>

#include "Common/ConcatArg.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/HashTableProbing.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr std::uint32_t kCopyReserve = 16;
// Above this many bytes, CoversText checks the text as one set instead of code point by code
// point.
constexpr std::uint32_t kCoversTextPerCodePointMax = 512;

// The exclusive end in 64 bits, so that a range at the top does not wrap: {0xFFFFFFFF, 1} ends at
// 0x100000000, not at 0.
std::uint64_t EndOf(const CodePointRange& range) {
    return static_cast<std::uint64_t>(range.first) + range.count;
}

// An empty range holds nothing, as no code point is both at least first and below first.
bool RangeHolds(const CodePointRange& range, std::uint32_t code_point) {
    return range.first <= code_point && code_point < EndOf(range);
}

// A count of 32 bits at most; only ranges that wrap past 0xFFFFFFFF reach the limit.
std::uint32_t SaturatedCount(std::uint64_t count) {
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
}

// The limit itself is still allowed. The line and function name go into the exception unchanged,
// so each caller passes its own.
void CheckExpandedCount(std::uint64_t count, std::int32_t line, const char* function) {
    if (count > kMaxExpandedCodePoints) {
        throw StorageCapacityException("count <= kMaxExpandedCodePoints", line,
                                       "FontSupport/CodePointSet", function,
                                       "required buffer exceeds maximum size", 0);
    }
}

// Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the higher
// bits, and reading byte by byte makes the result independent of alignment and host byte order.
std::uint32_t ReadLittleEndian32(const char* bytes) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// The bound of a range text with its leading blanks, "+", "U" and zeros dropped.
bool ParseBound(StringRef text, std::uint32_t& value) {
    return text.TrimLeftAny(StringRef(" +U0")).ParseHex32(value);
}

}  // namespace

bool IsAlwaysCoveredCodePoint(std::uint32_t code_point) {
    return code_point < 32 || code_point == 0x200B || code_point == 0xF8FF || code_point == 0xFEFF;
}

// "U+41-5B" gives start 0x41 and end 0x5B, so {0x41, 26}. Without a second bound the range is one
// code point long, and an empty first bound counts as 0, so "-5B" gives {0, 0x5B}.
CodePointRange CodePointRange::Parse(StringRef piece) {
    const std::pair<StringRef, StringRef> bounds = piece.SplitFirst('-');
    std::uint32_t start = 0;
    // The first attempt also strips zeros, which leaves nothing of "U+0"; the second keeps them so
    // that a start of zero can be read.
    if (!bounds.first.IsEmpty() && !ParseBound(bounds.first, start) &&
        !bounds.first.TrimLeftAny(StringRef(" +U")).ParseHex32(start)) {
        return CodePointRange{0, 0};
    }
    // Widened before the addition: a start of 0xFFFFFFFF has the end 0x100000000, which would
    // otherwise wrap to 0 and fail the test against the start.
    std::uint64_t end = static_cast<std::uint64_t>(start) + 1;
    if (!bounds.second.IsEmpty()) {
        std::uint32_t value = 0;
        if (!ParseBound(bounds.second, value)) {
            return CodePointRange{0, 0};
        }
        end = value;
    }
    if (end < start) {
        return CodePointRange{0, 0};
    }
    return CodePointRange{start, SaturatedCount(end - start)};
}

CodePointSet::CodePointSet(const CodePointSet& other) {
    m_ranges.Reserve(std::max(other.GetRangeCount(), kCopyReserve));
    m_ranges.Append(other.m_ranges.begin(), other.m_ranges.end());
}

// The copy is built before anything changes, so a failed allocation leaves this set as it was.
CodePointSet& CodePointSet::operator=(const CodePointSet& other) {
    if (&other != this) {
        CodePointSet copy(other);
        Swap(copy);
    }
    return *this;
}

bool CodePointSet::Contains(std::uint32_t code_point) const {
    if (m_ranges.IsEmpty()) {
        return false;
    }
    // The always-covered test comes after the check for an empty set, because an empty set covers
    // not even those code points.
    return IsAlwaysCoveredCodePoint(code_point) || FindRange(code_point) != nullptr;
}

const CodePointRange* CodePointSet::FindRange(std::uint32_t code_point) const {
    // The first range that is not below the code point.
    const CodePointRange* found =
        std::lower_bound(m_ranges.begin(), m_ranges.end(), code_point,
                         [](const CodePointRange& range, std::uint32_t cp) {
                             // An empty range that starts at the code point counts as below it, so
                             // the search passes on to a range with the same start that may hold
                             // it.
                             return range.first < cp || (range.first == cp && range.count == 0);
                         });
    if (found != m_ranges.end() && RangeHolds(*found, code_point)) {
        return found;
    }
    // The search stops at the first range starting at or after the code point, so a range that
    // began earlier is one step back. With {0x41, 26} and {0x61, 26}, 0x43 lands on the second
    // range and is found in the first.
    return found != m_ranges.begin() && RangeHolds(*(found - 1), code_point) ? found - 1 : nullptr;
}

bool CodePointSet::ContainsAll(const CodePointSet& other) const {
    if (other.IsEmpty()) {
        return true;
    }
    if (IsEmpty()) {
        return false;
    }
    // One pass over both lists: the cursor never moves back, which is right only while both are
    // sorted. A range that ends at or before this wanted start cannot hold a later one either.
    const CodePointRange* cursor = m_ranges.begin();
    for (const CodePointRange& wanted : other.m_ranges) {
        while (cursor != m_ranges.end() && EndOf(*cursor) <= wanted.first) {
            ++cursor;
        }
        // A wanted range must fit into a single range. {0x41, 2} is not found in {0x41, 1}, {0x42,
        // 1}, although both code points are there, so touching ranges need merging beforehand.
        if (cursor == m_ranges.end() || wanted.first < cursor->first ||
            EndOf(wanted) > EndOf(*cursor)) {
            return false;
        }
    }
    return true;
}

bool CodePointSet::CoversText(StringRef utf8) const {
    if (utf8.IsEmpty()) {
        return true;
    }
    try {
        // AddText leaves out the always-covered code points, which matters here because
        // ContainsAll makes no exception for them.
        if (utf8.Length() > kCoversTextPerCodePointMax) {
            CodePointSet wanted;
            wanted.AddText(utf8);
            return ContainsAll(wanted);
        }
        if (m_ranges.IsEmpty()) {
            return false;
        }
        // Neighbouring characters mostly lie in one range: the last one found is tried first.
        const CodePointRange* last = nullptr;
        StringRef rest = utf8;
        while (!rest.IsEmpty()) {
            // A single byte is its own code point; other bytes are decoded.
            std::uint32_t code_point = static_cast<unsigned char>(*rest.Data());
            if (code_point != 0 && code_point < 0x80) {
                rest.RemovePrefix(1);
            } else if (rest.PopCodePoint(code_point) == 0) {
                return false;
            }
            // The always-covered code points skip the lookup and leave the remembered range in
            // place for the next character.
            if ((last != nullptr && RangeHolds(*last, code_point)) ||
                IsAlwaysCoveredCodePoint(code_point)) {
                continue;
            }
            last = FindRange(code_point);
            if (last == nullptr) {
                return false;
            }
        }
        return true;
    } catch (const Uni::UnicodeException&) {
        // Invalid bytes raise during decoding on both paths above; here that becomes the answer
        // "not covered".
        return false;
    }
}

std::uint32_t CodePointSet::Size() const {
    std::uint32_t size = 0;
    for (const CodePointRange& range : m_ranges) {
        size += range.count;
    }
    return size;
}

std::uint32_t CodePointSet::ExpandedCount() const {
    std::uint64_t count = 0;
    for (const CodePointRange& range : m_ranges) {
        // Summed in 64 bits so that large counts cannot wrap to a small total and slip under the
        // limit.
        count += range.count;
    }
    CheckExpandedCount(count, 412, "ToCodePoints");
    return static_cast<std::uint32_t>(count);
}

bool CodePointSet::operator==(const CodePointSet& other) const {
    return GetRangeCount() == other.GetRangeCount() &&
           std::equal(m_ranges.begin(), m_ranges.end(), other.m_ranges.begin());
}

bool CodePointSet::operator<(const CodePointSet& other) const {
    // Sets that share one block are the same set, and a set is not less than itself.
    if (m_ranges.GetData() == other.m_ranges.GetData()) {
        return false;
    }
    return std::lexicographical_compare(
        m_ranges.begin(), m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end(),
        [](const CodePointRange& a, const CodePointRange& b) {
            return a.first != b.first ? a.first < b.first : a.count < b.count;
        });
}

// Only the last range is looked at, so callers must supply ranges in ascending order of first for
// the result to stay sorted and merged.
void CodePointSet::AppendRange(CodePointRange range) {
    if (range.count == 0 || m_ranges.IsEmpty()) {
        m_ranges.PushBack(range);
        return;
    }
    CodePointRange& last = m_ranges[m_ranges.GetCount() - 1];
    // An empty last range is a placeholder and is overwritten. Union and AppendSortedCodePoints
    // push {0, 0} first for this purpose.
    if (last.count == 0) {
        last = range;
    } else if (range.first == EndOf(last)) {
        last.count = SaturatedCount(static_cast<std::uint64_t>(last.count) + range.count);
    } else if (range.first < last.first || range.first > EndOf(last)) {
        m_ranges.PushBack(range);
    } else {
        // The range begins inside the last one, and the larger count wins so that a contained
        // range does not shorten it. {0x41, 26} followed by {0x50, 32} ends at 0x70 and becomes
        // {0x41, 47}.
        last.count = std::max(last.count, SaturatedCount(EndOf(range) - last.first));
    }
}

void CodePointSet::AppendRanges(const CodePointRange* ranges, std::uint32_t count) {
    m_ranges.Append(ranges, ranges + count);
}

void CodePointSet::AppendSortedCodePoints(const std::uint32_t* code_points, std::uint32_t count) {
    // The placeholder starts a new range, so nothing merges into ranges already in the set. It
    // stays behind as an empty range when no code point other than 0 follows.
    m_ranges.PushBack(CodePointRange{0, 0});
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t value = code_points[i];
        // Starting `previous` at 0 does not hide a real value, since 0 is skipped anyway. 0x41,
        // 0x42, 0x42, 0x61 become {0x41, 2}, {0x61, 1}.
        if (value == previous || value == 0) {
            continue;
        }
        previous = value;
        CodePointRange& last = m_ranges[m_ranges.GetCount() - 1];
        if (last.count == 0) {
            last = CodePointRange{value, 1};
        } else if (value == EndOf(last)) {
            ++last.count;
        } else {
            m_ranges.PushBack(CodePointRange{value, 1});
        }
    }
}

void CodePointSet::AssignSortedCodePoints(const std::uint32_t* code_points, std::uint32_t count) {
    Clear();
    // Without this test an empty array would leave the placeholder range, and IsEmpty would then
    // be false.
    if (count != 0) {
        AppendSortedCodePoints(code_points, count);
    }
}

void CodePointSet::AssignRangeBytes(StringRef bytes) {
    // The division rounds down, so 20 bytes give two ranges and the last 4 bytes are not read.
    const std::uint32_t count = bytes.Length() / 8;
    FlexVector<CodePointRange> ranges;
    ranges.Reserve(std::max(count, kCopyReserve));
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* at = bytes.Data() + 8 * static_cast<std::size_t>(i);
        ranges.PushBack(CodePointRange{ReadLittleEndian32(at), ReadLittleEndian32(at + 4)});
    }
    m_ranges.Swap(ranges);
}

void CodePointSet::Union(const CodePointSet& other) {
    if (other.IsEmpty()) {
        return;
    }
    if (IsEmpty()) {
        // The ranges are taken over as they are; unlike the merge below, this neither joins
        // touching ranges nor drops empty ones.
        AppendRanges(other.m_ranges.begin(), other.GetRangeCount());
        return;
    }
    // A merge of two sorted lists, always taking the range with the lower start, as AppendRange
    // requires. The result is built apart and swapped in last, so this set stays intact if an
    // allocation fails.
    CodePointSet merged;
    merged.m_ranges.Reserve(
        SaturatedCount(static_cast<std::uint64_t>(GetRangeCount()) + other.GetRangeCount()));
    merged.m_ranges.PushBack(CodePointRange{0, 0});
    const CodePointRange* mine = m_ranges.begin();
    const CodePointRange* theirs = other.m_ranges.begin();
    while (mine != m_ranges.end() && theirs != other.m_ranges.end()) {
        if (theirs->first <= mine->first) {
            merged.AppendRange(*theirs++);
        } else {
            merged.AppendRange(*mine++);
        }
    }
    for (; mine != m_ranges.end(); ++mine) {
        merged.AppendRange(*mine);
    }
    for (; theirs != other.m_ranges.end(); ++theirs) {
        merged.AppendRange(*theirs);
    }
    Swap(merged);
}

// Only this set is expanded, so the limit applies to it and not to `other`. A non-empty `other`
// also removes the always-covered code points, because Contains reports them as held.
CodePointSet CodePointSet::Difference(const CodePointSet& other) const {
    const FlexVector<std::uint32_t> code_points = ToCodePoints();
    FlexVector<std::uint32_t> kept;
    for (const std::uint32_t code_point : code_points) {
        if (!other.Contains(code_point)) {
            kept.PushBack(code_point);
        }
    }
    CodePointSet difference;
    difference.AssignSortedCodePoints(kept.GetData(), kept.GetCount());
    return difference;
}

FlexVector<std::uint32_t> CodePointSet::ToCodePoints() const {
    const std::uint32_t count = ExpandedCount();
    FlexVector<std::uint32_t> code_points;
    code_points.Reserve(std::max<std::uint32_t>(count, 32));
    for (const CodePointRange& range : m_ranges) {
        for (std::uint32_t i = 0; i < range.count; ++i) {
            code_points.PushBack(range.first + i);
        }
    }
    return code_points;
}

UString CodePointSet::ToUString() const {
    UString text;
    for (const std::uint32_t code_point : ToCodePoints()) {
        // Ranges read from outside may include surrogates or values above U+10FFFF, which have no
        // valid encoding as text.
        if (code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF)) {
            text.AppendCodePoint(code_point);
        }
    }
    return text;
}

void CodePointSet::AddText(StringRef utf8) {
    if (utf8.IsEmpty()) {
        return;
    }
    const std::uint32_t expanded = ExpandedCount();
    HashTableProbing<std::uint32_t, std::uint8_t> seen;
    // An upper bound for the table: each code point of the text takes at least one byte.
    seen.Rehash(SaturatedCount(static_cast<std::uint64_t>(expanded) + utf8.Length()));
    for (const CodePointRange& range : m_ranges) {
        for (std::uint32_t i = 0; i < range.count; ++i) {
            seen.Insert(range.first + i);
        }
    }
    StringRef rest = utf8;
    while (!rest.IsEmpty()) {
        std::uint32_t code_point = 0;
        if (rest.PopCodePoint(code_point) == 0) {
            // A sequence cut off at the end stops the loop, and the code points read before it are
            // still added.
            break;
        }
        if (!IsAlwaysCoveredCodePoint(code_point)) {
            seen.Insert(code_point);
        }
    }
    CheckExpandedCount(seen.GetCount(), 451, "AddText");
    FlexVector<std::uint32_t> keys;
    keys.Reserve(seen.GetCount());
    for (const auto& slot : seen.GetSlots()) {
        if (!seen.IsEmptySlot(slot)) {
            keys.PushBack(slot.key);
        }
    }
    // The table yields its keys in no useful order, while AssignSortedCodePoints needs them
    // ascending. The set is first changed after this, so earlier exceptions leave it untouched.
    std::sort(keys.begin(), keys.end());
    AssignSortedCodePoints(keys.GetData(), keys.GetCount());
}

void CodePointSet::AddCodePoints(const std::uint32_t* code_points, std::uint32_t count) {
    const std::uint32_t* end = code_points + count;
    // The common case of nothing missing ends here without allocating. Once one is missing, all
    // the given code points are collected, and Union absorbs those already present.
    const std::uint32_t* missing = std::find_if(
        code_points, end, [this](std::uint32_t cp) { return cp > 31 && !Contains(cp); });
    if (missing == end) {
        return;
    }
    FlexVector<std::uint32_t> wanted;
    for (const std::uint32_t* at = code_points; at != end; ++at) {
        if (!IsAlwaysCoveredCodePoint(*at)) {
            wanted.PushBack(*at);
        }
    }
    std::sort(wanted.begin(), wanted.end());
    // std::unique moves the distinct values to the front; only that many are passed on, and the
    // tail is ignored.
    const std::uint32_t unique =
        static_cast<std::uint32_t>(std::unique(wanted.begin(), wanted.end()) - wanted.begin());
    CheckExpandedCount(unique, 478, "AddCodePoints");
    CodePointSet added;
    added.AssignSortedCodePoints(wanted.GetData(), unique);
    Union(added);
}

CodePointSet CodePointSet::Parse(StringRef text) {
    CodePointSet parsed;
    if (text.IsEmpty()) {
        return parsed;
    }
    ParseRangesInto(text, parsed);
    // FindRange and ContainsAll rely on this order, since the text may list its ranges in any
    // order.
    std::sort(parsed.m_ranges.begin(), parsed.m_ranges.end(),
              [](const CodePointRange& a, const CodePointRange& b) {
                  return a.first != b.first ? a.first < b.first : a.count < b.count;
              });
    return CodePointSet(parsed);
}

void CodePointSet::ParseRangesInto(StringRef text, CodePointSet& set) {
    set.Clear();
    if (text.IsEmpty()) {
        return;
    }
    // One more than the number of commas is the most pieces there can be.
    set.m_ranges.Reserve(text.Count(',') + 1);
    StringRefTokenizer pieces(
        text, StringRef(","), StringRef(),
        StringRefTokenizer::kMergeSeparators | StringRefTokenizer::kSkipLeadingSeparators);
    while (pieces.HasToken()) {
        if (!pieces.GetToken().IsEmpty()) {
            // An unreadable piece still adds {0, 0}, so the set is then not empty even if no piece
            // could be read.
            set.m_ranges.PushBack(CodePointRange::Parse(pieces.GetToken()));
        }
        pieces.Next();
    }
}

SmallString<128> CodePointSet::ToString() const {
    FlexStringStream<128> text;
    const ConcatArg::Format upper_hex("%X", ConcatArg::e_hex32);
    for (std::uint32_t i = 0; i < GetRangeCount(); ++i) {
        const CodePointRange& range = m_ranges[i];
        if (range.count == 0) {
            continue;
        }
        const StringRef separator = i == 0 ? StringRef() : StringRef(",");
        // The end is written exclusive, as CodePointRange::Parse reads it: {0x41, 26} becomes
        // "U+41-5B" and {0x61, 1} becomes "U+61".
        if (range.count > 1) {
            (ConcatArg(upper_hex) + separator + "U+" + ConcatArg::Hex(range.first) + "-" +
             ConcatArg::Hex(range.first + range.count))
                .WriteTo(text);
        } else {
            (ConcatArg(upper_hex) + separator + "U+" + ConcatArg::Hex(range.first)).WriteTo(text);
        }
    }
    return SmallString<128>(text.GetContents());
}

}  // namespace FontSupport
}  // namespace qel
