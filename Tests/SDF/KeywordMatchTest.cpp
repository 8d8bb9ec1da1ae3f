// The end-keyword scan of streams and objects: a keyword is found wherever it ends, also when a
// false start of it runs into the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDF/Private/KeywordMatch.h"

namespace qel {
namespace SDF {
namespace {

TEST(KeywordMatch, FindsEachEndOfTheKeyword) {
    struct Case {
        const char* m_keyword;
        std::string m_bytes;
        // Where the keyword ends (the index of its last byte), in order.
        std::vector<std::size_t> m_ends;
    };
    const Case cases[] = {
        {"endstream", "abc\nendstream\nendobj", {12}},
        {"endstream", "endstrendstream", {14}},
        {"endstream", "endstreendstream", {15}},
        {"endstream", "eendstream endstream", {9, 19}},
        {"endstream", "endstrea", {}},
        {"endobj", "endendobj", {8}},
        {"endobj", "xendobjendobj", {6, 12}},
    };
    for (const Case& c : cases) {
        KeywordMatch match(c.m_keyword);
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < c.m_bytes.size(); ++i) {
            if (match.Take(static_cast<unsigned char>(c.m_bytes[i]))) {
                ends.push_back(i);
            }
        }
        EXPECT_EQ(c.m_ends, ends) << c.m_keyword << " in " << c.m_bytes;
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
