/*
 * Keeps a single ICU converter, its output buffer and the escape texts in one static state that
 * all functions here share without locking. istrSetEncoding opens the converter and hangs
 * EscapeCallback on it; istrFromCodePage needs that to have succeeded and decodes into the shared
 * buffer. istrtoc works without a converter but builds its escapes with the same FormatEscape as
 * the callback, so istrSetEscapeFormat governs both.
 */
#include "Morvat/global/icharCodePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "icu/LibICU.h"

namespace qel {
namespace {

constexpr std::int32_t kBufferUnits = 65536;

MvtCodePageState g_state{};

// The escape of one character: prefix, number and suffix; gives its length as snprintf does.
int FormatEscape(char* out, std::size_t size, std::uint32_t code_point) {
    // U+20AC with prefix "&#x" and suffix ";" becomes "&#x20ac;"; with prefix "&#" and the decimal
    // flag it becomes "&#8364;".
    const char* format = (g_state.flags & MVT_CODEPAGE_DECIMAL) ? "%s%u%s" : "%s%04x%s";
    return std::snprintf(out, size, format, g_state.escapePrefix, code_point, g_state.escapeSuffix);
}

// Writes the escape of a character that the code page cannot hold in its place; nothing for the
// reset, close and clone calls.
void EscapeCallback(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                    UChar32 code_point, UConverterCallbackReason reason, UErrorCode* status) {
    // The other reasons report a change in the converter's life and carry no character to escape.
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) {
        return;
    }
    *status = U_ZERO_ERROR;
    // Prefix and suffix have at most 19 bytes each and a code point at most 7 decimal digits, so
    // an escape has at most 45 characters and both arrays have ample room.
    char narrow[100];
    FormatEscape(narrow, sizeof(narrow), static_cast<std::uint32_t>(code_point));
    ichar wide[100];
    const std::int32_t count = istrCopyFromC(wide, narrow);
    const UChar* source = wide;
    ICU::LibICU().ucnv_cbFromUWriteUChars(args, &source, wide + count, 0, status);
}

}  // namespace

MvtCodePageState& istrCodePageState() {
    return g_state;
}

// Null texts count as empty. The callback reads the state each time it runs, so a new format also
// applies to a converter that is already open.
void istrSetEscapeFormat(const char* prefix, const char* suffix, bool decimal) {
    std::snprintf(g_state.escapePrefix, sizeof(g_state.escapePrefix), "%s", prefix ? prefix : "");
    std::snprintf(g_state.escapeSuffix, sizeof(g_state.escapeSuffix), "%s", suffix ? suffix : "");
    if (decimal) {
        g_state.flags |= MVT_CODEPAGE_DECIMAL;
    } else {
        g_state.flags &= ~std::uint32_t(MVT_CODEPAGE_DECIMAL);
    }
}

std::int32_t istrSetEncoding(const char* name) {
    // The old converter goes first, so a failed change does not bring the earlier code page back.
    // The buffer is kept for the next one.
    if (g_state.converter) {
        ICU::LibICU().ucnv_close(g_state.converter);
        g_state.converter = nullptr;
    }
    if (!name || !*name) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    g_state.converter = ICU::LibICU().ucnv_open(name, &status);
    // Compared with U_ZERO_ERROR and not tested with U_FAILURE, so ICU's warnings, which are
    // negative codes, are refused too.
    if (status != U_ZERO_ERROR) {
        if (std::strcmp(name, "UTF8") == 0) {
            // Assigns the flags as a whole, which also drops the decimal flag; a caller that wants
            // escapes must set their format again afterwards.
            g_state.flags = MVT_CODEPAGE_UTF8;
            g_state.escapePrefix[0] = '\0';
            g_state.escapeSuffix[0] = '\0';
            g_state.word1 = 0;
            g_state.word2 = 0;
            return 0;
        }
        mvtSetError("ichar", 512, MVT_ERR_INVALID, "Encoding converter '%s' ICU_ERRCODE %d", name,
                    static_cast<int>(status));
        return MVT_ERR_INVALID;
    }
    if (!g_state.buffer) {
        g_state.buffer =
            static_cast<ichar*>(mvtMalloc(kBufferUnits * sizeof(ichar), "ICU Conv buffer"));
        if (!g_state.buffer) {
            return mvtGetError();
        }
    }
    ICU::LibICU().ucnv_setFromUCallBack(g_state.converter, &EscapeCallback, nullptr, nullptr,
                                        nullptr, &status);
    if (status != U_ZERO_ERROR) {
        mvtSetError("ichar", 531, MVT_ERR_CALLBACK,
                    "Error setting encoding callback, ICU_ERRCODE %d", static_cast<int>(status));
        return MVT_ERR_CALLBACK;
    }
    return 0;
}

// Strings obtained from istrFromCodePage die with the buffer. Flags and escape texts stay, and
// because both pointers are cleared a second call does nothing.
void istrCloseEncoding() {
    if (g_state.converter) {
        ICU::LibICU().ucnv_close(g_state.converter);
        g_state.converter = nullptr;
    }
    std::free(g_state.buffer);
    g_state.buffer = nullptr;
}

// The result belongs to the state and must not be freed; copy it, for example with istrdup, before
// decoding again. Empty input gives null, since at least one unit is required.
const ichar* istrFromCodePage(const char* bytes, std::int32_t length) {
    if (!g_state.converter || !g_state.buffer || !bytes) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t units = ICU::LibICU().ucnv_toUChars(g_state.converter, g_state.buffer,
                                                           kBufferUnits, bytes, length, &status);
    // A text that fills the whole buffer has no terminator: it counts as failed.
    if (U_FAILURE(status) || units < 1 || units >= kBufferUnits) {
        return nullptr;
    }
    return g_state.buffer;
}

std::int32_t istrtoc(char* d, std::int32_t size, const ichar* s) {
    if (!d || size <= 0) {
        return 0;
    }
    char* out = d;
    char* const end = d + size - 1;
    for (; s && *s && out < end; ++s) {
        if (*s <= 0xFF) {
            *out++ = static_cast<char>(*s);
            continue;
        }
        char escape[64];
        const int length = FormatEscape(escape, sizeof(escape), *s);
        // An escape is written whole or not at all. On failure d still holds the terminated text
        // up to that character. Running out of room on plain units, in contrast, just ends the
        // loop and gives 0.
        if (length < 0 || out + length >= end) {
            *out = '\0';
            mvtSetError("ichar", 578, MVT_ERR_OUTPUT_SPACE, "istrtoc");
            return MVT_ERR_OUTPUT_SPACE;
        }
        std::memcpy(out, escape, static_cast<std::size_t>(length));
        out += length;
    }
    *out = '\0';
    return 0;
}

}  // namespace qel
