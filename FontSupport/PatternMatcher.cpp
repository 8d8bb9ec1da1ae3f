// The four kinds of name pattern matcher and the translation between wildcards and expressions.
#include "FontSupport/PatternMatcher.h"

#include <cstring>
#include <stdexcept>

namespace qel {
namespace FontSupport {

namespace {
// A match that runs past the regular-expression library's complexity bound (runs of "*" against
// a long name) counts as no match rather than an error of the lookup.
bool FullMatch(const boost::regex& expression, StringRef name) {
    try {
        // The match must consume the whole byte range, so the expressions need no anchors. The end
        // comes from the length, and a zero byte does not end the name.
        return boost::regex_match(name.Data(), name.Data() + name.Length(), expression);
    } catch (const std::runtime_error&) {
        return false;
    }
}
}  // namespace

// The kinds without a strict form, All and None, inherit this answer.
bool iPatternMatcher::MatchesExactly(StringRef) const {
    return false;
}

WorkerVar iPatternMatcher::GetMatchValue() const {
    return WorkerVar();
}

boost::regex CompileWildcard(StringRef wildcard, bool space_mode, bool case_sensitive) {
    static const char kSpecial[] = "?*.$^{[(|)\\+";
    std::string expression;
    for (std::uint32_t i = 0; i < wildcard.Length(); ++i) {
        const char c = wildcard.Data()[i];
        // The zero byte is tested first because strchr also finds the terminator of kSpecial and
        // would send it to the escaping branch.
        if (c == '\0' || std::strchr(kSpecial, c) == nullptr) {
            expression += c;
        } else if (c == '?') {
            expression += space_mode ? " " : ".";
        } else if (c == '*') {
            // "Noto*" becomes "Noto.*" in loose mode and "Noto *" in space mode; the second
            // accepts "Noto" with or without trailing blanks, but not "Noto Sans".
            expression += space_mode ? " *" : ".*";
        } else {
            // A literal such as the dot of "a.b" becomes "\.", so it matches only itself.
            expression += '\\';
            expression += c;
        }
    }
    boost::regex::flag_type flags = boost::regex::perl;
    if (!case_sensitive) {
        flags |= boost::regex::icase;
    }
    return boost::regex(expression, flags);
}

std::string RegexToWildcard(const boost::regex& expression) {
    static const boost::regex any_run("\\.\\*");
    static const boost::regex any_byte("(?<!\\\\)\\.");
    static const boost::regex escaped("\\\\([.$^{\\[(|)+\\\\])");
    // An expression that failed to compile, or was never given a text, yields an empty wildcard.
    if (expression.status() != 0 || expression.empty()) {
        return std::string();
    }
    std::string text = expression.str();
    // The order matters: runs go first, or the dot of ".*" would turn into "?", and the
    // backslashes go last, because any_byte needs them to tell a literal dot. "a\.b..*" becomes
    // "a\.b.*", then "a\.b?*", then "a.b?*".
    text = boost::regex_replace(text, any_run, "*");
    text = boost::regex_replace(text, any_byte, "?");
    return boost::regex_replace(text, escaped, "$1");
}

WildcardPatternMatcher::WildcardPatternMatcher(StringRef wildcard)
    : m_loose(CompileWildcard(wildcard, false, true)),
      m_strict(CompileWildcard(wildcard, true, true)) {}

bool WildcardPatternMatcher::Matches(StringRef name) const {
    return FullMatch(m_loose, name);
}

bool WildcardPatternMatcher::MatchesExactly(StringRef name) const {
    return FullMatch(m_strict, name);
}

int WildcardPatternMatcher::Compare(const iPatternMatcher& other) const {
    // The cast is unchecked, so callers must make sure that both matchers are of this kind. The
    // loose expressions suffice for the order, as the strict one comes from the same wildcard.
    return m_loose.compare(static_cast<const WildcardPatternMatcher&>(other).m_loose);
}

WorkerVar WildcardPatternMatcher::GetMatchValue() const {
    // The wildcard itself is not stored, so its text is recovered from the loose expression.
    return WorkerVar::FromStdString(RegexToWildcard(m_loose));
}

bool StringPatternMatcher::Matches(StringRef name) const {
    return name == m_text.AsStringRef();
}

int StringPatternMatcher::Compare(const iPatternMatcher& other) const {
    // As with wildcards, the other matcher must be of the same kind; nothing here checks it.
    return m_text.AsStringRef().Compare(
        static_cast<const StringPatternMatcher&>(other).m_text.AsStringRef());
}

WorkerVar StringPatternMatcher::GetMatchValue() const {
    return WorkerVar::FromStringRef(m_text.AsStringRef());
}

}  // namespace FontSupport
}  // namespace qel
