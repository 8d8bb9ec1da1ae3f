// A map from half-open ranges of unsigned 32-bit keys to values that stores each run of keys
// once: stored ranges never overlap, none is empty, and touching ranges of equal value are one
// entry. The first value stored for a key stays; there is no removal or replacement.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>

namespace qel {

// The keys k with start <= k < end.
struct KeyRange {
    // Raises "Range start must be less than or equal to end" when end < start.
    KeyRange(std::uint32_t range_start, std::uint32_t range_end);
    // The one key `key`, unchecked: the last key gives the empty range [key, 0).
    static KeyRange Single(std::uint32_t key) {
        KeyRange range;
        range.start = key;
        range.end = key + 1;
        return range;
    }

    std::uint32_t start = 0;
    std::uint32_t end = 0;

private:
    KeyRange() = default;
};

// `Value` is compared with ==, so that NaN values never join.
template <typename Value>
class NonOverlappingRangedMap {
public:
    struct Entry {
        std::uint32_t end;
        Value value;
    };
    using Entries = std::map<std::uint32_t, Entry>;

    // Stores `value` for the keys of `range` that have none yet; entries of the same value that
    // the range overlaps or touches join it into one.
    void Insert(const KeyRange& range, const Value& value);
    // The value of the key, or none.
    const Value* Find(std::uint32_t key) const;

    // The entries in ascending order of start (key: start).
    typename Entries::const_iterator begin() const { return m_entries.begin(); }
    typename Entries::const_iterator end() const { return m_entries.end(); }
    std::size_t Size() const { return m_entries.size(); }

private:
    Entries m_entries;
};

template <typename Value>
const Value* NonOverlappingRangedMap<Value>::Find(std::uint32_t key) const {
    auto it = m_entries.upper_bound(key);
    if (it == m_entries.begin()) {
        return nullptr;
    }
    --it;
    return key < it->second.end ? &it->second.value : nullptr;
}

template <typename Value>
void NonOverlappingRangedMap<Value>::Insert(const KeyRange& range, const Value& value) {
    std::uint32_t s = range.start;
    std::uint32_t e = range.end;
    if (s >= e) {
        return;
    }
    auto r = m_entries.lower_bound(s);
    if (r != m_entries.begin()) {
        const auto p = std::prev(r);
        if (s < p->second.end || (s == p->second.end && p->second.value == value)) {
            r = p;
        }
    }
    while (r != m_entries.end() && r->first <= e) {
        if (r->second.value == value) {
            if (r->first < s) {
                s = r->first;
            }
            if (r->second.end > e) {
                e = r->second.end;
            }
            r = m_entries.erase(r);
            continue;
        }
        if (r->first == e) {
            break;
        }
        if (r->first > s) {
            r = std::next(m_entries.emplace_hint(r, s, Entry{r->first, value}));
        }
        s = r->second.end < e ? r->second.end : e;
        ++r;
        if (s >= e) {
            return;
        }
    }
    if (s < e) {
        m_entries.emplace_hint(r, s, Entry{e, value});
    }
}

}  // namespace qel
