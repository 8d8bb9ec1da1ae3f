#include "Common/StringRef.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Common/StackBackedStorage.h"

namespace qel {

namespace {

constexpr std::uint32_t kHashSeed = 0x0B3F21C0u;
// Sets up to this size are scanned member by member; larger ones through a sorted copy.
constexpr std::uint32_t kSmallSetSize = 8;
// Edit-distance rows up to this many counters in all stay on the stack.
constexpr std::uint32_t kInlineCounters = 64;

bool IsMember(StringRef set, char byte) {
    return set.Length() != 0 && std::memchr(set.Data(), byte, set.Length()) != nullptr;
}

bool IsLower(unsigned char byte) {
    return byte >= 'a' && byte <= 'z';
}
bool IsUpper(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z';
}

// Needles of 2 to 4 bytes: find each occurrence of the last byte, then compare what ends there.
std::uint32_t FindShortNeedle(const char* data, std::uint32_t length, const char* needle,
                              std::uint32_t n) {
    const char last = needle[n - 1];
    std::uint32_t pos = n - 1;
    while (pos < length) {
        const void* hit = std::memchr(data + pos, last, length - pos);
        if (hit == nullptr) {
            return StringRef::npos;
        }
        pos = static_cast<std::uint32_t>(static_cast<const char*>(hit) - data);
        if (std::memcmp(data + pos - (n - 1), needle, n - 1) == 0) {
            return pos - (n - 1);
        }
        ++pos;
    }
    return StringRef::npos;
}

// Needles of more than 4 bytes: from the first occurrence of the first byte, slide a window
// over the bytes that follow each start, keeping the sum of the differences to the needle's
// bytes 1 to n - 1. Only a start with a zero sum is compared in full.
std::uint32_t FindLongNeedle(const char* data, std::uint32_t length, const char* needle,
                             std::uint32_t n) {
    const void* first = std::memchr(data, needle[0], length);
    if (first == nullptr) {
        return StringRef::npos;
    }
    const std::uint32_t p = static_cast<std::uint32_t>(static_cast<const char*>(first) - data);
    if (static_cast<std::uint64_t>(p) + n > length) {
        return StringRef::npos;
    }
    std::int64_t sum = 0;
    bool all_equal = true;
    for (std::uint32_t k = 1; k < n; ++k) {
        const signed char view_byte = static_cast<signed char>(data[p + k]);
        const signed char needle_byte = static_cast<signed char>(needle[k]);
        sum += view_byte - needle_byte;
        all_equal = all_equal && view_byte == needle_byte;
    }
    if (all_equal) {
        return p;
    }
    for (std::uint32_t q = p + 1; static_cast<std::uint64_t>(q) + n <= length; ++q) {
        sum += static_cast<signed char>(data[q + n - 1]);
        sum -= static_cast<signed char>(data[q]);
        if (sum == 0 && data[q] == needle[0] && std::memcmp(data + q, needle, n - 1) == 0) {
            return q;
        }
    }
    return StringRef::npos;
}

// Large sets: a byte with a bit outside the OR of all members is no member; the others are
// looked up in a sorted copy of the set. Bytes are ordered as signed values.
std::uint32_t FindFirstOfLargeSet(const char* data, std::uint32_t length, std::uint32_t from,
                                  StringRef set) {
    StackBackedStorage<signed char, 128> scratch;
    if (set.Length() > 128) {
        scratch.GrowHeapArray(0, set.Length());
    }
    signed char* const members = scratch.GetData();
    std::memcpy(members, set.Data(), set.Length());
    std::sort(members, members + set.Length());
    unsigned char any_bits = 0;
    for (std::uint32_t i = 0; i < set.Length(); ++i) {
        any_bits |= static_cast<unsigned char>(members[i]);
    }
    for (std::uint32_t i = from; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        if ((byte & ~any_bits) == 0 &&
            std::binary_search(members, members + set.Length(), static_cast<signed char>(byte))) {
            return i;
        }
    }
    return StringRef::npos;
}

}  // namespace

StringRef::StringRef(const char* data, std::uint32_t length)
    : m_data(length != 0 ? data : nullptr), m_length(data != nullptr ? length : 0) {}

StringRef::StringRef(const char* text)
    : StringRef(text, text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0) {}

unsigned char StringRef::Front() const {
    return m_length != 0 ? static_cast<unsigned char>(m_data[0]) : 0;
}

unsigned char StringRef::Back() const {
    return m_length != 0 ? static_cast<unsigned char>(m_data[m_length - 1]) : 0;
}

std::string StringRef::ToString() const {
    return m_length != 0 ? std::string(m_data, m_length) : std::string();
}

bool operator==(StringRef a, StringRef b) {
    if (a.Length() != b.Length()) {
        return false;
    }
    return a.Length() == 0 || a.Data() == b.Data() ||
           std::memcmp(a.Data(), b.Data(), a.Length()) == 0;
}

bool operator<(StringRef a, StringRef b) {
    const std::uint32_t common = std::min(a.Length(), b.Length());
    if (common != 0) {
        const int order = std::strncmp(a.Data(), b.Data(), common);
        if (order != 0) {
            return order < 0;
        }
    }
    return a.Length() < b.Length();
}

int StringRef::Compare(StringRef other) const {
    if (m_length != other.m_length) {
        return m_length < other.m_length ? -1 : 1;
    }
    if (m_length == 0) {
        return 0;
    }
    const int order = std::memcmp(m_data, other.m_data, m_length);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::uint32_t StringRef::CommonPrefixLength(StringRef other) const {
    const std::uint32_t common = std::min(m_length, other.m_length);
    std::uint32_t i = 0;
    while (i < common && m_data[i] == other.m_data[i]) {
        ++i;
    }
    return i;
}

bool StringRef::EqualsIgnoring(StringRef other, StringRef set) const {
    const StringRef a = TrimAny(set);
    const StringRef b = other.TrimAny(set);
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    while (i < a.m_length || j < b.m_length) {
        if (i < a.m_length && j < b.m_length && a.m_data[i] == b.m_data[j]) {
            ++i;
            ++j;
        } else if (j < b.m_length && IsMember(set, b.m_data[j])) {
            ++j;
        } else if (i < a.m_length && IsMember(set, a.m_data[i])) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

std::uint32_t StringRef::Hash() const {
    return m_length != 0 ? XXH32(m_data, m_length, kHashSeed) : 0;
}

std::uint32_t StringRef::EditDistance(StringRef other, bool allow_replacements) const {
    const std::uint64_t row_length = static_cast<std::uint64_t>(other.m_length) + 1;
    std::uint32_t inline_rows[kInlineCounters];
    AlignedBuffer<64> heap_rows;
    std::uint32_t* rows = inline_rows;
    if (2 * row_length > kInlineCounters) {
        const std::uint64_t bytes = 2 * row_length * sizeof(std::uint32_t);
        if (bytes > kMaxBlockBytes) {
            AlignedBufferDetail::ThrowAllocationFailure(bytes);
        }
        heap_rows.Allocate(static_cast<std::uint32_t>(bytes));
        rows = reinterpret_cast<std::uint32_t*>(heap_rows.GetData());
    }
    std::uint32_t* previous = rows;
    std::uint32_t* current = rows + row_length;
    const std::uint32_t n = other.m_length;
    for (std::uint32_t j = 0; j <= n; ++j) {
        previous[j] = j;
    }
    for (std::uint32_t i = 1; i <= m_length; ++i) {
        const unsigned char s = static_cast<unsigned char>(m_data[i - 1]);
        current[0] = i;
        for (std::uint32_t j = 1; j <= n; ++j) {
            const unsigned char t = static_cast<unsigned char>(other.m_data[j - 1]);
            const std::uint32_t insert_or_delete = std::min(previous[j], current[j - 1]) + 1;
            if (allow_replacements) {
                current[j] = std::min(previous[j - 1] + (s != t ? 1u : 0u), insert_or_delete);
            } else {
                current[j] = s == t ? previous[j - 1] : insert_or_delete;
            }
        }
        std::swap(previous, current);
    }
    return previous[n];
}

std::uint32_t StringRef::Find(char byte) const {
    if (m_length == 0) {
        return npos;
    }
    const void* hit = std::memchr(m_data, byte, m_length);
    return hit != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - m_data)
                          : npos;
}

std::uint32_t StringRef::Find(char byte, std::int32_t from) const {
    if (from < 0 || static_cast<std::uint32_t>(from) > m_length) {
        return npos;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(from);
    const std::uint32_t index = From(start).Find(byte);
    return index != npos ? start + index : npos;
}

std::uint32_t StringRef::FindLast(char byte) const {
    for (std::uint32_t i = m_length; i > 0; --i) {
        if (m_data[i - 1] == byte) {
            return i - 1;
        }
    }
    return npos;
}

std::uint32_t StringRef::Count(char byte) const {
    return static_cast<std::uint32_t>(std::count(m_data, m_data + m_length, byte));
}

std::uint32_t StringRef::Find(StringRef needle) const {
    const std::uint32_t n = needle.m_length;
    if (n > m_length) {
        return npos;
    }
    if (n == 0) {
        return 0;
    }
    if (n == 1) {
        return Find(needle.m_data[0]);
    }
    if (n <= 4) {
        return FindShortNeedle(m_data, m_length, needle.m_data, n);
    }
    return FindLongNeedle(m_data, m_length, needle.m_data, n);
}

std::uint32_t StringRef::Find(StringRef needle, std::uint32_t from) const {
    if (from > m_length) {
        return npos;
    }
    const std::uint32_t index = From(from).Find(needle);
    return index != npos ? from + index : npos;
}

std::uint32_t StringRef::Find(StringRef needle, std::uint32_t start, std::uint32_t count) const {
    if (start > m_length) {
        return npos;
    }
    const std::uint32_t window = std::min(count, m_length - start);
    const std::uint32_t index = StringRef(m_data + start, window).Find(needle);
    return index != npos ? start + index : npos;
}

std::uint32_t StringRef::FindFirstOf(StringRef set, std::uint32_t from) const {
    if (from >= m_length || set.m_length == 0) {
        return npos;
    }
    if (set.m_length > kSmallSetSize) {
        return FindFirstOfLargeSet(m_data, m_length, from, set);
    }
    for (std::uint32_t i = from; i < m_length; ++i) {
        for (std::uint32_t k = 0; k < set.m_length; ++k) {
            if (m_data[i] == set.m_data[k]) {
                return i;
            }
        }
    }
    return npos;
}

bool StringRef::StartsWithAnyOf(StringRef set) const {
    return m_length != 0 && IsMember(set, m_data[0]);
}

bool StringRef::StartsWith(StringRef prefix) const {
    return prefix.m_length <= m_length &&
           (prefix.m_length == 0 || std::memcmp(m_data, prefix.m_data, prefix.m_length) == 0);
}

bool StringRef::EndsWith(StringRef suffix) const {
    return suffix.m_length <= m_length &&
           (suffix.m_length == 0 ||
            std::memcmp(m_data + m_length - suffix.m_length, suffix.m_data, suffix.m_length) == 0);
}

bool StringRef::ConsumePrefix(StringRef prefix) {
    if (!StartsWith(prefix)) {
        return false;
    }
    RemovePrefix(prefix.m_length);
    return true;
}

bool StringRef::ConsumePrefix(char byte) {
    if (!StartsWith(byte)) {
        return false;
    }
    RemovePrefix(1);
    return true;
}

bool StringRef::ConsumeSuffix(StringRef suffix) {
    if (!EndsWith(suffix)) {
        return false;
    }
    RemoveSuffix(suffix.m_length);
    return true;
}

StringRef StringRef::Substr(std::int32_t pos, std::uint32_t count) const {
    std::int64_t start = pos;
    if (start < 0) {
        start = std::max<std::int64_t>(start + m_length, 0);
    }
    if (start >= m_length) {
        return StringRef();
    }
    const std::uint32_t first = static_cast<std::uint32_t>(start);
    return StringRef(m_data + first, std::min(count, m_length - first));
}

void StringRef::RemovePrefix(std::uint32_t n) {
    n = std::min(n, m_length);
    if (n != 0) {
        m_data += n;
        m_length -= n;
    }
}

void StringRef::RemoveSuffix(std::uint32_t n) {
    m_length -= std::min(n, m_length);
}

std::uint32_t StringRef::ChopBack(std::uint32_t n) {
    const std::uint32_t dropped = std::min(n, m_length);
    m_length -= dropped;
    return dropped;
}

StringRef StringRef::TakeFront(std::uint32_t n) {
    const StringRef front = Substr(0, n);
    RemovePrefix(n);
    return front;
}

unsigned char StringRef::PopFront() {
    const unsigned char front = Front();
    RemovePrefix(1);
    return front;
}

StringRef StringRef::TakeUntil(char byte) {
    return TakeFront(Find(byte));
}

StringRef StringRef::TakeUntilAnyOf(StringRef set) {
    return TakeFront(FindFirstOf(set, 0));
}

StringRef StringRef::Trim(char byte) const {
    std::uint32_t begin = 0;
    std::uint32_t end = m_length;
    while (begin < end && m_data[begin] == byte) {
        ++begin;
    }
    while (end > begin && m_data[end - 1] == byte) {
        --end;
    }
    return StringRef(m_data + begin, end - begin);
}

StringRef StringRef::TrimLeftAny(StringRef set) const {
    std::uint32_t begin = 0;
    while (begin < m_length && IsMember(set, m_data[begin])) {
        ++begin;
    }
    return From(begin);
}

StringRef StringRef::TrimRightAny(StringRef set) const {
    std::uint32_t end = m_length;
    while (end > 0 && IsMember(set, m_data[end - 1])) {
        --end;
    }
    return StringRef(m_data, end);
}

std::pair<StringRef, StringRef> StringRef::SplitFirst(char byte) const {
    const std::uint32_t at = Find(byte);
    if (at == npos) {
        return {Normalized(), StringRef()};
    }
    return {Substr(0, at), From(at + 1)};
}

std::pair<StringRef, StringRef> StringRef::SplitFirst(StringRef separator) const {
    if (separator.IsEmpty()) {
        return {StringRef(), Normalized()};
    }
    const std::uint32_t at = Find(separator);
    if (at == npos) {
        return {Normalized(), StringRef()};
    }
    return {Substr(0, at), From(at + separator.m_length)};
}

std::pair<StringRef, StringRef> StringRef::SplitFirstAnyOf(StringRef set) const {
    StringRef text = TrimLeftAny(set);
    const std::uint32_t at = text.FindFirstOf(set, 0);
    if (at == npos) {
        return {text, StringRef()};
    }
    return {text.Substr(0, at), text.From(at + 1).TrimLeftAny(set)};
}

std::pair<StringRef, StringRef> StringRef::SplitAtCaseChange() const {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_data);
    for (std::uint32_t i = 1; i < m_length; ++i) {
        const bool lower_then_upper = IsLower(bytes[i - 1]) && IsUpper(bytes[i]);
        const bool upper_then_lower =
            IsUpper(bytes[i]) && i + 1 < m_length && IsLower(bytes[i + 1]);
        if (lower_then_upper || upper_then_lower) {
            return {Substr(0, i), From(i)};
        }
    }
    return {Normalized(), StringRef()};
}

std::vector<StringRef> StringRef::Split(char byte) const {
    std::vector<StringRef> pieces;
    StringRef rest = Normalized();
    std::uint32_t at = rest.Find(byte);
    if (at == npos) {
        pieces.push_back(rest);
        return pieces;
    }
    while (at != npos) {
        pieces.push_back(rest.Substr(0, at));
        rest = rest.From(at + 1);
        at = rest.Find(byte);
    }
    if (!rest.IsEmpty()) {
        pieces.push_back(rest);
    }
    return pieces;
}

StringRef StringRef::ExtractBetween(StringRef start, StringRef end, StringRef trim) const {
    const std::uint32_t at = Find(start);
    if (at == npos) {
        return StringRef();
    }
    const StringRef rest = From(at + start.m_length);
    if (rest.IsEmpty()) {
        return StringRef();
    }
    if (end.IsEmpty()) {
        return rest;
    }
    const std::uint32_t stop = rest.Find(end);
    if (stop == npos) {
        return StringRef();
    }
    return rest.Substr(0, stop).TrimAny(trim);
}

StringRefTokenizer::StringRefTokenizer(StringRef text, StringRef separator, StringRef trim_set,
                                       std::uint8_t flags)
    : m_rest(text.TrimLeftAny(trim_set)),
      m_separator(separator),
      m_trim_set(trim_set),
      m_flags(flags) {
    if ((m_flags & kSkipLeadingSeparators) != 0) {
        DropSeparators();
    }
    Next();
}

bool StringRefTokenizer::Next() {
    // An empty separator occurs everywhere; it is taken as absent so that the walk ends.
    const std::uint32_t at = m_separator.IsEmpty() ? StringRef::npos : m_rest.Find(m_separator);
    if (at == StringRef::npos) {
        m_has_token = !m_rest.IsEmpty();
        m_token = m_rest.TrimLeftAny(m_trim_set).TrimRightAny(m_trim_set);
        m_rest = StringRef();
        return m_has_token;
    }
    m_token = m_rest.TakeFront(at).TrimLeftAny(m_trim_set).TrimRightAny(m_trim_set);
    DropSeparators();
    m_has_token = true;
    return true;
}

// Drops one separator from the front of the rest; with kMergeSeparators, every one there.
void StringRefTokenizer::DropSeparators() {
    if (m_separator.IsEmpty()) {
        return;
    }
    while (m_rest.ConsumePrefix(m_separator) && (m_flags & kMergeSeparators) != 0) {
    }
}

}  // namespace qel
