/*
 * Loads TeX-style hyphenation sources and uses them to find the break points of single words.
 * Loading collects the text of the pattern and exception sections, following "\input" lines, then
 * turns each token into letters plus the values of the gaps around them, held in one chain that
 * the dictionary owns. The entries are sorted and the patterns indexed by length, and the lookup's
 * binary searches depend on both. A word is tried against the exceptions first, and only if none
 * fits do the patterns vote on each gap.
 */
#include "Morvat/global/hyphenate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Filters/FilterReader.h"
#include "Filters/StdFile.h"
#include "Morvat/global/Private/builtinHyphenation.h"
#include "Morvat/global/charClass.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtLog.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtServices.h"
#include "Morvat/global/path.h"
#include "Morvat/global/utils.h"

namespace qel {
namespace {

constexpr std::uint32_t kReadPiece = 2048;
constexpr std::uint32_t kFileBufferSize = 65536;
// A dictionary and the files it includes, nested at most this deep.
constexpr std::size_t kMaxNestedFiles = 8;
// With the two dots put around it a word has at most 255 units and so 256 gaps, which is the size
// of the position array in mvtHyphenateWord.
constexpr std::int32_t kMaxWordUnits = 253;

// The text collected from a source: all "\patterns" sections and all "\hyphenation" sections,
// each piece followed by one space.
struct HyphenSections {
    // Both buffers hold ichar units, while their lengths count bytes.
    MvtBuffer* patterns;
    MvtBuffer* exceptions;
};

void FreeSections(HyphenSections* sections) {
    if (sections) {
        mvtBufferFree(sections->patterns);
        mvtBufferFree(sections->exceptions);
        std::free(sections);
    }
}

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};
struct FreeBuffer {
    void operator()(MvtBuffer* buffer) const { mvtBufferFree(buffer); }
};

// What a load knows of the files it reads: the folder of "\input" names and the paths of the
// files being read, outermost first.
struct LoadContext {
    // Stays empty when the load has no path, and then every "\input" is refused.
    char folder[256];
    std::vector<std::string> open_files;
};

// Order matters where one sequence contains another: \"u is handled before "u, which would
// otherwise match first and leave the backslash behind.
struct Substitution {
    const char16_t* sequence;
    char16_t replacement;  // 0: the sequence is removed
};

// Applied in this order to every pattern token.
constexpr Substitution kSubstitutions[] = {
    {u"\\n{", 0},           {u"}", 0},
    {u"\\`a", u'\u00E0'},   {u"\\^a", u'\u00E2'},
    {u"\\c{c}", u'\u00E7'}, {u"\\`e", u'\u00E8'},
    {u"\\'e", u'\u00E9'},   {u"\\^e", u'\u00EA'},
    {u"\\\"e", u'\u00EB'},  {u"\\^i", u'\u00EE'},
    {u"\\\"i", u'\u00EF'},  {u"\\^o", u'\u00F4'},
    {u"\\oe", u'\u0153'},   {u"\\oeOT", u'\u0153'},
    {u"\\`u", u'\u00F9'},   {u"\\^u", u'\u00FB'},
    {u"\\\"u", u'\u00FC'},  {u"\\\"y", u'\u00FF'},
    {u"\"a", u'\u00E4'},    {u"\"o", u'\u00F6'},
    {u"\"u", u'\u00FC'},
};
// Longer tokens are parsed without the substitutions.
constexpr std::size_t kMaxSubstitutedToken = 199;

bool IsSpace(ichar c) {
    return istrIsSpace(c) != 0;
}

// Reads the stream to its end, in pieces, into a NUL-terminated block of bytes; none after
// raising code 4. The stream's exceptions pass.
std::unique_ptr<MvtBuffer, FreeBuffer> ReadStream(Filters::Filter* stream) {
    std::unique_ptr<MvtBuffer, FreeBuffer> bytes(mvtBufferCreateX("hyphenate", 98));
    if (!bytes) {
        return nullptr;
    }
    Filters::FilterReader reader(stream);
    for (;;) {
        // The reservation counts the whole piece as used, so the part not filled is taken off the
        // length below: a read of 500 bytes gives back 1548.
        std::uint8_t* piece = mvtBufferReserve(bytes.get(), kReadPiece);
        if (!piece) {
            return nullptr;
        }
        const std::uint32_t read = reader.Read(piece, kReadPiece);
        bytes->length -= static_cast<std::int32_t>(kReadPiece - read);
        // A short read is taken as the end of the stream.
        if (read < kReadPiece) {
            break;
        }
    }
    // Nothing is added but the terminating NUL, which the UTF-8 conversion needs because it is
    // given no length.
    if (mvtBufferAdd(bytes.get(), "", 0) != 0) {
        return nullptr;
    }
    return bytes;
}

std::int32_t ReadSource(HyphenSections* sections, Filters::Filter* stream, LoadContext& context);

// Reads the file that "\input" names, into the same sections. Gives 0 or the code raised; the
// file stream's exception passes.
std::int32_t ReadIncluded(HyphenSections* sections, ichar* name, LoadContext& context) {
    const char* printable = istrToPrintable(name);
    std::unique_ptr<char, FreeBlock> utf8_name(istrtoUTF8Alloc(name));
    if (!utf8_name) {
        return mvtGetError();
    }
    char path[512];
    // snprintf returns the length the full path would need, so a result of 512 or more means that
    // it was cut off and must not be opened.
    const bool bounded = std::snprintf(path, sizeof(path), "%s%s%s.tex", context.folder, "/",
                                       utf8_name.get()) < static_cast<int>(sizeof(path));
    // A name is looked for in the dictionary's own folder only.
    if (!context.folder[0] || !bounded || std::strchr(utf8_name.get(), '/') ||
        std::strstr(utf8_name.get(), "..")) {
        mvtSetError("hyphenate", 284, MVT_ERR_OPEN, "Hyphenation dictionary '%s'", printable);
        return MVT_ERR_OPEN;
    }
    // Only files still being read are compared, by the text of their paths. A file that reaches
    // itself through others is caught, while including the same file twice in succession is
    // allowed.
    for (const std::string& open : context.open_files) {
        if (open == path) {
            mvtSetError("hyphenate", 290, MVT_ERR_PARSE,
                        "Hyphenation dictionary '%s' includes itself", printable);
            return MVT_ERR_PARSE;
        }
    }
    // A dictionary opened by path takes the first of the eight places and leaves seven for nested
    // files; a stream given by the caller takes none.
    if (context.open_files.size() >= kMaxNestedFiles) {
        mvtSetError("hyphenate", 296, MVT_ERR_PARSE,
                    "Hyphenation dictionary '%s' nested too deeply", printable);
        return MVT_ERR_PARSE;
    }
    std::unique_ptr<Filters::StdFile> file =
        Filters::StdFile::StdFileFromUTF8Path(path, Filters::StdFile::e_read_mode, kFileBufferSize);
    if (!file) {
        mvtSetError("hyphenate", 303, MVT_ERR_OPEN, "Hyphenation dictionary '%s'", printable);
        return MVT_ERR_OPEN;
    }
    // The path must be listed before the file is read, so that the files it includes can see it.
    // An exception skips the removal below, but it also ends the whole load.
    context.open_files.push_back(path);
    const std::int32_t result = ReadSource(sections, file.get(), context);
    context.open_files.pop_back();
    return result;
}

std::int32_t AppendSectionText(MvtBuffer* buffer, const ichar* text) {
    if (const std::int32_t failed = mvtBufferAddIstr(buffer, text)) {
        return failed;
    }
    // The space keeps the last token of one line from joining the first token of the next.
    return mvtBufferAdd(buffer, u" ", sizeof(ichar));
}

// Collects the sections of the lines of the text (line feeds already NUL) into `sections`.
std::int32_t CollectSections(HyphenSections* sections, ichar* text, std::size_t length,
                             LoadContext& context) {
    // At most one of the two flags is set. They carry a section over several lines but are local
    // to one source, so an included file starts outside any section.
    bool in_patterns = false;
    bool in_exceptions = false;
    for (std::size_t at = 0; at < length;) {
        ichar* line = text + at;
        // Measured before a comment is cut off, so that the step to the next line covers the full
        // line and its NUL.
        const std::size_t line_length = static_cast<std::size_t>(istrlen(line));
        at += line_length + 1;
        if (ichar* comment = const_cast<ichar*>(istrchr(line, u'%'))) {
            *comment = 0;
        }
        if (!*line) {
            continue;
        }
        ichar* section_text = line;
        // Commands are recognised only outside a section; inside one the whole line is section
        // text.
        if (!in_patterns && !in_exceptions) {
            ichar* rest = line;
            if (ichar* input = const_cast<ichar*>(istrstr(rest, u"\\input"))) {
                ichar* name = input + 6;
                while (*name && IsSpace(*name)) {
                    ++name;
                }
                ichar* name_end = name;
                while (*name_end && !IsSpace(*name_end)) {
                    ++name_end;
                }
                if (name_end == name) {
                    mvtSetError("hyphenate", 262, MVT_ERR_PARSE, "/input - parse error");
                    return MVT_ERR_PARSE;
                }
                // The name is terminated in place for the call and the unit is put back
                // afterwards, so that the rest of the line can still be searched for a section
                // start.
                const ichar kept = *name_end;
                *name_end = 0;
                const std::int32_t included = ReadIncluded(sections, name, context);
                *name_end = kept;
                if (included != 0) {
                    return included;
                }
                // Only what follows the name is searched, so a section opened earlier on the same
                // line is not seen.
                rest = name_end;
            }
            if (ichar* start = const_cast<ichar*>(istrstr(rest, u"\\patterns{"))) {
                // 10 is the length of "\patterns{", as 13 is that of "\hyphenation{" below.
                section_text = start + 10;
                in_patterns = true;
            } else if (ichar* start = const_cast<ichar*>(istrstr(rest, u"\\hyphenation{"))) {
                section_text = start + 13;
                in_exceptions = true;
            } else {
                continue;
            }
            // With nothing after the brace the section is open all the same, and its text starts
            // on the next line.
            if (!*section_text) {
                continue;
            }
        }
        bool ended = false;
        // A closing brace ends the section only on a line without an opening one, so accents such
        // as \c{c} inside a pattern do not end it. Text after the closing brace is dropped.
        if (!istrchr(section_text, u'{')) {
            if (ichar* close = const_cast<ichar*>(istrchr(section_text, u'}'))) {
                *close = 0;
                ended = true;
            }
        }
        MvtBuffer* target = in_patterns ? sections->patterns : sections->exceptions;
        if (const std::int32_t failed = AppendSectionText(target, section_text)) {
            return failed;
        }
        if (ended) {
            in_patterns = false;
            in_exceptions = false;
        }
    }
    return 0;
}

// Reads one source (the stream, or the built-in text without one) into the sections.
std::int32_t ReadSource(HyphenSections* sections, Filters::Filter* stream, LoadContext& context) {
    std::unique_ptr<ichar, FreeBlock> text;
    // Without a stream the built-in text is used, which also happens when loadHyphenationDict
    // could not open the named file.
    if (stream) {
        std::unique_ptr<MvtBuffer, FreeBuffer> bytes = ReadStream(stream);
        if (!bytes) {
            return mvtGetError();
        }
        text.reset(utf8toistrAlloc(reinterpret_cast<const char*>(bytes->data)));
    } else {
        mvtLog(mvtGlobals().messageLog, "Loading default hyphenation dictionary - hyph-en-gb\n");
        text.reset(utf8toistrAlloc(kBuiltinHyphenationText));
    }
    if (!text) {
        return mvtGetError();
    }
    // Must be taken before the line feeds become NULs; afterwards istrlen would stop at the end of
    // the first line.
    const std::size_t length = static_cast<std::size_t>(istrlen(text.get()));
    istrReplaceChar(text.get(), u'\n', 0);
    return CollectSections(sections, text.get(), length, context);
}

// The whitespace-separated tokens of a section buffer, in text order.
template <class Visit>
std::int32_t ForEachToken(MvtBuffer* buffer, Visit visit) {
    const auto* text = reinterpret_cast<const ichar*>(mvtBufferData(buffer));
    // The buffer length is in bytes, the scan works in units. Tokens are passed as pointer and
    // length because no NUL follows them, and a nonzero result from the visitor stops the scan and
    // is returned.
    const std::size_t length = static_cast<std::size_t>(mvtBufferLength(buffer)) / sizeof(ichar);
    std::size_t at = 0;
    while (at < length) {
        while (at < length && IsSpace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < length && !IsSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            if (const std::int32_t failed = visit(text + start, at - start)) {
                return failed;
            }
        }
    }
    return 0;
}

// Zeroed entries, one per token of the buffer, from the chain; none with a count of 0 when
// there are no tokens.
std::int32_t allocateHyphenEntry(MvtBuffer* buffer, std::int32_t* count, HyphenEntry** entries,
                                 MvtChain* chain) {
    std::int32_t tokens = 0;
    ForEachToken(buffer, [&tokens](const ichar*, std::size_t) {
        ++tokens;
        return 0;
    });
    *count = 0;
    *entries = nullptr;
    // A section without tokens is valid: the result is success with no entries.
    if (tokens == 0) {
        return 0;
    }
    const std::size_t size = std::size_t(tokens) * sizeof(HyphenEntry);
    // Dividing back shows whether the multiplication overflowed.
    if (size / sizeof(HyphenEntry) != std::size_t(tokens)) {
        mvtSetError("hyphenate", 461, MVT_ERR_MEMORY, "Chain block");
        return MVT_ERR_MEMORY;
    }
    auto* made = static_cast<HyphenEntry*>(mvtChainAlloc(chain, size, "hyphenate", 464));
    if (!made) {
        return mvtGetError();
    }
    std::memset(made, 0, size);
    *count = tokens;
    *entries = made;
    return 0;
}

// Stores the letters and values into the entry from the chain.
std::int32_t StoreEntry(HyphenEntry* entry, const std::vector<ichar>& letters,
                        const std::vector<std::int32_t>& values, MvtChain* chain) {
    // There is one value more than there are letters: one for the gap before each letter and one
    // after the last. The caller must pass the vectors in that proportion, since count + 1 values
    // are copied.
    const std::size_t count = letters.size();
    auto* stored_letters =
        static_cast<ichar*>(mvtChainAlloc(chain, (count + 1) * sizeof(ichar), "hyphenate", 478));
    auto* stored_values = stored_letters
                              ? static_cast<std::int32_t*>(mvtChainAlloc(
                                    chain, (count + 1) * sizeof(std::int32_t), "hyphenate", 480))
                              : nullptr;
    // A letter block already taken stays in the chain and is released with it when BuildDict gives
    // up the dictionary.
    if (!stored_values) {
        return mvtGetError();
    }
    if (count > 0) {
        std::memcpy(stored_letters, letters.data(), count * sizeof(ichar));
    }
    stored_letters[count] = 0;
    std::memcpy(stored_values, values.data(), (count + 1) * sizeof(std::int32_t));
    entry->count = static_cast<std::int32_t>(count);
    entry->letters = stored_letters;
    entry->values = stored_values;
    return 0;
}

void ApplySubstitutions(std::u16string& token) {
    if (token.size() > kMaxSubstitutedToken) {
        return;
    }
    for (const Substitution& rule : kSubstitutions) {
        const std::u16string sequence(rule.sequence);
        const std::u16string replacement =
            rule.replacement ? std::u16string(1, rule.replacement) : std::u16string();
        // The search resumes behind the inserted letter, so a replacement is not scanned again by
        // the same rule.
        for (std::size_t at = token.find(sequence); at != std::u16string::npos;
             at = token.find(sequence, at + replacement.size())) {
            token.replace(at, sequence.size(), replacement);
        }
    }
}

// Fills the entry from one pattern token: digits are the values before the letters, "^^xy" is
// the letter of the hexadecimal code xy.
std::int32_t parseHyphenPattern(const ichar* token, std::size_t length, HyphenEntry* entry,
                                MvtChain* chain) {
    std::u16string text(token, length);
    ApplySubstitutions(text);
    std::vector<ichar> letters;
    // Kept one longer than the letters throughout, so the index letters.size() is the gap before
    // the next letter. The token "a1bc3d" gives the letters "abcd" and the values 0, 1, 0, 3, 0.
    std::vector<std::int32_t> values(1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const ichar c = text[i];
        if (c >= u'0' && c <= u'9') {
            // Of several digits in a row the last one stands.
            values[letters.size()] = c - u'0';
            continue;
        }
        ichar letter = c;
        // Both hexadecimal digits must be present: "^^e9" gives the letter 0xE9 (14 * 16 + 9 =
        // 233), while an incomplete sequence is kept as plain letters.
        if (c == u'^' && i + 3 < text.size() && text[i + 1] == u'^' &&
            hexDigitValue(text[i + 2]) >= 0 && hexDigitValue(text[i + 3]) >= 0) {
            letter =
                static_cast<ichar>(hexDigitValue(text[i + 2]) * 16 + hexDigitValue(text[i + 3]));
            i += 3;
        }
        // The letter count later serves as an index into lengthIndex, so it has to be bounded
        // here.
        if (letters.size() == static_cast<std::size_t>(kMaxHyphenPatternLetters)) {
            mvtSetError("hyphenate", 531, MVT_ERR_PARSE,
                        "Hyphenation pattern of more than %d letters", kMaxHyphenPatternLetters);
            return MVT_ERR_PARSE;
        }
        letters.push_back(letter);
        values.push_back(0);
    }
    return StoreEntry(entry, letters, values, chain);
}

bool IsExceptionUnit(ichar c) {
    return c == u'-' || istrIsAlpha(c) || istrIsDigit(c);
}

// Fills the entry from one exception word: its letters between two "." and a value of 1 before
// each letter that a hyphen stood before.
std::int32_t parseHyphenException(const ichar* token, std::size_t length, HyphenEntry* entry,
                                  MvtChain* chain) {
    std::size_t i = 0;
    while (i < length && !IsExceptionUnit(token[i])) {
        ++i;
    }
    // The dots mark the word's edges and match those that mvtHyphenateWord puts around its text,
    // so they are stored as letters.
    std::vector<ichar> letters(1, u'.');
    std::vector<std::int32_t> values(2, 0);
    std::size_t taken = 0;
    // The first unit that is no letter, digit or hyphen ends the word, and the rest of the token
    // is ignored.
    for (; i < length && IsExceptionUnit(token[i]) && taken < 255; ++i) {
        if (token[i] == u'-') {
            // For "ta-ble" the hyphen comes when ".ta" is stored, so gap 3 of ".table." gets the
            // 1.
            values[letters.size()] = 1;
            continue;
        }
        letters.push_back(token[i]);
        values.push_back(0);
        ++taken;
    }
    letters.push_back(u'.');
    values.push_back(0);
    return StoreEntry(entry, letters, values, chain);
}

// Orders entries by the first `count` units (unsigned), the counts being equal.
int CompareUnits(const ichar* a, const ichar* b, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// Length comes before content, so that all patterns of one length form a single run, sorted within
// itself, as BuildLengthIndex and FindPattern require.
int ComparePatterns(const void* a, const void* b) {
    const auto* left = static_cast<const HyphenEntry*>(a);
    const auto* right = static_cast<const HyphenEntry*>(b);
    if (left->count != right->count) {
        return left->count < right->count ? -1 : 1;
    }
    return CompareUnits(left->letters, right->letters, left->count);
}

// Plain dictionary order, a prefix before the longer word. Sorting and FindException share this
// function, so the search always agrees with the stored order.
int CompareExceptions(const void* a, const void* b) {
    const auto* left = static_cast<const HyphenEntry*>(a);
    const auto* right = static_cast<const HyphenEntry*>(b);
    const std::int32_t shorter = left->count < right->count ? left->count : right->count;
    const int order = CompareUnits(left->letters, right->letters, shorter);
    if (order != 0 || left->count == right->count) {
        return order;
    }
    return left->count < right->count ? -1 : 1;
}

// Slot n - 1 receives the index of the first pattern with n letters, or -1 if that length has
// none, and -2 follows the longest length. Sorted lengths 2, 2, 4 give -1, 0, -1, 2, -2. The
// patterns must already be sorted. Without any patterns the first slot is -2.
void BuildLengthIndex(HyphenDict* dict) {
    std::int32_t previous = 0;
    for (std::int32_t i = 0; i < dict->patternCount; ++i) {
        const std::int32_t length = dict->patterns[i].count;
        if (length == previous) {
            continue;
        }
        for (std::int32_t skipped = previous + 1; skipped < length; ++skipped) {
            dict->lengthIndex[skipped - 1] = -1;
        }
        if (length > 0) {
            dict->lengthIndex[length - 1] = i;
        }
        previous = length;
    }
    dict->lengthIndex[previous] = -2;
}

template <class Parse>
std::int32_t ParseSection(MvtBuffer* buffer, std::int32_t* count, HyphenEntry** entries,
                          MvtChain* chain, Parse parse) {
    // This counting pass and the parsing pass below split the same buffer in the same way, so next
    // stays within the allocated entries.
    if (const std::int32_t failed = allocateHyphenEntry(buffer, count, entries, chain)) {
        return failed;
    }
    std::int32_t next = 0;
    return ForEachToken(buffer, [&](const ichar* token, std::size_t length) {
        return parse(token, length, &(*entries)[next++], chain);
    });
}

// Builds the dictionary from the collected sections; none after raising.
HyphenDict* BuildDict(HyphenSections* sections) {
    auto* dict = static_cast<HyphenDict*>(mvtMalloc(sizeof(HyphenDict), "loadHyphenationDict"));
    if (!dict) {
        mvtSetError("hyphenate", 597, MVT_ERR_MEMORY, "Could not allocate memory for hyphens");
        return nullptr;
    }
    std::memset(dict, 0, sizeof(*dict));
    dict->chain = mvtChainCreate(4096);
    if (!dict->chain ||
        ParseSection(sections->patterns, &dict->patternCount, &dict->patterns, dict->chain,
                     parseHyphenPattern) != 0 ||
        ParseSection(sections->exceptions, &dict->exceptionCount, &dict->exceptions, dict->chain,
                     parseHyphenException) != 0) {
        // The entries, letters and values parsed so far all lie in the chain and go with it.
        freeHyphenationDict(dict);
        return nullptr;
    }
    // Sorting has to come before the index is built, since the index records positions in the
    // sorted array.
    shell_sort(dict->patterns, static_cast<std::size_t>(dict->patternCount), sizeof(HyphenEntry),
               ComparePatterns);
    BuildLengthIndex(dict);
    shell_sort(dict->exceptions, static_cast<std::size_t>(dict->exceptionCount),
               sizeof(HyphenEntry), CompareExceptions);
    return dict;
}

const HyphenEntry* FindException(const HyphenDict* dict, const ichar* text, std::int32_t count) {
    // The probe borrows the caller's text, and the comparison reads only its count and letters, so
    // it needs no values.
    const HyphenEntry probe{count, const_cast<ichar*>(text), nullptr};
    std::int32_t low = 0;
    std::int32_t high = dict->exceptionCount - 1;
    while (low <= high) {
        const std::int32_t middle = low + (high - low) / 2;
        const int order = CompareExceptions(&dict->exceptions[middle], &probe);
        if (order == 0) {
            return &dict->exceptions[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

// The pattern among [first, last) equal to the `length` units of text, or none.
const HyphenEntry* FindPattern(const HyphenDict* dict, std::int32_t first, std::int32_t last,
                               const ichar* text, std::int32_t length) {
    std::int32_t low = first;
    std::int32_t high = last - 1;
    while (low <= high) {
        const std::int32_t middle = low + (high - low) / 2;
        // All patterns in the range have exactly `length` letters, so comparing that many units
        // decides equality, and text needs no terminator there.
        const int order = CompareUnits(dict->patterns[middle].letters, text, length);
        if (order == 0) {
            return &dict->patterns[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

// A word ends at the first of these, so of "well-known" only "well" is examined.
bool IsWordSeparator(ichar c) {
    return c == u' ' || c == u'.' || c == u',' || c == u';' || c == u':' || c == u'-';
}

}  // namespace

HyphenDict* loadHyphenationDict(const char* path, Filters::Filter* stream) {
    // Owns the file behind `stream` and so must outlive the reading. A stream passed in by the
    // caller is not owned here.
    std::unique_ptr<Filters::StdFile> opened;
    LoadContext context{};
    if (path && *path) {
        // A named dictionary is looked for on the library's resource search path first; its
        // "\input" files are read from the folder of the file that was opened.
        std::unique_ptr<char, void (*)(void*)> found(nullptr, &std::free);
        // A stream given by the caller takes precedence; the path then only supplies the folder
        // for "\input".
        if (!stream) {
            const MvtServices services = mvtGetServices();
            if (services.m_open_resource) {
                char* found_path = nullptr;
                opened = services.m_open_resource(path, &found_path);
                found.reset(found_path);
            } else {
                opened = Filters::StdFile::StdFileFromUTF8Path(path, Filters::StdFile::e_read_mode,
                                                               kFileBufferSize);
            }
            stream = opened.get();
        }
        const char* source = found ? found.get() : path;
        mvtSplitPath(context.folder, sizeof(context.folder), nullptr, 0, source);
        // Listing the outermost file lets ReadIncluded detect a nested file that includes it
        // again.
        if (opened) {
            context.open_files.push_back(source);
        }
    }
    auto* sections =
        static_cast<HyphenSections*>(mvtMalloc(sizeof(HyphenSections), "loadMergeRemoveComments"));
    if (!sections) {
        mvtSetError("hyphenate", 681, MVT_ERR_MEMORY, "Hyphen file sections");
        return nullptr;
    }
    sections->patterns = mvtBufferCreateX("hyphenate", 684);
    sections->exceptions = mvtBufferCreateX("hyphenate", 685);
    // This value counts only if a buffer could not be created; otherwise ReadSource replaces it.
    std::int32_t result = mvtGetError();
    try {
        if (sections->patterns && sections->exceptions) {
            result = ReadSource(sections, stream, context);
        }
    } catch (...) {
        // The sections are held by a raw pointer, so an exception from the stream has to release
        // them here before it goes on to the caller.
        FreeSections(sections);
        throw;
    }
    opened.reset();
    HyphenDict* dict = result == 0 ? BuildDict(sections) : nullptr;
    FreeSections(sections);
    return dict;
}

// Returns 1 if at least one gap allows a break, else 0. On success values[k] belongs to the gap
// after word[k] and an odd value allows a break there, so the array needs room for one value less
// than the word has letters. When 0 comes back early, for a bad argument, a word that is too long
// or too short, or failed memory, the array is left untouched.
std::int32_t mvtHyphenateWord(const HyphenDict* dict, const ichar* word, std::int32_t* values) {
    if (!dict || !word || !values || istrlen(word) > kMaxWordUnits) {
        return 0;
    }
    std::int32_t units = 0;
    while (word[units] && !IsWordSeparator(word[units])) {
        ++units;
    }
    if (units < 2) {
        return 0;
    }
    const std::int32_t length = units + 2;
    auto* text = static_cast<ichar*>(
        mvtMalloc(std::size_t(length + 1) * sizeof(ichar), "mvtHyphenateWord patt"));
    auto* positions =
        static_cast<std::int32_t*>(mvtMalloc(256 * sizeof(std::int32_t), "mvtHyphenateWord val"));
    if (!text || !positions) {
        std::free(text);
        std::free(positions);
        return 0;
    }
    std::memset(positions, 0, 256 * sizeof(std::int32_t));
    text[0] = u'.';
    for (std::int32_t i = 0; i < units; ++i) {
        // Only the word is lower-cased; the letters of the dictionary are compared as they were
        // stored, so an entry matches only if it is written in lower case.
        text[i + 1] = istrToLower(word[i]);
    }
    text[units + 1] = u'.';
    text[units + 2] = 0;

    // An exception settles the whole word, and no pattern is consulted. Its values have the same
    // layout as the positions, so they are copied directly.
    if (const HyphenEntry* exception = FindException(dict, text, length)) {
        std::memcpy(positions, exception->values, std::size_t(length + 1) * sizeof(std::int32_t));
    } else {
        // The end of the run of each length: the start of the next length that has patterns.
        std::int32_t run_end[257];
        std::int32_t next_start = dict->patternCount;
        run_end[256] = next_start;
        // Walks from the longest length down. For sorted lengths 2, 2, 4 the run of length 4 ends
        // at 3 and that of length 2 ends at 2, where length 4 begins.
        for (std::int32_t slot = 256; slot >= 1; --slot) {
            // Slots beyond the -2 still hold the zeros from BuildDict and would pass for runs
            // starting at 0, so the end marker resets the bound to the number of patterns.
            if (dict->lengthIndex[slot - 1] == -2) {
                next_start = dict->patternCount;
            }
            run_end[slot - 1] = next_start;
            if (dict->lengthIndex[slot - 1] >= 0) {
                next_start = dict->lengthIndex[slot - 1];
            }
        }
        // Tries each substring of the dotted word, from every start and in every length up to the
        // longest pattern; the -2 ends the inner loop.
        for (std::int32_t start = 0; start < length; ++start) {
            for (std::int32_t count = 1;
                 start + count <= length && count <= 256 && dict->lengthIndex[count - 1] != -2;
                 ++count) {
                const std::int32_t first = dict->lengthIndex[count - 1];
                if (first < 0) {
                    continue;
                }
                const HyphenEntry* found =
                    FindPattern(dict, first, run_end[count - 1], text + start, count);
                if (!found) {
                    continue;
                }
                for (std::int32_t j = 0; j <= count; ++j) {
                    // Each gap keeps the largest value that any matching pattern gives it, so the
                    // order of matches is irrelevant: a 2 from one pattern overrides a 1 from
                    // another and forbids the break.
                    if (found->values[j] > positions[start + j]) {
                        positions[start + j] = found->values[j];
                    }
                }
            }
        }
    }
    std::int32_t breaks = 0;
    for (std::int32_t k = 0; k <= units - 2; ++k) {
        // Position 0 lies before the leading dot and 1 before the first letter, so the gap after
        // word[0] is position 2. For "table" with the exception "ta-ble", position 3 holds 1 and
        // becomes values[1]: the break falls after "ta".
        values[k] = positions[k + 2];
        if (values[k] % 2 != 0) {
            breaks = 1;
        }
    }
    std::free(text);
    std::free(positions);
    return breaks;
}

void freeHyphenationDict(HyphenDict* dict) {
    if (dict) {
        // Entries, letters and values lie in the chain and need no freeing of their own; only the
        // dictionary block comes from the heap.
        mvtChainFree(dict->chain);
        std::free(dict);
    }
}

void freeGlobalHyphenation() {
    MvtGlobals& globals = mvtGlobals();
    freeHyphenationDict(globals.hyphenDict);
    std::free(globals.hyphenBuffer);
    // The cleared pointers make a second call harmless.
    globals.hyphenDict = nullptr;
    globals.hyphenCount = 0;
    globals.hyphenBuffer = nullptr;
}

}  // namespace qel
