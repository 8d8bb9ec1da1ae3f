/*
 * Compares Base64 encoding and decoding with fixed texts, then runs both against each other on
 * binary data.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/Base64.h"

namespace qel {
namespace {

// Both sides are std::string, so zero bytes can be part of a case.
struct TextCase {
    std::string input;
    std::string output;
};

TEST(Base64, EncodePadsTheLastGroup) {
    const TextCase cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"Man is", "TWFuIGlz"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.output, Base64Encode(c.input.data(), c.input.size())) << c.input;
    }
}

TEST(Base64, DecodeStopsAtTheFirstCharacterOutsideTheAlphabet) {
    // Each character carries 6 bits and only whole bytes are kept: "YW" has 12 bits and gives one
    // byte, while "Y" gives none. Nothing after the first foreign character counts, not even a
    // valid group.
    const TextCase cases[] = {
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YWI", "ab"},
        {"YQ", "a"},
        {"YQ==", "a"},
        {"Y", ""},
        {"", ""},
        {"YW Jj", "a"},
        {"YWJj\nYWJj", "abc"},
        {"=YWJj", ""},
        {"YQ==YWJj", "a"},
        {"AP/+", std::string("\0\xff\xfe", 3)},
        {"YW\xc3\xa9Jj", "a"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.output, Base64Decode(c.input)) << c.input;
    }
}

TEST(Base64, RoundTripOfEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    // Lengths 0, 37, 74 and so on up to 222 leave remainders 0, 1 and 2 in turn when divided by 3,
    // which covers each padding case.
    for (std::size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string part = bytes.substr(0, length);
        const std::string encoded = Base64Encode(part.data(), part.size());
        EXPECT_EQ(0u, encoded.size() % 4);
        EXPECT_EQ(part, Base64Decode(encoded));
    }
}

}  // namespace
}  // namespace qel
