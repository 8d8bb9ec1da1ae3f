#include <gtest/gtest.h>

#include <string>

#include "Common/StringPrintf.h"

namespace qel {
namespace {

TEST(StringPrintf, FormatsLikePrintf) {
    EXPECT_EQ("", StringPrintf("%s", ""));
    EXPECT_EQ("12 0x1f -3 abc 2.5", StringPrintf("%d 0x%x %i %s %.1f", 12, 31u, -3, "abc", 2.5));
    EXPECT_EQ("100%", StringPrintf("%d%%", 100));
}

TEST(StringPrintf, KeepsEveryByteOfLongOutput) {
    // Longer than many 512-byte chunks, with chunk borders inside an argument and between
    // arguments.
    std::string long_text;
    for (int i = 0; i < 7000; ++i) {
        long_text += static_cast<char>('a' + i % 26);
    }
    const std::string result = StringPrintf("<%s|%05d|%s>", long_text.c_str(), 42, "end");
    EXPECT_EQ("<" + long_text + "|00042|end>", result);

    // Padding that spans chunk borders.
    EXPECT_EQ(std::string(699, '0') + "7|x" + std::string(599, ' ') + "|",
              StringPrintf("%0700d|%-600s|", 7, "x"));
}

TEST(StringPrintf, OutsideTextIsAnArgumentNotAFormat) {
    const std::string outside = "%s%n%d%%";
    EXPECT_EQ(outside, StringPrintf("%s", outside.c_str()));
}

}  // namespace
}  // namespace qel
