// The choice of an output character map by font name.
#include <gtest/gtest.h>

#include "Morvat/global/mvtOutputMap.h"

namespace qel {
namespace {

TEST(OutputMap, TheLongestMatchingPatternWins) {
    auto* times = reinterpret_cast<OutputCharMap*>(1);
    auto* bold = reinterpret_cast<OutputCharMap*>(2);
    auto* again = reinterpret_cast<OutputCharMap*>(3);
    char times_pattern[] = "Times*";
    char bold_pattern[] = "Times-Bold*";
    char again_pattern[] = "times-bold*";
    MvtFontMap third{nullptr, again_pattern, again};
    MvtFontMap second{&third, bold_pattern, bold};
    MvtFontMap first{&second, times_pattern, times};
    EXPECT_EQ(bold, outputMapForFont(&first, "times-bolditalic"));
    EXPECT_EQ(times, outputMapForFont(&first, "Times-Roman"));
    EXPECT_EQ(nullptr, outputMapForFont(&first, "Helvetica"));
    EXPECT_EQ(nullptr, outputMapForFont(nullptr, "Times-Roman"));
    EXPECT_EQ(nullptr, outputMapForFont(&first, nullptr));
}

}  // namespace
}  // namespace qel
