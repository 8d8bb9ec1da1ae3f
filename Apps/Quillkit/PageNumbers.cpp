#include "Apps/Quillkit/PageNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Common/Exception.h"

namespace qel {
namespace {

constexpr const char* kFile = "Apps/Quillkit/misc";
constexpr const char* kFunction = "ParsePages";

// Where each grammar raises its two errors.
struct ErrorLines {
    std::int32_t page;
    std::int32_t range;
};
constexpr ErrorLines kMergeLines{412, 447};
constexpr ErrorLines kSplitLines{538, 571};
constexpr ErrorLines kRemoveLines{652, 679};

// The merge and remove grammars differ only in where they raise their errors and in what a
// single number beyond the page count gives: the merge drops it, the remove keeps it (its caller
// passes over the numbers beyond the last page).
struct NumberGrammar {
    ErrorLines lines;
    bool keeps_numbers_beyond_count;
};
constexpr NumberGrammar kMergeGrammar{kMergeLines, false};
constexpr NumberGrammar kRemoveGrammar{kRemoveLines, true};

[[noreturn]] void ThrowPageError(const ErrorLines& lines, const std::string& token) {
    throw Common::FormatException("(page_num>0)", lines.page, kFile, kFunction,
                                  "Incorrect Syntax for Pagelist %s", token.c_str());
}

[[noreturn]] void ThrowRangeError(const ErrorLines& lines, const std::string& token) {
    throw Common::FormatException("(r1>0 && r2>0)", lines.range, kFile, kFunction,
                                  "Incorrect Syntax for Pagelist %s", token.c_str());
}

// A number by the rules of strtol: leading blanks and a sign allowed, reading stops at the
// first character that is no digit, no digits give 0. Kept within 32 bits.
std::int32_t ReadNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The page lists' tokens: the pieces between commas, empty ones dropped, nothing trimmed.
std::vector<std::string> SplitTokens(const std::string& page_list) {
    std::vector<std::string> tokens;
    std::size_t begin = 0;
    while (begin <= page_list.size()) {
        std::size_t end = page_list.find(',', begin);
        if (end == std::string::npos) {
            end = page_list.size();
        }
        if (end > begin) {
            tokens.push_back(page_list.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return tokens;
}

enum class TokenKind { e_even, e_odd, e_number, e_all, e_range };

TokenKind Classify(const std::string& token) {
    if (token == "e" || token == "E" || token == "even") {
        return TokenKind::e_even;
    }
    if (token == "o" || token == "O" || token == "odd") {
        return TokenKind::e_odd;
    }
    if (token.find('-') == std::string::npos) {
        return TokenKind::e_number;
    }
    return token == "-" ? TokenKind::e_all : TokenKind::e_range;
}

enum class Parity { e_all, e_even, e_odd };

// A range token read against the page count. Bounds are 64-bit so that no stepping overflows.
struct Range {
    bool yields = true;  // false: the token yields nothing
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    bool descending = false;
    Parity parity = Parity::e_all;
    std::int32_t written_start = 0;  // r1, 1 when the left part is empty
    std::int32_t written_end = 0;    // r2 as written
    bool open_end = false;           // the right part is empty
};

Range ReadRange(const std::string& token, std::int32_t page_count, const ErrorLines& lines) {
    const std::size_t dash = token.find('-');
    const std::string left = token.substr(0, dash);
    const std::string right = token.substr(dash + 1);
    Range range;
    range.open_end = right.empty();
    const std::int32_t r1 = left.empty() ? 1 : ReadNumber(left);
    const std::int32_t r2 = right.empty() ? page_count : ReadNumber(right);
    range.written_start = r1;
    range.written_end = r2;
    if (!right.empty() && r2 > page_count) {
        if (r1 > page_count) {
            range.yields = false;
            return range;
        }
        if (r1 < 1 || page_count < 1) {
            ThrowRangeError(lines, token);
        }
        range.lower = r1;
        range.upper = page_count;
    } else {
        if (r1 < 1 || r2 < 1) {
            ThrowRangeError(lines, token);
        }
        range.lower = std::min(r1, r2);
        range.upper = std::max(r1, r2);
        range.descending = r1 > r2;
    }
    if (right.find_first_of("eE") != std::string::npos) {
        range.parity = Parity::e_even;
    } else if (right.find_first_of("oO") != std::string::npos) {
        range.parity = Parity::e_odd;
    }
    return range;
}

// The numbers the range counts that lie between 1 and `limit`, ascending.
std::vector<std::int32_t> CountedNumbers(const Range& range, std::int64_t limit) {
    std::int64_t first = range.lower;
    std::int64_t step = 1;
    if (range.parity != Parity::e_all) {
        const bool want_even = range.parity == Parity::e_even;
        if ((first % 2 == 0) != want_even) {
            ++first;
        }
        step = 2;
    }
    std::vector<std::int32_t> numbers;
    const std::int64_t last = std::min(range.upper, limit);
    for (std::int64_t n = first; n <= last; n += step) {
        if (n >= 1) {
            numbers.push_back(static_cast<std::int32_t>(n));
        }
    }
    return numbers;
}

// 2, 4, 6 ... or 1, 3, 5 ... up to the page count.
std::vector<std::int32_t> EveryOther(std::int32_t first, std::int32_t page_count) {
    std::vector<std::int32_t> numbers;
    for (std::int64_t n = first; n <= page_count; n += 2) {
        numbers.push_back(static_cast<std::int32_t>(n));
    }
    return numbers;
}

// 1 to the page count; the 64-bit step cannot overflow at the largest count.
std::vector<std::int32_t> AllNumbers(std::int32_t page_count) {
    std::vector<std::int32_t> numbers;
    for (std::int64_t n = 1; n <= page_count; ++n) {
        numbers.push_back(static_cast<std::int32_t>(n));
    }
    return numbers;
}

// The numbers one token of the merge or remove grammar names, in the merge order: a descending
// range counts down. A single number beyond the page count is kept only where the grammar says
// so; a range ends at the last page, so that a written bound of two billion cannot fill memory.
std::vector<std::int32_t> TokenNumbers(const std::string& token, std::int32_t page_count,
                                       const NumberGrammar& grammar) {
    std::vector<std::int32_t> numbers;
    switch (Classify(token)) {
        case TokenKind::e_even:
            numbers = EveryOther(2, page_count);
            break;
        case TokenKind::e_odd:
            numbers = EveryOther(1, page_count);
            break;
        case TokenKind::e_number: {
            const std::int32_t n = ReadNumber(token);
            if (n < 1) {
                ThrowPageError(grammar.lines, token);
            }
            if (n <= page_count || grammar.keeps_numbers_beyond_count) {
                numbers.push_back(n);
            }
            break;
        }
        case TokenKind::e_all:
            numbers = AllNumbers(page_count);
            break;
        case TokenKind::e_range: {
            const Range range = ReadRange(token, page_count, grammar.lines);
            if (range.yields) {
                numbers = CountedNumbers(range, page_count);
                if (range.descending) {
                    std::reverse(numbers.begin(), numbers.end());
                }
            }
            break;
        }
    }
    return numbers;
}

}  // namespace

std::string FormatPageNumber(std::int32_t number, std::int32_t width) {
    std::int32_t digits = 0;
    for (std::int64_t rest = number; rest > 0; rest /= 10) {
        ++digits;
    }
    std::string text;
    if (width > digits) {
        text.assign(static_cast<std::size_t>(width - digits), '0');
    }
    return text + std::to_string(number);
}

void ParsePageNumbers(const std::string& page_list, std::vector<std::int32_t>& numbers,
                      std::int32_t page_count) {
    numbers.clear();
    for (const std::string& token : SplitTokens(page_list)) {
        const std::vector<std::int32_t> added = TokenNumbers(token, page_count, kMergeGrammar);
        numbers.insert(numbers.end(), added.begin(), added.end());
    }
}

void ParsePageSetNumbers(const std::string& page_list, std::vector<NumberedPageSet>& sets,
                         std::int32_t page_count, std::int32_t digits) {
    sets.clear();
    for (const std::string& token : SplitTokens(page_list)) {
        switch (Classify(token)) {
            case TokenKind::e_even:
                sets.push_back({EveryOther(2, page_count), "_e"});
                break;
            case TokenKind::e_odd:
                sets.push_back({EveryOther(1, page_count), "_o"});
                break;
            case TokenKind::e_number: {
                const std::int32_t n = ReadNumber(token);
                if (n < 1) {
                    ThrowPageError(kSplitLines, token);
                }
                if (token.find_first_of("xX") == std::string::npos) {
                    if (n <= page_count) {
                        sets.push_back({{n}, "_" + FormatPageNumber(n, digits)});
                    }
                    break;
                }
                // Chunks of n pages; the last keeps its nominal end in its name.
                for (std::int64_t first = 1; first <= page_count; first += n) {
                    const std::int64_t nominal_end = first + n - 1;
                    NumberedPageSet chunk;
                    for (std::int64_t p = first;
                         p <= std::min<std::int64_t>(nominal_end, page_count); ++p) {
                        chunk.m_numbers.push_back(static_cast<std::int32_t>(p));
                    }
                    chunk.m_name = "_" + FormatPageNumber(static_cast<std::int32_t>(first), digits);
                    if (n != 1) {
                        chunk.m_name +=
                            "-" + FormatPageNumber(
                                      static_cast<std::int32_t>(std::min<std::int64_t>(
                                          nominal_end, std::numeric_limits<std::int32_t>::max())),
                                      digits);
                    }
                    sets.push_back(std::move(chunk));
                }
                break;
            }
            case TokenKind::e_all:
                sets.push_back(
                    {AllNumbers(page_count), "_" + FormatPageNumber(1, digits) + "-last"});
                break;
            case TokenKind::e_range: {
                const Range range = ReadRange(token, page_count, kSplitLines);
                if (!range.yields) {
                    break;
                }
                std::string name = "_" + FormatPageNumber(range.written_start, digits) + "-" +
                                   (range.open_end ? std::string("last")
                                                   : FormatPageNumber(range.written_end, digits));
                if (range.parity == Parity::e_even) {
                    name += "e";
                } else if (range.parity == Parity::e_odd) {
                    name += "o";
                }
                sets.push_back({CountedNumbers(range, page_count), name});
                break;
            }
        }
    }
}

void ParsePages(const std::string& page_list, std::set<std::int32_t>& page_numbers,
                std::int32_t page_count) {
    page_numbers.clear();
    for (const std::string& token : SplitTokens(page_list)) {
        const std::vector<std::int32_t> added = TokenNumbers(token, page_count, kRemoveGrammar);
        page_numbers.insert(added.begin(), added.end());
    }
}

}  // namespace qel
