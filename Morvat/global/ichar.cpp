/*
 * Works on zero-terminated UTF-16 strings by plain loops over their units, and converts them to
 * and from narrow text. The allocating conversions measure first and write second: EncodeAlloc and
 * DecodeAlloc walk the text twice, and istrFromC shares its count with NarrowToWide, so the
 * measuring and writing sides must stay in step or the block is overrun. New blocks come from
 * mvtMalloc and pass to the caller. Surrogate pairs are not joined anywhere here. The shared state
 * is the printable buffer of the globals, which istrToPrintable overwrites on each call.
 */
#include "Morvat/global/ichar.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Morvat/global/charClass.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

// The number of units istrFromC makes of a text of `length` bytes.
std::size_t NarrowUnitCount(const std::uint8_t* bytes, std::size_t length) {
    // The formula takes off the two mark bytes and counts a half pair as a unit: 6 bytes give 2
    // units, 5 bytes also give 2, the mark alone gives 0. The result is below the length whenever
    // there is a mark, which is how NarrowToWide tells the two forms apart.
    if (length >= 2 &&
        ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
        return (length - 1) / 2;
    }
    return length;
}

std::size_t NarrowToWide(ichar* d, const char* text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    const std::size_t count = NarrowUnitCount(bytes, length);
    if (count != length) {
        // Behind a byte-order mark; the last pair of an odd length ends on the terminator.
        const bool big_endian = bytes[0] == 0xFE;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t first = bytes[2 + 2 * i];
            const std::uint8_t second = bytes[3 + 2 * i];
            d[i] = big_endian ? static_cast<ichar>((first << 8) | second)
                              : static_cast<ichar>((second << 8) | first);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            d[i] = bytes[i];
        }
    }
    // The array needs room for count + 1 units; nothing here checks it.
    d[count] = 0;
    return count;
}

// Walks the UTF-8 sequences of the text: one, two or three bytes by the lead byte; a sequence
// cut short by the end gives one unit from the bytes present and ends the walk.
template <class Sink>
void DecodeUtf8(const char* text, Sink sink) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    while (*p) {
        const std::uint8_t lead = *p++;
        if (lead < 0xC0) {
            sink(lead);
            continue;
        }
        const int continuation = lead < 0xE0 ? 1 : 2;
        std::uint32_t value = lead < 0xE0 ? (lead & 0x1Fu) : (lead & 0x0Fu);
        bool cut = false;
        for (int i = 0; i < continuation; ++i) {
            std::uint32_t bits = 0;
            // Once the terminator is met, p stays on it, but the shifts go on with zero bits so
            // that the bits already read keep their place: 0xE2 0x82 and then the end give 0x2080,
            // while the full 0xE2 0x82 0xAC gives 0x20AC.
            if (!cut && *p) {
                bits = *p++ & 0x3Fu;
            } else {
                cut = true;
            }
            value = (value << 6) | bits;
        }
        sink(value & 0xFFFFu);
        if (cut) {
            return;
        }
    }
}

// Must agree with the number of bytes EncodeUtf8 writes for the same unit, since callers use this
// to find room and the encoder checks none. Three bytes are enough because callers pass at most
// 0xFFFF.
std::size_t Utf8Length(std::uint32_t unit) {
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

char* EncodeUtf8(char* out, std::uint32_t unit) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | (unit >> 6));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (unit >> 12));
        *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

// The UTF-8 form of `count` units taken by `unit_at` in a new block.
template <class UnitAt>
char* EncodeAlloc(std::size_t count, UnitAt unit_at) {
    // Starts at 1 for the NUL. A size of 0 marks an overflow: it ends the loop, skips the
    // allocation and leads to the memory error.
    std::size_t size = 1;
    for (std::size_t i = 0; i < count && size != 0; ++i) {
        const std::size_t more = Utf8Length(unit_at(i));
        size = size <= SIZE_MAX - more ? size + more : 0;
    }
    char* block = size != 0 ? static_cast<char*>(mvtMalloc(size, "istrtoUTF8Alloc")) : nullptr;
    if (!block) {
        mvtSetError("ichar", 114, MVT_ERR_MEMORY, "istrtoUTF8Alloc");
        return nullptr;
    }
    char* out = block;
    for (std::size_t i = 0; i < count; ++i) {
        out = EncodeUtf8(out, unit_at(i));
    }
    *out = '\0';
    return block;
}

template <class Unit>
Unit* DecodeAlloc(const char* text, const char* label) {
    if (!text) {
        return nullptr;
    }
    std::size_t count = 0;
    DecodeUtf8(text, [&count](std::uint32_t) { ++count; });
    // The comparison leaves room for the terminator, so (count + 1) * sizeof(Unit) below cannot
    // wrap around.
    if (count >= SIZE_MAX / sizeof(Unit)) {
        mvtSetError("ichar", 136, MVT_ERR_MEMORY, "%s", label);
        return nullptr;
    }
    auto* block = static_cast<Unit*>(mvtMalloc((count + 1) * sizeof(Unit), label));
    if (!block) {
        return nullptr;
    }
    std::size_t at = 0;
    // Runs the same walk as the counting pass, so `at` ends equal to count and the terminator
    // falls on the last unit of the block.
    DecodeUtf8(text, [block, &at](std::uint32_t unit) { block[at++] = static_cast<Unit>(unit); });
    block[at] = 0;
    return block;
}

}  // namespace

std::int32_t istrlen(const ichar* s) {
    if (!s) {
        return 0;
    }
    std::int32_t n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

// With a null argument the result is 1 in either order, even for two nulls, so it gives no usable
// sort order unless both strings exist.
std::int32_t istrcmp(const ichar* a, const ichar* b) {
    if (!a || !b) {
        return 1;
    }
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<std::int32_t>(*a) - static_cast<std::int32_t>(*b);
}

std::int32_t istrncmp(const ichar* a, const ichar* b, std::int32_t n) {
    // Tested before the nulls, so a comparison over no units is equal even when a string is
    // missing.
    if (n <= 0) {
        return 0;
    }
    if (!a || !b) {
        return 1;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return static_cast<std::int32_t>(a[i]) - static_cast<std::int32_t>(b[i]);
        }
        // Both strings end here at the same place; going on would read behind their terminators.
        if (a[i] == 0) {
            return 0;
        }
    }
    return 0;
}

// The terminator is not searched, so c = 0 finds nothing, unlike strchr.
const ichar* istrchr(const ichar* s, ichar c) {
    if (!s) {
        return nullptr;
    }
    for (; *s; ++s) {
        if (*s == c) {
            return s;
        }
    }
    return nullptr;
}

const ichar* istrstr(const ichar* s, const ichar* t) {
    if (!s || !t || !*t) {
        return nullptr;
    }
    const std::int32_t n = istrlen(t);
    for (; *s; ++s) {
        // Near the end of s the comparison meets its terminator as a difference and stops, so
        // fewer than n remaining units are no problem.
        if (istrncmp(s, t, n) == 0) {
            return s;
        }
    }
    return nullptr;
}

// There is no size argument: d must hold istrlen(s) + 1 units.
std::int32_t istrcpy(ichar* d, const ichar* s) {
    if (!d || !s) {
        return 0;
    }
    std::int32_t n = 0;
    while ((d[n] = s[n]) != 0) {
        ++n;
    }
    return n;
}

const ichar* istrncpy(ichar* d, const ichar* s, std::int32_t n, ichar** end) {
    if (!d || !s) {
        if (end) {
            *end = d;
        }
        return nullptr;
    }
    std::int32_t copied = 0;
    while (s[copied] && copied < n - 1) {
        d[copied] = s[copied];
        ++copied;
    }
    // With n = 4, "abc" is copied whole with its terminator and gives null. "abcd" stops after
    // three units and gives the address of "d", from which the caller can go on with the next
    // piece. For n = 0 nothing is copied and the result is s itself.
    const bool whole = s[copied] == 0 && n > 0;
    if (whole) {
        d[copied] = 0;
    }
    if (end) {
        *end = d + copied;
    }
    return whole ? nullptr : s + copied;
}

std::int32_t istrReplaceChar(ichar* s, ichar from, ichar to) {
    std::int32_t count = 0;
    for (; s && *s; ++s) {
        if (*s == from) {
            *s = to;
            ++count;
        }
    }
    return count;
}

ichar* istrdup(const ichar* s) {
    if (!s) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(istrlen(s)) + 1;
    auto* copy = static_cast<ichar*>(mvtMalloc(count * sizeof(ichar), "istrdup"));
    if (copy) {
        std::memcpy(copy, s, count * sizeof(ichar));
    }
    return copy;
}

ichar* istrFromC(const char* text) {
    if (!text) {
        return nullptr;
    }
    const std::size_t count =
        NarrowUnitCount(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
    auto* block = static_cast<ichar*>(mvtMalloc((count + 1) * sizeof(ichar), "istrdupc"));
    if (!block) {
        mvtSetError("ichar", 273, MVT_ERR_MEMORY, "istrFromC");
        return nullptr;
    }
    NarrowToWide(block, text);
    return block;
}

std::int32_t istrCopyFromC(ichar* d, const char* text) {
    if (!d || !text) {
        return 0;
    }
    return static_cast<std::int32_t>(NarrowToWide(d, text));
}

// A null string has length 0 and so gives a new empty string, not null; the caller has a block to
// free in that case too.
char* istrtoUTF8Alloc(const ichar* s) {
    const std::size_t count = static_cast<std::size_t>(istrlen(s));
    return EncodeAlloc(count, [s](std::size_t i) { return static_cast<std::uint32_t>(s[i]); });
}

ichar* utf8toistrAlloc(const char* text) {
    return DecodeAlloc<ichar>(text, "utf8toistrAlloc");
}

wchar_t* utf8towcharAlloc(const char* text) {
    return DecodeAlloc<wchar_t>(text, "utf8towcharAlloc");
}

std::int32_t wcharToUTF8(char* d, std::int32_t size, const wchar_t* w) {
    if (!d || size <= 0) {
        return 0;
    }
    char* out = d;
    // One byte is held back for the NUL. A unit that does not fit ends the text instead of being
    // split: with size 3, U+20AC needs three bytes but only two are left, so the result is "" and
    // 0.
    const char* end = d + size - 1;
    for (; w && *w; ++w) {
        const std::uint32_t unit = static_cast<std::uint32_t>(*w) & 0xFFFFu;
        if (static_cast<std::size_t>(end - out) < Utf8Length(unit)) {
            break;
        }
        out = EncodeUtf8(out, unit);
    }
    *out = '\0';
    return static_cast<std::int32_t>(out - d);
}

char* wcharToUTF8Alloc(const wchar_t* w) {
    std::size_t count = 0;
    while (w && w[count]) {
        ++count;
    }
    return EncodeAlloc(count,
                       [w](std::size_t i) { return static_cast<std::uint32_t>(w[i]) & 0xFFFFu; });
}

const char* istrToPrintable(const ichar* s) {
    char* out = mvtGlobals().printable;
    std::int32_t written = 0;
    for (; s && *s; ++s) {
        const ichar c = *s;
        if (c >= 0x20 && c <= 0x7E) {
            out[written++] = static_cast<char>(c);
            if (written > 1999) {
                break;
            }
        } else if (c != 0xE500) {
            // An escape takes 6 characters, so one begun at 1992 ends at 1998. Past that mark the
            // first unit that needs an escape ends the text, while plain characters may still fill
            // it up to 2000. The buffer must hold 2001 bytes with the NUL.
            if (written > 1992) {
                break;
            }
            written += std::snprintf(out + written, 7, "<%04x>", static_cast<unsigned>(c));
        }
    }
    out[written] = '\0';
    return out;
}

std::int32_t mvtStrlen(const char* text) {
    return text ? static_cast<std::int32_t>(std::strlen(text)) : 0;
}

const char* mvtStristr(const char* text, const char* pattern) {
    if (!text || !pattern || !*pattern) {
        return nullptr;
    }
    // The cast through an unsigned byte keeps bytes from 0x80 up from turning negative where char
    // is signed.
    auto lower = [](char c) { return istrToLower(static_cast<std::uint8_t>(c)); };
    for (; *text; ++text) {
        std::size_t i = 0;
        while (pattern[i] && text[i] && lower(text[i]) == lower(pattern[i])) {
            ++i;
        }
        if (!pattern[i]) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace qel
