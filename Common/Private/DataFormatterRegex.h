// The regular-expression helpers of the formatter (Boost.Regex, Perl syntax).
#pragma once

#include <boost/function.hpp>
#include <boost/regex.hpp>
#include <string>

namespace qel {
namespace Common {

// A Perl-syntax expression, case-insensitive when asked.
boost::regex MakeRegex(const std::string& pattern, bool ignore_case);

// The text with every non-overlapping match, from left to right, replaced by what `replace`
// gives for it; the text between matches is copied unchanged.
std::string ReplaceAll(const std::string& text, const boost::regex& expression,
                       const boost::function<std::string(const boost::smatch&)>& replace);

// Whether the expression matches anywhere in the text (the leftmost match into `match`).
bool SearchText(const std::string& text, const boost::regex& expression, boost::smatch& match);
bool SearchText(const std::string& text, const boost::regex& expression);

}  // namespace Common
}  // namespace qel
