// UStringRef: a non-owning view of a run of UTF-16 units, the counterpart of StringRef for
// Unicode text.
#pragma once

#include <cstdint>
#include <string>

#include "Common/UString.h"

namespace qel {

// A pointer and a count of units owned elsewhere; valid while those units are unchanged. A view
// is normal when its pointer is null exactly when its count is 0: the (pointer, count)
// constructor and Substr give normal views, the other constructors keep the pointer they are
// given. A set of units is itself given as a view of its members.
class UStringRef {
public:
    // Not found; as a count: to the end.
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    UStringRef() = default;
    UStringRef(const Unicode* data, std::uint32_t count);
    // The units before the first 0 unit.
    UStringRef(const Unicode* data);
    UStringRef(const Unicode* begin, const Unicode* end)
        : m_data(begin), m_count(static_cast<std::uint32_t>(end - begin)) {}
    UStringRef(const UString& text) : m_data(text.GetBuffer()), m_count(text.GetLength()) {}

    const Unicode* Data() const { return m_data; }
    const Unicode* End() const { return m_data + m_count; }
    std::uint32_t Length() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // The first unit; 0 for an empty view.
    Unicode Front() const { return m_count != 0 ? m_data[0] : 0; }

    // In place: drops n units from the front (at most the count).
    void RemovePrefix(std::uint32_t n) {
        m_data += n;
        m_count -= n;
    }
    // Units from pos (a negative pos counts from the end), at most `count` of them (npos: to
    // the end); empty when pos is at or past the end.
    UStringRef Substr(std::int32_t pos, std::uint32_t count = npos) const;
    // Without the leading, or trailing, units that are members of `set`.
    UStringRef TrimLeftAny(UStringRef set) const;
    UStringRef TrimRightAny(UStringRef set) const;

    // True for an empty suffix.
    bool EndsWith(UStringRef suffix) const;
    std::uint32_t Find(Unicode unit) const;
    // First index at or after `from` whose unit is a member of `set`.
    std::uint32_t FindFirstOf(UStringRef set, std::uint32_t from = 0) const;

    // The UTF-8 form; raises the Unicode errors of UString::ConvertToUtf8.
    std::string ConvertToUtf8() const;

private:
    const Unicode* m_data = nullptr;
    std::uint32_t m_count = 0;
};

// Equal counts and equal units.
bool operator==(UStringRef a, UStringRef b);
inline bool operator!=(UStringRef a, UStringRef b) {
    return !(a == b);
}

}  // namespace qel
