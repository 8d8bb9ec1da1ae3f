/*
 * Implements a string of UTF-16 units as a thin layer over a heap-allocated basic_string that each
 * object owns alone. Every constructor makes the store and the destructor deletes it; in between,
 * the pointer changes here only in Swap, so the members use it without a null test. Byte input
 * goes through one shared assign function whatever its encoding, while UTF-32 input is appended
 * value by value. Code-point iteration decodes lazily from raw pointers into the store, so an
 * iterator must not outlast a change of the string.
 */
#include "Common/UString.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "Common/UnicodeConverters.h"

namespace qel {

namespace {

std::uint32_t CountToTerminator(const Unicode* units) {
    std::uint32_t count = 0;
    while (units[count] != 0) {
        ++count;
    }
    return count;
}

// Every CR LF becomes LF, then every remaining CR becomes LF.
std::string NormalizeLineEnds(const std::string& text) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR before LF is dropped and the LF is kept on the next turn: "a\r\nb\rc" gives
        // "a\nb\nc".
        if (text[i] != '\r') {
            normal.push_back(text[i]);
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            normal.push_back('\n');
        }
    }
    return normal;
}

}  // namespace

UString::UString() : m_store(new Store()) {}

UString::UString(const UString& other) : m_store(new Store(*other.m_store)) {}

UString::UString(Unicode unit) : m_store(new Store(1, unit)) {}

// Delegating to the default constructor first means the object counts as built when the body
// throws, so the destructor runs and frees the store.
UString::UString(const Unicode* units) : UString() {
    if (units == nullptr) {
        throw std::invalid_argument("UString: null unit pointer");
    }
    m_store->assign(units, CountToTerminator(units));
}

UString::UString(const Unicode* units, std::int32_t count) : UString() {
    if (units == nullptr && count > 0) {
        throw std::invalid_argument("UString: null unit pointer");
    }
    // Here a negative count gives the empty string; in Assign it means up to the first 0 unit.
    if (count > 0) {
        m_store->assign(units, static_cast<std::uint32_t>(count));
    }
}

UString::UString(const char* bytes, std::int32_t length, TextEncoding encoding) : UString() {
    Assign(bytes, length, encoding);
}

UString::UString(const std::string& bytes, TextEncoding encoding) : UString() {
    Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()), encoding);
}

UString::UString(StringRef utf8) : UString() {
    // An empty view leaves the new store empty without passing its data pointer on.
    if (!utf8.IsEmpty()) {
        Assign(utf8.Data(), static_cast<std::int32_t>(utf8.Length()), e_utf8_text);
    }
}

UString::UString(const wchar_t* values, std::int32_t count) : UString() {
    if (values == nullptr && count != 0) {
        throw std::invalid_argument("UString: null UTF-32 pointer");
    }
    // Only a negative count measures the text, so a null pointer with count 0 reaches
    // AppendUtf32Values, which then reads nothing.
    const std::uint32_t n = count < 0 ? static_cast<std::uint32_t>(std::wcslen(values))
                                      : static_cast<std::uint32_t>(count);
    AppendUtf32Values(values, n);
}

UString::UString(const std::wstring& values) : UString() {
    AppendUtf32Values(values.data(), static_cast<std::uint32_t>(values.size()));
}

UString::~UString() {
    delete m_store;
}

UString& UString::operator=(const UString& other) {
    Assign(other);
    return *this;
}

UString& UString::operator=(const char* bytes) {
    Assign(bytes, -1, e_ascii_bytes);
    return *this;
}

void UString::Assign(const UString& other) {
    if (this != &other) {
        *m_store = *other.m_store;
    }
}

void UString::Assign(const char* bytes, std::int32_t length, TextEncoding encoding) {
    IMPL_QEL_UStringAssignAscii(*this, bytes, length, encoding);
}

void UString::Assign(const Unicode* units, std::int32_t count) {
    if (units == nullptr && count != 0) {
        throw std::invalid_argument("UString: null unit pointer");
    }
    const std::uint32_t n =
        count < 0 ? CountToTerminator(units) : static_cast<std::uint32_t>(count);
    // basic_string::assign copies correctly from a range inside its own units.
    m_store->assign(units, n);
}

void UString::Swap(UString& other) noexcept {
    // Only the pointers trade places: the units stay where they are, so a buffer taken earlier now
    // belongs to the other string.
    std::swap(m_store, other.m_store);
}

void UString::Append(const UString& other) {
    m_store->append(*other.m_store);
}

UString UString::operator+(const UString& other) const {
    UString sum(*this);
    sum.Append(other);
    return sum;
}

void UString::PushBack(Unicode unit) {
    m_store->push_back(unit);
}

void UString::AppendCodePoint(std::uint32_t code_point) {
    Unicode units[2];
    std::uint32_t written = 0;
    UnicodeConverters.EncodeUtf16Host(code_point, units, 2, &written);
    m_store->append(units, written);
}

void UString::Resize(std::uint32_t n, Unicode fill) {
    m_store->resize(n, fill);
}

void UString::Reserve(std::uint32_t n) {
    m_store->reserve(n);
}

UString UString::SubStr(std::uint32_t offset, std::uint32_t count) const {
    UString part;
    *part.m_store = m_store->substr(offset, count);
    return part;
}

void UString::TrimTrailing(Unicode unit) {
    while (!m_store->empty() && m_store->back() == unit) {
        m_store->pop_back();
    }
}

void UString::ReplaceUnit(Unicode from, Unicode to) {
    std::replace(m_store->begin(), m_store->end(), from, to);
}

std::uint32_t UString::GetLength() const {
    return static_cast<std::uint32_t>(m_store->size());
}

bool UString::IsEmpty() const {
    return m_store->empty();
}

Unicode UString::GetAt(std::uint32_t i) const {
    return (*m_store)[i];
}

const Unicode* UString::CStr() const {
    return m_store->c_str();
}

const Unicode* UString::GetBuffer() const {
    return m_store->c_str();
}

UString::CodePointIterator UString::CodePointBegin() const {
    return CodePointIterator(m_store->data(), m_store->data() + m_store->size());
}

UString::CodePointIterator UString::CodePointEnd() const {
    const Unicode* end = m_store->data() + m_store->size();
    return CodePointIterator(end, end);
}

std::int32_t UString::Compare(const UString& other, std::int32_t n) const {
    const std::uint32_t length = GetLength();
    // With n = 2, "abc" against "abd" compares "ab", finds no difference and returns 2 - 3 = -1;
    // against "ab" it returns 0. A prefix test therefore needs n equal to the other's length.
    const std::uint32_t k = n > 0 ? std::min(length, static_cast<std::uint32_t>(n)) : length;
    const std::uint32_t other_length = other.GetLength();
    const Unicode* mine = m_store->data();
    const Unicode* theirs = other.m_store->data();
    for (std::uint32_t i = 0, common = std::min(k, other_length); i < common; ++i) {
        if (mine[i] != theirs[i]) {
            // Units are ordered by value, so a surrogate pair sorts below U+FF00.
            return mine[i] < theirs[i] ? -1 : 1;
        }
    }
    // Widened to 64 bits so that a shorter left side gives a negative number, not an unsigned
    // wrap.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(k) - other_length);
}

bool UString::IsEqual(const UString& other) const {
    // Different lengths are settled without reading units.
    return GetLength() == other.GetLength() && Compare(other, -1) == 0;
}

bool UString::EqualsIgnoringLineEnds(const UString& other) const {
    return NormalizeLineEnds(ConvertToUtf8()) == NormalizeLineEnds(other.ConvertToUtf8());
}

void UString::AppendUtf32Values(const wchar_t* values, std::uint32_t count) {
    // One unit per value is the least needed; values above U+FFFF take two and may make the store
    // grow.
    m_store->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t value = static_cast<std::uint32_t>(values[i]);
        if (value <= 0xFFFE) {
            m_store->push_back(static_cast<Unicode>(value));
            continue;
        }
        Unicode units[5];
        std::uint32_t written = 0;
        UnicodeConverters.EncodeUtf16Host(value, units, 5, &written);
        m_store->append(units, written);
    }
}

UString::CodePointIterator::CodePointIterator(const Unicode* position, const Unicode* end)
    : m_position(position), m_end(end), m_code_point(0), m_units(0) {}

void UString::CodePointIterator::Decode() const {
    // After a successful decoding m_units is above 0, so reading the same position again costs no
    // second decoding.
    if (m_units == 0 && m_position != m_end) {
        UnicodeConverters.DecodeUtf16Host(
            m_position, static_cast<std::uint32_t>(m_end - m_position), &m_code_point, &m_units);
    }
}

std::uint32_t UString::CodePointIterator::operator*() const {
    Decode();
    return m_code_point;
}

UString::CodePointIterator& UString::CodePointIterator::operator++() {
    // The step needs the width of the current code point even when it was never read. If nothing
    // could be decoded, the position jumps to the end, which makes a loop against CodePointEnd
    // stop.
    Decode();
    m_position = m_units == 0 ? m_end : m_position + m_units;
    m_units = 0;
    return *this;
}

std::string UStringToStdString(const UString& text) {
    return text.ConvertToUtf8();
}

UString StdStringToUString(const std::string& utf8) {
    // The length -1 stops at the first 0 byte; the constructor from std::string passes the size
    // instead.
    return UString(utf8.c_str(), -1, e_utf8_text);
}

}  // namespace qel
