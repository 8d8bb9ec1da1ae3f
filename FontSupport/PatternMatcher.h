// Name pattern matchers: whether a font family name (UTF-8 bytes) falls under a pattern of the
// font list (a wildcard, an exact text, every name or no name).
#pragma once

#include <string>

#include <boost/regex.hpp>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/WorkerVar.h"

namespace qel {
namespace FontSupport {

// One kind of pattern. Matchers are immutable after construction; matching may run on several
// threads at once.
class iPatternMatcher {
public:
    virtual ~iPatternMatcher() = default;
    // Whether the name falls under the pattern.
    virtual bool Matches(StringRef name) const = 0;
    // Whether the name matches the pattern strictly; false unless a kind says otherwise.
    virtual bool MatchesExactly(StringRef name) const;
    // The kind's name: "Wildcard", "String", "All" or "None".
    virtual StringRef GetTypeName() const = 0;
    // A three-way order against another matcher of the same kind.
    virtual int Compare(const iPatternMatcher& other) const = 0;
    // The pattern as a JSON value; empty unless a kind says otherwise.
    virtual WorkerVar GetMatchValue() const;
};

// The expression of a wildcard: "?" stands for one byte ("." ) and "*" for any run (".*"); in
// space mode they stand for one blank and a run of blanks. Every other character of
// "?*.$^{[(|)\+" is escaped, so any wildcard compiles. Case-insensitive when case_sensitive is
// false.
boost::regex CompileWildcard(StringRef wildcard, bool space_mode, bool case_sensitive);
// The wildcard text that a loose expression of CompileWildcard was made from.
std::string RegexToWildcard(const boost::regex& expression);

// A wildcard: Matches fully matches the loose expression, MatchesExactly the strict (space-mode)
// one. Case-sensitive.
class WildcardPatternMatcher : public iPatternMatcher {
public:
    explicit WildcardPatternMatcher(StringRef wildcard);
    bool Matches(StringRef name) const override;
    bool MatchesExactly(StringRef name) const override;
    StringRef GetTypeName() const override { return "Wildcard"; }
    int Compare(const iPatternMatcher& other) const override;
    WorkerVar GetMatchValue() const override;

private:
    boost::regex m_loose;
    boost::regex m_strict;
};

// An exact text, compared byte for byte.
class StringPatternMatcher : public iPatternMatcher {
public:
    explicit StringPatternMatcher(StringRef text) : m_text(text) {}
    bool Matches(StringRef name) const override;
    bool MatchesExactly(StringRef name) const override { return Matches(name); }
    StringRef GetTypeName() const override { return "String"; }
    // The shorter text first, texts of equal length by bytes.
    int Compare(const iPatternMatcher& other) const override;
    WorkerVar GetMatchValue() const override;

private:
    SmallString<16> m_text;
};

// Every name; never an exact match.
class AllPatternMatcher : public iPatternMatcher {
public:
    bool Matches(StringRef) const override { return true; }
    StringRef GetTypeName() const override { return "All"; }
    int Compare(const iPatternMatcher&) const override { return 0; }
};

// No name.
class NonePatternMatcher : public iPatternMatcher {
public:
    bool Matches(StringRef) const override { return false; }
    StringRef GetTypeName() const override { return "None"; }
    int Compare(const iPatternMatcher&) const override { return 0; }
};

}  // namespace FontSupport
}  // namespace qel
