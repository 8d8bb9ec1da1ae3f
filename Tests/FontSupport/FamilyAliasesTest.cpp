// The family-name aliases of the system font lookup.
#include "FontSupport/FamilyAliases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace FontSupport {
namespace {

// Runs ScoreFamilyWithAliases with a callback that records its arguments and compares the recorded
// names with the expected ones: the requested name comes first, spelled as given, and in some rows
// one alias follows.
TEST(ScoreFamilyWithAliases, AliasesByRequestedName) {
    const struct {
        const char* requested;
        std::vector<std::string> scored;
    } kCases[] = {
        {"Helvetica", {"Helvetica", "Arial He"}},
        {"HELVETICA", {"HELVETICA", "Arial He"}},
        {"Helvetica-Bold", {"Helvetica-Bold"}},
        {"Arial", {"Arial", "Arimo a"}},
        {"arial black", {"arial black", "Arimo a"}},
        {"Arial Unicode MS", {"Arial Unicode MS"}},
        {"Aria", {"Aria"}},
        {"Times", {"Times"}},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> scored;
        ScoreFamilyWithAliases(
            [&](StringRef requested, StringRef candidate) {
                EXPECT_EQ("Liberation Sans", candidate.ToString());
                scored.push_back(requested.ToString());
            },
            c.requested, "Liberation Sans");
        // Whole vectors are compared, so order and number of calls count: "arial black" must give
        // itself and then "Arimo a", while "Aria" must give a single call.
        EXPECT_EQ(c.scored, scored) << c.requested;
    }
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
