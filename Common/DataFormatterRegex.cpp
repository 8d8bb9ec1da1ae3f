/*
 * Builds Boost expressions and applies them to strings, either to search a text or to rewrite each
 * match through a callback. The callback receives the whole match, so it can decide from the
 * captured groups what to insert.
 */
#include "Common/Private/DataFormatterRegex.h"

namespace qel {
namespace Common {

boost::regex MakeRegex(const std::string& pattern, bool ignore_case) {
    boost::regex::flag_type flags = boost::regex::perl;
    if (ignore_case) {
        flags |= boost::regex::icase;
    }
    return boost::regex(pattern, flags);
}

std::string ReplaceAll(const std::string& text, const boost::regex& expression,
                       const boost::function<std::string(const boost::smatch&)>& replace) {
    std::string result;
    std::string::const_iterator copied = text.begin();
    // A default-constructed iterator marks the end. With no match, the loop is skipped and the
    // text is returned unchanged.
    for (boost::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
        const boost::smatch& match = *it;
        // The stretch since the previous match is copied first. Replacement text goes straight to
        // the result and is not searched again.
        result.append(copied, match[0].first);
        result += replace(match);
        copied = match[0].second;
    }
    result.append(copied, text.end());
    return result;
}

// The match holds iterators into the text, so the text must outlive it and stay unmodified.
bool SearchText(const std::string& text, const boost::regex& expression, boost::smatch& match) {
    return boost::regex_search(text, match, expression);
}

bool SearchText(const std::string& text, const boost::regex& expression) {
    return boost::regex_search(text, expression);
}

}  // namespace Common
}  // namespace qel
