/*
 * Walks a pattern and a text together and turns to a backtracking search at a star. Match and
 * MatchStar call each other: the star tries the places where the next pattern unit occurs and asks
 * Match for the rest. The captures travel as one pointer, which is null unless both outputs were
 * given, and brackets are then ordinary units. Matching writes to the pattern, so mvtWildMatchCopy
 * hands over a duplicate.
 */
#include "Morvat/global/wildMatch.h"

#include <cstdlib>

#include "Morvat/global/charClass.h"

namespace qel {
namespace {

bool IsLineBreak(ichar c) {
    return c == '\n' || c == '\r';
}

const ichar* SkipLineBreaks(const ichar* t) {
    while (IsLineBreak(*t)) {
        ++t;
    }
    return t;
}

const ichar* TextEnd(const ichar* t) {
    while (*t) {
        ++t;
    }
    return t;
}

struct Captures {
    const ichar** start;
    const ichar** end;
};

bool UnitsMatch(ichar text, ichar pattern, bool ignore_case) {
    return text == pattern || (ignore_case && istrToLower(text) == istrToLower(pattern));
}

const ichar* Match(const ichar* t, ichar* p, const Captures* captures, bool ignore_case);

// The match of a star at p (behind the "*"): the first position from the left where the next
// pattern unit occurs and from which the rest matches through to the end of the text.
const ichar* MatchStar(const ichar* t, ichar* p, const Captures* captures, bool ignore_case) {
    bool record_start = false;
    bool record_end = false;
    // Brackets right behind the star are only noted here, because their place is where the star's
    // run ends, and that is known after the search.
    while (captures && (*p == '[' || *p == ']')) {
        (*p == '[' ? record_start : record_end) = true;
        ++p;
    }
    const ichar* matched_at = nullptr;
    const ichar* result = nullptr;
    if (!*p) {
        matched_at = TextEnd(t);
        result = matched_at;
    } else {
        ichar wanted = *p;
        if (wanted == '\\' && p[1]) {
            // p stays on the backslash, as Match reads the escape again.
            wanted = p[1];
        } else if (wanted == '^') {
            wanted = '\n';
        } else if (wanted == '$') {
            wanted = '\r';
        }
        for (const ichar* q = t; *q && !result; ++q) {
            if (*q != wanted) {
                continue;
            }
            const ichar* rest = Match(q, p, captures, ignore_case);
            // A rest that stops short is refused: for "*a" on "aba" the first a leaves "ba", so
            // the last one is taken.
            if (rest && !*rest) {
                matched_at = q;
                result = rest;
            }
        }
    }
    if (result && record_start) {
        *captures->start = matched_at;
    }
    if (result && record_end) {
        *captures->end = matched_at;
    }
    return result;
}

const ichar* Match(const ichar* t, ichar* p, const Captures* captures, bool ignore_case) {
    while (*p) {
        if (captures && (*p == '[' || *p == ']')) {
            (*p == '[' ? *captures->start : *captures->end) = t;
            ++p;
            continue;
        }
        if (!*t) {
            // With the text used up, only a single final star still matches, as the empty run:
            // "ab*" on "ab" ends here.
            return (p[0] == '*' && !p[1]) ? t : nullptr;
        }
        if (*p == '*') {
            return MatchStar(t, p + 1, captures, ignore_case);
        }
        bool any = false;
        ichar* unit = p;
        if (*p == '?') {
            any = true;
        } else if (*p == '\\' && p[1]) {
            unit = p + 1;
        } else if (*p == '^') {
            *p = '\n';
        } else if (*p == '$') {
            *p = '\r';
        }
        if (any || UnitsMatch(*t, *unit, ignore_case)) {
            ++t;
            // Counting on from unit instead of p also steps over a backslash.
            p = unit + 1;
        } else if (IsLineBreak(*t)) {
            // p stays, so the same pattern unit is tried on the next text unit.
            ++t;
        } else {
            return nullptr;
        }
    }
    return SkipLineBreaks(t);
}

}  // namespace

const ichar* mvtWildMatch(const ichar* text, ichar* pattern, const ichar** start, const ichar** end,
                          bool ignoreCase) {
    if (!text || !pattern) {
        return nullptr;
    }
    const Captures captures{start, end};
    const Captures* with = (start && end) ? &captures : nullptr;
    // The default is set before matching, so a "[" in the pattern can still replace it.
    if (with && !*start) {
        *start = text;
    }
    const ichar* result = Match(text, pattern, with, ignoreCase);
    if (with && result && !*end) {
        *end = result;
    }
    return result;
}

const ichar* mvtWildMatchCopy(const ichar* text, const ichar* pattern, const ichar** start,
                              const ichar** end, bool ignoreCase) {
    if (start) {
        *start = nullptr;
    }
    if (end) {
        *end = nullptr;
    }
    ichar* copy = istrdup(pattern);
    if (!copy) {
        return nullptr;
    }
    const ichar* result = mvtWildMatch(text, copy, start, end, ignoreCase);
    // The result points into the text, not the copy, so it stays valid.
    std::free(copy);
    return result;
}

std::int32_t mvtWildMatchAll(const ichar* text, const ichar* pattern, bool ignoreCase) {
    const ichar* result = mvtWildMatchCopy(text, pattern, nullptr, nullptr, ignoreCase);
    // Match also succeeds when the pattern runs out first: "ab" on "abc" gives the position of c,
    // which counts as 0 here.
    return (result && !*result) ? 1 : 0;
}

}  // namespace qel
