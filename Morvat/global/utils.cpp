/*
 * Compares, lowers, sorts and filters narrow text, with case folding left to istrToLower. The two
 * UTF-8 clean-ups share one path: decode into a wide copy, compact that copy, encode it again and
 * write it back over the caller's buffer. The sort moves elements as raw bytes, so it suits
 * trivially copyable elements only.
 */
#include "Morvat/global/utils.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/charClass.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

// The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 arrives as 233, not -23.
std::int32_t Lower(char c) {
    return istrToLower(static_cast<std::uint8_t>(c));
}

// Decodes the UTF-8 text, keeps the units `keep` accepts and writes the result back over the
// text when it is not longer.
template <class Keep>
void FilterUtf8(char* text, Keep keep) {
    ichar* wide = utf8toistrAlloc(text);
    if (!wide) {
        return;
    }
    ichar* out = wide;
    for (const ichar* in = wide; *in; ++in) {
        if (keep(*in)) {
            *out++ = *in;
        }
    }
    *out = 0;
    char* narrow = istrtoUTF8Alloc(wide);
    std::free(wide);
    // The room in the caller's buffer is known only from its present text, so a longer result,
    // like a failed encoding, leaves that text unchanged.
    if (narrow && std::strlen(narrow) <= std::strlen(text)) {
        std::strcpy(text, narrow);
    }
    std::free(narrow);
}

}  // namespace

std::int32_t mvtStricmp(const char* a, const char* b) {
    if (!a) {
        a = "";
    }
    if (!b) {
        b = "";
    }
    for (;; ++a, ++b) {
        const std::int32_t difference = Lower(*a) - Lower(*b);
        if (difference != 0 || !*a) {
            return difference;
        }
    }
}

std::int32_t mvtStrnicmp(const char* a, const char* b, std::int32_t n) {
    if (!a) {
        a = "";
    }
    if (!b) {
        b = "";
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            // The raw bytes can order a pair differently: "a" against "B" gives 97 - 66 = 31 here,
            // but 97 - 98 = -1 in mvtStricmp.
            return static_cast<std::uint8_t>(a[i]) - static_cast<std::uint8_t>(b[i]);
        }
        if (!a[i]) {
            return 0;
        }
    }
    return 0;
}

std::int32_t mvtStrLower(char* text) {
    for (; text && *text; ++text) {
        *text = static_cast<char>(Lower(*text));
    }
    return 0;
}

void shell_sort(void* base, std::size_t count, std::size_t size,
                int (*compare)(const void*, const void*)) {
    if (count < 2 || size == 0) {
        return;
    }
    unsigned char on_stack[128];
    unsigned char* taken = on_stack;
    if (size > sizeof(on_stack)) {
        taken = static_cast<unsigned char*>(mvtMalloc(size, "shell_sort"));
        if (!taken) {
            return;
        }
    }
    auto* elements = static_cast<unsigned char*>(base);
    std::size_t gap = count;
    do {
        // For 100 elements the gaps run 45, 20, 9, 4, 1. The last pass is a plain insertion sort,
        // which guarantees the order.
        gap = gap > 4 ? (5 * gap - 1) / 11 : 1;
        for (std::size_t i = gap; i < count; ++i) {
            std::memcpy(taken, elements + i * size, size);
            std::size_t j = i;
            while (j >= gap && compare(elements + (j - gap) * size, taken) > 0) {
                std::memcpy(elements + j * size, elements + (j - gap) * size, size);
                j -= gap;
            }
            std::memcpy(elements + j * size, taken, size);
        }
    } while (gap > 1);
    if (taken != on_stack) {
        std::free(taken);
    }
}

std::int32_t hexDigitValue(std::int32_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::int32_t isAsciiText(const char* text) {
    if (!text) {
        return 0;
    }
    for (; *text; ++text) {
        if (static_cast<std::uint8_t>(*text) >= 127) {
            return 0;
        }
    }
    return 1;
}

const char* fontNameWithoutSubset(const char* name) {
    // The length is tested first so that name[6] lies inside the text. The result points into the
    // argument and lives only as long as it does.
    if (name && std::strlen(name) > 6 && name[6] == '+' && std::strcmp(name + 6, "+FPEF") != 0) {
        return name + 7;
    }
    return name;
}

void utf8RemoveSpaces(char* text) {
    if (text) {
        FilterUtf8(text, [](ichar c) { return c != 0x20; });
    }
}

void utf8KeepAlnum(char* text) {
    if (text) {
        FilterUtf8(text, [](ichar c) { return istrIsAlpha(c) || istrIsDigit(c); });
    }
}

}  // namespace qel
