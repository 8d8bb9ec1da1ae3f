// StringRef: a non-owning view of a run of bytes, with comparison, search, slicing, trimming,
// splitting, number parsing, UTF-8 stepping and decoders into buffer streams.
// StringRefTokenizer walks the tokens of a view.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class iBufferStream;
class iStringStream;

// A pointer and a length; the bytes are not owned, need not be terminated and may hold zero
// bytes. A view is normal when its pointer is null exactly when its length is 0; the
// (pointer, length) and zero-terminated constructors, Normalized and every operation that
// returns a sub-view give normal views. A set of bytes is itself given as a view of its members.
class StringRef {
public:
    // Not found; as a count: to the end.
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    StringRef() = default;
    StringRef(const char* data, std::uint32_t length);
    // The bytes of a zero-terminated text, without the terminator (a null pointer: empty).
    StringRef(const char* text);
    StringRef(const std::string& text)
        : m_data(text.data()), m_length(static_cast<std::uint32_t>(text.size())) {}
    StringRef(const char* begin, const char* end)
        : m_data(begin), m_length(static_cast<std::uint32_t>(end - begin)) {}

    StringRef Normalized() const { return StringRef(m_data, m_length); }
    const char* Data() const { return m_data; }
    const char* End() const { return m_data + m_length; }
    // Never null: a pointer to a zero byte for an empty view.
    const char* DataOrEmpty() const { return m_length != 0 ? m_data : ""; }
    std::uint32_t Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    // First or last byte; 0 for an empty view.
    unsigned char Front() const;
    unsigned char Back() const;
    std::string ToString() const;

    // -1, 0 or 1: a shorter view is smaller; equal lengths compare bytes as unsigned values.
    // Not a lexicographic order (see operator<).
    int Compare(StringRef other) const;
    std::uint32_t CommonPrefixLength(StringRef other) const;
    // Equality when the bytes of `set` are disregarded (at both ends and between bytes).
    bool EqualsIgnoring(StringRef other, StringRef set) const;
    // 0 for an empty view, else XXH32 of the bytes with seed 0x0B3F21C0.
    std::uint32_t Hash() const;
    // Edit distance in bytes (insertions and deletions, and replacements when allowed).
    std::uint32_t EditDistance(StringRef other, bool allow_replacements) const;

    // Searches: indices from the start of the view, npos when absent.
    std::uint32_t Find(char byte) const;
    // `from` beyond the length, or negative, gives npos.
    std::uint32_t Find(char byte, std::int32_t from) const;
    std::uint32_t FindLast(char byte) const;
    bool Contains(char byte) const { return Find(byte) != npos; }
    std::uint32_t Count(char byte) const;
    // An empty needle gives 0; a needle longer than the view gives npos.
    std::uint32_t Find(StringRef needle) const;
    // `from` beyond the length gives npos; an empty needle gives `from`.
    std::uint32_t Find(StringRef needle, std::uint32_t from) const;
    // Searches only the window of at most `count` bytes from `start`; index in the whole view.
    std::uint32_t Find(StringRef needle, std::uint32_t start, std::uint32_t count) const;
    bool Contains(StringRef needle) const { return Find(needle) != npos; }
    // First index at or after `from` whose byte is a member of `set`.
    std::uint32_t FindFirstOf(StringRef set, std::uint32_t from = 0) const;
    bool ContainsAnyOf(StringRef set) const { return FindFirstOf(set, 0) != npos; }
    bool StartsWithAnyOf(StringRef set) const;

    // Prefixes and suffixes; the Consume operations drop what they find and say whether they did.
    bool StartsWith(StringRef prefix) const;
    bool EndsWith(StringRef suffix) const;
    bool StartsWith(char byte) const { return m_length != 0 && m_data[0] == byte; }
    bool EndsWith(char byte) const { return m_length != 0 && m_data[m_length - 1] == byte; }
    bool ConsumePrefix(StringRef prefix);
    bool ConsumePrefix(char byte);
    bool ConsumeSuffix(StringRef suffix);

    // Bytes from pos (a negative pos counts from the end), at most `count` of them (npos: to
    // the end); empty when pos is at or past the end.
    StringRef Substr(std::int32_t pos, std::uint32_t count = npos) const;
    // In place: drop n bytes from the front or the back (at most the length).
    void RemovePrefix(std::uint32_t n);
    void RemoveSuffix(std::uint32_t n);
    // In place: drops min(n, length) bytes from the back and returns how many.
    std::uint32_t ChopBack(std::uint32_t n);
    // In place: returns the first n bytes (at most the length) and drops them.
    StringRef TakeFront(std::uint32_t n);
    // In place: returns the first byte and drops it; 0 and no change for an empty view.
    unsigned char PopFront();
    // In place: returns the bytes before the first `byte` (the whole view when absent) and
    // drops them; the byte itself stays at the front.
    StringRef TakeUntil(char byte);
    StringRef TakeUntilAnyOf(StringRef set);

    // Trimming.
    StringRef Trim(char byte) const;
    StringRef TrimLeftAny(StringRef set) const;
    StringRef TrimRightAny(StringRef set) const;
    StringRef TrimAny(StringRef set) const { return TrimLeftAny(set).TrimRightAny(set); }

    // Splitting. The pairs are (before, after).
    std::pair<StringRef, StringRef> SplitFirst(char byte) const;
    std::pair<StringRef, StringRef> SplitFirst(StringRef separator) const;
    // (token, rest) with members of `set` skipped before the token and before the rest.
    std::pair<StringRef, StringRef> SplitFirstAnyOf(StringRef set) const;
    // (head, rest) at the first camel-case boundary ("fooBar", "HTMLParser").
    std::pair<StringRef, StringRef> SplitAtCaseChange() const;
    // The pieces between the bytes; empty pieces are kept, except after a trailing byte.
    std::vector<StringRef> Split(char byte) const;
    // The text after the first `start` and before the next `end`, trimmed of `trim`.
    StringRef ExtractBetween(StringRef start, StringRef end, StringRef trim) const;

    // Numbers and booleans. Each answers whether it succeeded and writes `out` only then
    // (ConsumeDouble aside); on failure the view is unchanged. Blank is the space byte, white
    // space the bytes 9 to 13 and 32.
    // The whole view as a decimal number: blanks and zeros may lead (a lone "0" reads 0, but
    // nothing after them fails), the digits end at a blank or at the end.
    bool ParseUInt32(std::uint32_t& out) const;
    // In place: the run of decimal digits at the front, validated as ParseUInt32 does; on
    // success the view is advanced past the whole run.
    bool ConsumeUInt32(std::uint32_t& out);
    // The first blank-delimited token as at most 8 significant hexadecimal digits; an all-blank
    // view reads 0.
    bool ParseHex32(std::uint32_t& out) const;
    // The whole view (at most 32 bytes, not empty) as a C integer in automatic base ("0x"
    // hexadecimal, leading "0" octal, else decimal; leading white space and a sign allowed).
    bool ToLong(std::int32_t& out) const;
    // The whole view (at most 30 bytes) as hexadecimal digits without prefix.
    bool ParseHexValue(std::uint32_t& out) const;
    // The whole view (at most 511 bytes, not empty) as a C real number.
    bool ToDouble(double& out) const;
    // In place: the real number at the front (at most 63 bytes are looked at), which must not
    // begin with white space; on success the view is advanced past it. When the view does not
    // begin with white space but no number starts it, `out` becomes 0.
    bool ConsumeDouble(double& out);
    // The text up to the first blank after dropping blanks at both ends: "true" or "t" (true),
    // "false" or "f" (false), in any case.
    bool ParseBool(bool& out) const;

    // UTF-8 stepping. Invalid lead or continuation bytes raise Uni::UnicodeException; a
    // sequence cut off by the end of the view reads as the code point 0 and drops nothing.
    // In place: the code point at the front, whose bytes are dropped (0 for an empty view).
    std::uint32_t PopCodePoint();
    // The same, writing the code point to `out`; returns the bytes dropped.
    std::uint32_t PopCodePoint(std::uint32_t& out);
    // In place: the code point that ends the view, whose bytes are dropped (0 for an empty
    // view). Stray continuation bytes after the code point are dropped with it.
    std::uint32_t PopBackCodePoint();
    // Decodes code points from the front until n + 1 are decoded, the view is used up or a
    // sequence is cut off: (last code point decoded, bytes of all decoded code points).
    std::pair<std::uint32_t, std::uint32_t> PeekCodePoint(std::uint32_t n) const;
    // Equality of two UTF-8 texts under simple lower-case mapping of each code point, for texts
    // of equal byte length. From a sequence that is cut off or invalid on either side, the rest
    // of both texts is compared byte by byte.
    bool EqualsIgnoreCase(StringRef other) const;

    // Appends the UTF-8 text of the view with every code point replaced by map(code point) to
    // the stream and returns the bytes appended. A view that ends inside a sequence raises
    // Common::Exception "string not valid utf8" (the stream then holds the bytes before it).
    StringRef MapCodePoints(iBufferStream& stream, std::uint32_t (*map)(std::uint32_t)) const;
    StringRef ToLowerUtf8(iBufferStream& stream) const;
    StringRef ToUpperUtf8(iBufferStream& stream) const;

private:
    // The bytes from pos (at most the length) to the end, as a normal view; unlike Substr it
    // takes positions of any size.
    StringRef From(std::uint32_t pos) const { return StringRef(m_data + pos, m_length - pos); }

    const char* m_data = nullptr;
    std::uint32_t m_length = 0;
};

// Equal lengths and equal bytes.
bool operator==(StringRef a, StringRef b);
inline bool operator!=(StringRef a, StringRef b) {
    return !(a == b);
}
// Lexicographic with terminated-string semantics over the shorter length (the comparison ends
// at a zero byte met in both); then the shorter view is the smaller.
bool operator<(StringRef a, StringRef b);
inline bool operator>(StringRef a, StringRef b) {
    return b < a;
}

// Decoders that write into a caller's stream.
// The bytes of strict base64 text (RFC 4648 alphabet; "=" only at the end, optional; no white
// space), appended to the stream; returns them as a view of the stream's storage. Raises
// Common::Exception "Invalid base64 data!" for a length that leaves one character over and
// "Invalid Base64 character: ..." for a byte outside the alphabet.
StringRef Base64Decoded(StringRef text, iBufferStream& stream);
// The text with every "%" and two hexadecimal digits replaced by the byte they give, appended
// to the stream; returns the stream's whole contents. A malformed escape leaves the stream as
// it was and gives the empty view.
StringRef PercentDecode(StringRef text, iStringStream& stream);

// Walks the tokens of a text between separators, each trimmed of the bytes of a trim set.
class StringRefTokenizer {
public:
    // Merge: after a separator, drop every directly following separator too.
    static constexpr std::uint8_t kMergeSeparators = 1;
    // Skip leading: drop separators at the start of the text.
    static constexpr std::uint8_t kSkipLeadingSeparators = 2;

    // Drops trim-set bytes from the front of the text and, with kSkipLeadingSeparators, one
    // leading separator (all of them with kMergeSeparators too), then advances to the first
    // token.
    StringRefTokenizer(StringRef text, StringRef separator, StringRef trim_set, std::uint8_t flags);

    // Advances to the next token; false when no token is left (the token is then empty).
    bool Next();

    StringRef GetToken() const { return m_token; }
    StringRef GetRest() const { return m_rest; }
    // Whether the last advance found a token (also an empty one between two separators).
    bool HasToken() const { return m_has_token; }

private:
    void DropSeparators();

    StringRef m_token;
    StringRef m_rest;
    StringRef m_separator;
    StringRef m_trim_set;
    std::uint8_t m_flags;
    bool m_has_token = false;
};

}  // namespace qel
