// The codes of a CMap text that lie in none of its codespace ranges, for the tests of the
// ToUnicode maps the library writes: a code lies in a range when it is as long as the range's ends
// and each of its bytes lies between theirs.
#pragma once

#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qel {
namespace TestSupport {

namespace CMapCodeRangesDetail {

// The hexadecimal strings of a line, without their brackets.
inline std::vector<std::string> HexStrings(const std::string& line) {
    const std::regex hex("<([0-9A-Fa-f]*)>");
    std::vector<std::string> strings;
    for (std::sregex_iterator it(line.begin(), line.end(), hex), end; it != end; ++it) {
        strings.push_back((*it)[1].str());
    }
    return strings;
}

// The lines of the sections of the text that begin with `begin` and end with `end`.
inline std::vector<std::string> SectionLines(const std::string& cmap, const std::string& begin,
                                             const std::string& end) {
    std::vector<std::string> lines;
    std::istringstream in(cmap);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find(end) != std::string::npos) {
            inside = false;
        } else if (inside) {
            lines.push_back(line);
        } else if (line.find(begin) != std::string::npos) {
            inside = true;
        }
    }
    return lines;
}

inline bool InRange(const std::string& code, const std::string& first, const std::string& last) {
    if (code.size() != first.size() || code.size() != last.size() || code.size() % 2 != 0) {
        return false;
    }
    for (std::size_t at = 0; at < code.size(); at += 2) {
        const unsigned long byte = std::stoul(code.substr(at, 2), nullptr, 16);
        if (byte < std::stoul(first.substr(at, 2), nullptr, 16) ||
            byte > std::stoul(last.substr(at, 2), nullptr, 16)) {
            return false;
        }
    }
    return true;
}

}  // namespace CMapCodeRangesDetail

// The codes of the bfchar and bfrange sections (a range by both its ends) that lie in no
// codespace range, and the lines that are no pair of ranges, each as its hexadecimal digits.
// Empty for a map whose codes all lie in its ranges.
inline std::vector<std::string> CodesOutsideTheRanges(const std::string& cmap) {
    using namespace CMapCodeRangesDetail;
    std::vector<std::pair<std::string, std::string>> ranges;
    std::vector<std::string> outside;
    for (const std::string& line : SectionLines(cmap, "begincodespacerange", "endcodespacerange")) {
        const std::vector<std::string> ends = HexStrings(line);
        if (ends.size() == 2) {
            ranges.emplace_back(ends[0], ends[1]);
        } else {
            outside.push_back(line);
        }
    }
    std::vector<std::string> codes;
    for (const std::string& line : SectionLines(cmap, "beginbfchar", "endbfchar")) {
        const std::vector<std::string> strings = HexStrings(line);
        codes.push_back(strings.empty() ? line : strings[0]);
    }
    for (const std::string& line : SectionLines(cmap, "beginbfrange", "endbfrange")) {
        const std::vector<std::string> strings = HexStrings(line);
        for (std::size_t i = 0; i < 2; ++i) {
            codes.push_back(i < strings.size() ? strings[i] : line);
        }
    }
    for (const std::string& code : codes) {
        bool found = false;
        for (const auto& range : ranges) {
            found = found || InRange(code, range.first, range.second);
        }
        if (!found) {
            outside.push_back(code);
        }
    }
    return outside;
}

}  // namespace TestSupport
}  // namespace qel
