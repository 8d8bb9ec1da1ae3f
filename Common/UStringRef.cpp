/*
 * Builds, slices, trims, searches and compares views of UTF-16 units without copying the text they
 * show. Trimming and slicing return new views into the same units, so the results live no longer
 * than the original text. Searches for members of a set go through FindFirstOf, which TrimLeftAny
 * also uses, or through a member-by-member test. An index of npos reports that nothing was found.
 */
#include "Common/UStringRef.h"

#include <algorithm>
#include <cstring>

#include "Common/StackBackedStorage.h"

namespace qel {

namespace {

// Sets of at most this many members are searched member by member.
constexpr std::uint32_t kLinearSetSize = 8;

// An empty set has equal ends, so the answer is false for it.
bool IsMember(UStringRef set, Unicode unit) {
    return std::find(set.Data(), set.End(), unit) != set.End();
}

}  // namespace

// Each field is checked against the other argument, so a null pointer with a count, or a pointer
// with count 0, both end as null and 0.
UStringRef::UStringRef(const Unicode* data, std::uint32_t count)
    : m_data(count != 0 ? data : nullptr), m_count(data != nullptr ? count : 0) {}

UStringRef::UStringRef(const Unicode* data) : m_data(data) {
    if (data != nullptr) {
        while (data[m_count] != 0) {
            ++m_count;
        }
    }
}

// The start is worked out in 64 bits, so a negative pos and a large count can be added without
// wrapping. With 5 units, pos -2 starts at 3; pos -7 gives -2, which yields an empty view and is
// not moved up to 0.
UStringRef UStringRef::Substr(std::int32_t pos, std::uint32_t count) const {
    std::int64_t start = pos;
    if (start < 0) {
        start += m_count;
    }
    if (start < 0 || start >= m_count) {
        return UStringRef();
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(start);
    // Taking the smaller count also handles npos, which becomes all that is left.
    return UStringRef(m_data + offset, std::min(count, m_count - offset));
}

UStringRef UStringRef::TrimLeftAny(UStringRef set) const {
    UStringRef trimmed = *this;
    // An empty view or an empty set makes FindFirstOf answer npos, which ends the loop before
    // RemovePrefix could go below 0.
    while (trimmed.FindFirstOf(set, 0) == 0) {
        trimmed.RemovePrefix(1);
    }
    return trimmed;
}

UStringRef UStringRef::TrimRightAny(UStringRef set) const {
    UStringRef trimmed = *this;
    // The count is tested first, since the last unit of an empty view must not be read. The
    // pointer stays as it was even when everything is trimmed.
    while (trimmed.m_count != 0 && IsMember(set, trimmed.m_data[trimmed.m_count - 1])) {
        --trimmed.m_count;
    }
    return trimmed;
}

bool UStringRef::EndsWith(UStringRef suffix) const {
    if (suffix.m_count > m_count) {
        return false;
    }
    // The length check above keeps this start inside the view.
    return std::equal(suffix.Data(), suffix.End(), End() - suffix.m_count);
}

std::uint32_t UStringRef::Find(Unicode unit) const {
    const Unicode* found = std::find(Data(), End(), unit);
    return found == End() ? npos : static_cast<std::uint32_t>(found - m_data);
}

std::uint32_t UStringRef::FindFirstOf(UStringRef set, std::uint32_t from) const {
    if (from >= m_count || set.m_count == 0) {
        return npos;
    }
    if (set.m_count <= kLinearSetSize) {
        for (std::uint32_t i = from; i < m_count; ++i) {
            if (IsMember(set, m_data[i])) {
                return i;
            }
        }
        return npos;
    }
    // A sorted copy of the members, searched only for units without bits outside the members'.
    StackBackedStorage<Unicode, 128> members;
    if (set.m_count > 128) {
        members.GrowHeapArray(0, set.m_count);
    }
    Unicode* sorted = members.GetData();
    std::memcpy(sorted, set.m_data, set.m_count * sizeof(Unicode));
    std::sort(sorted, sorted + set.m_count);
    Unicode all_bits = 0;
    for (std::uint32_t i = 0; i < set.m_count; ++i) {
        all_bits = static_cast<Unicode>(all_bits | sorted[i]);
    }
    for (std::uint32_t i = from; i < m_count; ++i) {
        const Unicode unit = m_data[i];
        // A unit with a bit that no member has cannot be a member, so the search is skipped. For
        // the digits '0' to '9' all_bits is 0x3F: 'A' (0x41) is turned away by the mask, while ':'
        // (0x3A) passes it and fails the search.
        if ((unit & ~all_bits) == 0 && std::binary_search(sorted, sorted + set.m_count, unit)) {
            return i;
        }
    }
    return npos;
}

std::string UStringRef::ConvertToUtf8() const {
    return UString(m_data, static_cast<std::int32_t>(m_count)).ConvertToUtf8();
}

bool operator==(UStringRef a, UStringRef b) {
    if (a.Length() != b.Length()) {
        return false;
    }
    // With equal counts, the same pointer means the same units, and the comparison is skipped.
    return a.Data() == b.Data() || std::equal(a.Data(), a.End(), b.Data());
}

}  // namespace qel
