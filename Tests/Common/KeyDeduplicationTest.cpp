/*
 * Runs MakeUniqueKey on byte-vector keys, with a generator and an existence test passed in as
 * callables. The fixture holds the taken keys as text and counts the calls of the generator, so
 * the tests can check both the key returned and the number of candidates asked for. The count is
 * not reset between calls of MakeUnique, so a test makes one call on its fresh fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Common/FlexVector.h"
#include "Common/KeyDeduplication.h"
#include "Common/StringRef.h"

namespace qel {
namespace {

using Key = FlexVector<std::uint8_t>;

std::string Text(const Key& key) {
    return std::string(key.begin(), key.end());
}

// Taken keys, and a generator that appends "_1", "_2", ... up to a limit of candidates.
class MakeUniqueKeyTest : public ::testing::Test {
protected:
    Key MakeUnique(const char* key, int limit) {
        const std::string base = key;
        auto next = [this, base, limit](Key& candidate) {
            ++m_asked;
            // The call is counted before the limit is checked, so a refusal counts too: with limit
            // 2 the third call returns false and m_asked ends at 3.
            if (m_asked > limit) {
                return false;
            }
            candidate = Key(StringRef(base + "_" + std::to_string(m_asked)));
            return true;
        };
        const std::function<bool(const Key&)> exists = [this](const Key& candidate) {
            return m_taken.count(Text(candidate)) != 0;
        };
        return MakeUniqueKey(Key(StringRef(key)), next, exists);
    }

    std::set<std::string> m_taken{"Page", "Page_1", "Page_2"};
    int m_asked = 0;
};

TEST_F(MakeUniqueKeyTest, AFreeKeyIsCopiedWithoutAskingTheGenerator) {
    EXPECT_EQ("Form", Text(MakeUnique("Form", 10)));
    EXPECT_EQ(0, m_asked);
}

TEST_F(MakeUniqueKeyTest, TakenKeysGiveTheFirstFreeCandidate) {
    EXPECT_EQ("Page_3", Text(MakeUnique("Page", 10)));
    EXPECT_EQ(3, m_asked);
}

TEST_F(MakeUniqueKeyTest, AGeneratorThatGivesUpGivesAnEmptyKey) {
    EXPECT_TRUE(MakeUnique("Page", 2).IsEmpty());
    EXPECT_EQ(3, m_asked);
}

TEST(MakeUniqueKey, AMissingExistsTestRaisesBadFunctionCall) {
    // Calling an empty std::function throws std::bad_function_call.
    const std::function<bool(const Key&)> none;
    EXPECT_THROW(MakeUniqueKey(
                     Key(StringRef("A")), [](Key&) { return false; }, none),
                 std::bad_function_call);
}

}  // namespace
}  // namespace qel
