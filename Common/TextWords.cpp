/*
 * Finds the writing direction of a text and cuts it into tokens. Both direction tests read the
 * sign of one scan that stops at the first letter it recognises, so neither holds for a text of
 * digits or spaces alone. The splitter works in two passes: it first reduces line breaks to single
 * LFs in a copy, then walks that copy, closing a token where a word follows separators or a break
 * comes.
 */
#include "Common/TextWords.h"

namespace qel {

namespace {

bool IsRightToLeftPoint(std::uint32_t c) {
    return (c >= 0x590 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsLatinLetter(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xFB00 && c <= 0xFB06);
}

// +1 when a right-to-left point comes first, -1 when a Latin letter does, 0 for neither.
int FirstDirection(const UString& text) {
    for (auto it = text.CodePointBegin(); it != text.CodePointEnd(); ++it) {
        const std::uint32_t c = *it;
        if (IsRightToLeftPoint(c)) {
            return 1;
        }
        if (IsLatinLetter(c)) {
            return -1;
        }
    }
    return 0;
}

bool IsPlainSeparator(Unicode u) {
    return (u >= 1 && u <= 32) || u == 160 || u == 1548 || (u >= 0x2000 && u <= 0x200F) ||
           (u >= 0x2028 && u <= 0x202F) || (u >= 0x206A && u <= 0x206F) || u == ',' ||
           u == 0xFF0C || u == 0xFF0E;
}

}  // namespace

bool IsRightToLeftText(const UString& text) {
    return FirstDirection(text) > 0;
}

bool IsLeftToRightText(const UString& text) {
    return FirstDirection(text) < 0;
}

std::vector<UString> SplitWords(const UString& text) {
    // Line breaks as single LFs first.
    UString units;
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const Unicode u = text.GetAt(i);
        if (u == '\r' || u == '\n') {
            const Unicode pair = u == '\r' ? '\n' : '\r';
            // The two halves must differ to make one break: CR CR gives two LFs, CR LF one.
            if (i + 1 < length && text.GetAt(i + 1) == pair) {
                ++i;
            }
            units.PushBack('\n');
        } else {
            units.PushBack(u);
        }
    }
    const auto is_separator = [&](std::uint32_t i) {
        const Unicode u = units.GetAt(i);
        if (u == '.') {
            // The stop in "3.14" stays inside the word, as does one at the very end of the text;
            // in "end. Next" it is a separator.
            return i + 1 < units.GetLength() && IsPlainSeparator(units.GetAt(i + 1));
        }
        return u != '\n' && IsPlainSeparator(u);
    };
    std::vector<UString> tokens;
    UString token;
    bool in_separators = false;
    for (std::uint32_t i = 0; i < units.GetLength(); ++i) {
        const Unicode u = units.GetAt(i);
        if (u == '\n') {
            if (!token.IsEmpty()) {
                tokens.push_back(token);
                token = UString();
            }
            tokens.emplace_back(Unicode('\n'));
            // Left true, this would make the next word push an empty token.
            in_separators = false;
            continue;
        }
        const bool separator = is_separator(i);
        // "a, b" gives "a, " and "b"; leading separators form a token of their own.
        if (!separator && in_separators) {
            tokens.push_back(token);
            token = UString();
        }
        token.PushBack(u);
        in_separators = separator;
    }
    if (!token.IsEmpty()) {
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace qel
