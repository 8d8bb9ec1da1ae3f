// The console message callback: what each kind writes to standard output and reads from
// standard input.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "Apps/Quillkit/ConsoleMessages.h"

namespace qel {
namespace {

// Standard output and input replaced by string streams while the fixture lives.
class ConsoleMessagesTest : public ::testing::Test {
protected:
    // Swapping in the new buffer returns the old one, which is kept for the destructor; input is
    // only recorded here and stays real until SetInput.
    ConsoleMessagesTest()
        : m_old_output(std::cout.rdbuf(m_output.rdbuf())), m_old_input(std::cin.rdbuf()) {}
    // Runs before the members are destroyed, so the global streams never point at a dead string
    // buffer.
    ~ConsoleMessagesTest() override {
        std::cout.rdbuf(m_old_output);
        std::cin.rdbuf(m_old_input);
        std::cin.clear();
    }
    void SetInput(const std::string& text) {
        m_input.str(text);
        std::cin.rdbuf(m_input.rdbuf());
        std::cin.clear();
    }

    // Must stay declared before m_old_output, whose initializer already uses this stream's buffer.
    std::ostringstream m_output;
    std::istringstream m_input;
    std::streambuf* m_old_output;
    std::streambuf* m_old_input;
};

TEST_F(ConsoleMessagesTest, WritesByKind) {
    EXPECT_EQ(nullptr, MessageCallback(1, "No input files specified.", nullptr));
    EXPECT_EQ(nullptr, MessageCallback(2, "Please enter the password: ", nullptr));
    EXPECT_EQ(nullptr, MessageCallback(2, "more", nullptr));
    EXPECT_EQ(nullptr, MessageCallback(4, "/out/written.pdf", nullptr));
    EXPECT_EQ(nullptr, MessageCallback(7, "unknown", nullptr));
    // Kind 1 gains the "Error: " prefix and a newline, kind 2 is written unchanged, and kinds 4
    // and 7 add nothing.
    EXPECT_EQ("Error: No input files specified.\nPlease enter the password: more", m_output.str());
}

TEST_F(ConsoleMessagesTest, InputRequestReadsOneLine) {
    SetInput("first line\nsecond");
    EXPECT_STREQ("first line", MessageCallback(3, "", nullptr));
    EXPECT_STREQ("second", MessageCallback(3, "", nullptr));
    // With the input used up, the result is an empty string, not null, which EXPECT_STREQ tells
    // apart.
    EXPECT_STREQ("", MessageCallback(3, "", nullptr));
    EXPECT_EQ("", m_output.str());
}

}  // namespace
}  // namespace qel
