// The engine's colour records.
#include <gtest/gtest.h>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipcolor.h"

namespace qel {
namespace {

// ipColourReset runs first because it leaves the record gray with one component, so the family and
// count set after it are the ones that last. Components here run from 0 to 1.
IPColour Rgb(float r, float g, float b) {
    IPColour colour{};
    ipColourReset(&colour);
    colour.family = IP_COLOUR_RGB;
    colour.count = 3;
    colour.components[0] = r;
    colour.components[1] = g;
    colour.components[2] = b;
    return colour;
}

TEST(EngineColour, ResetGivesBlackInGray) {
    MvtChain* chain = mvtChainCreate(4096);
    IPColour* colour = ipColourMake(chain);
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(1, colour->family);
    EXPECT_EQ(1, colour->count);
    EXPECT_EQ(0.0f, colour->components[0]);
    // editWord separates the two resets: ipColourReset keeps its 5, while ipColourFullReset brings
    // it back to 0.
    colour->editWord = 5;
    ipColourReset(colour);
    EXPECT_EQ(5u, colour->editWord);
    ipColourFullReset(colour);
    EXPECT_EQ(0u, colour->editWord);
    mvtChainFree(chain);
}

TEST(EngineColour, DiffersBeyondHalfAThousandth) {
    const IPColour a = Rgb(0.2f, 0.5f, 0.7f);
    // The middle component is off by 0.0001, below the 0.0005 limit, so the colours count as
    // equal; the 0.001 of the next one is above it.
    const IPColour close = Rgb(0.2f, 0.5001f, 0.7f);
    const IPColour far = Rgb(0.2f, 0.501f, 0.7f);
    EXPECT_EQ(0, ipColourDiffer(&a, &close));
    EXPECT_EQ(1, ipColourDiffer(&a, &far));
    EXPECT_EQ(0, ipColourDiffer(&a, &a));
    EXPECT_EQ(0, ipColourDiffer(nullptr, nullptr));
    EXPECT_EQ(1, ipColourDiffer(&a, nullptr));

    IPColour gray{};
    ipColourReset(&gray);
    // The first component equals that of the RGB colour, so the difference found must come from
    // the family or the count.
    gray.components[0] = 0.2f;
    EXPECT_EQ(1, ipColourDiffer(&gray, &a));

    IPColour pattern = Rgb(0.1f, 0.2f, 0.3f);
    pattern.family = IP_COLOUR_PATTERN;
    IPColour other_pattern = Rgb(0.9f, 0.8f, 0.7f);
    other_pattern.family = IP_COLOUR_PATTERN;
    // All three components are far apart, yet two patterns compare equal: components play no part
    // for this family.
    EXPECT_EQ(0, ipColourDiffer(&pattern, &other_pattern));

    IPColour named = Rgb(0.1f, 0.2f, 0.3f);
    named.family = IP_COLOUR_NAMED;
    named.name = "Gold";
    IPColour same_name = named;
    same_name.name = "Gold";
    EXPECT_EQ(0, ipColourDiffer(&named, &same_name));
    same_name.name = "Silver";
    EXPECT_EQ(1, ipColourDiffer(&named, &same_name));
    same_name.name = "Gold";
    // With the names equal again, a single changed entry of namedIds is enough to make named
    // colours differ.
    same_name.namedIds[1] = 3;
    EXPECT_EQ(1, ipColourDiffer(&named, &same_name));
}

// Six hues come at three strengths, full, 5/6 and 2/3: for n = 0, 6 and 12 red goes 255, 212.5,
// 170. At 18 the cycle starts over. These components run to 255, unlike those of Rgb.
TEST(EngineColour, HighlightColoursRepeatAfter18) {
    struct Case {
        std::int32_t n;
        float r, g, b;
    };
    for (const Case& c :
         {Case{0, 255, 204, 204}, Case{1, 204, 255, 255}, Case{6, 212.5f, 170, 170},
          Case{12, 170, 136, 136}, Case{18, 255, 204, 204}, Case{2, 204, 255, 204}}) {
        IPColour colour{};
        ipColourHighlight(&colour, c.n);
        EXPECT_EQ(2, colour.family);
        EXPECT_EQ(3, colour.count);
        EXPECT_NEAR(c.r, colour.components[0], 1e-3) << c.n;
        EXPECT_NEAR(c.g, colour.components[1], 1e-3) << c.n;
        EXPECT_NEAR(c.b, colour.components[2], 1e-3) << c.n;
    }
}

TEST(EngineColour, FreesADocumentsColourList) {
    auto* entries = static_cast<IPColourListEntry*>(std::calloc(2, sizeof(IPColourListEntry)));
    for (int i = 0; i < 3; ++i) {
        auto* node = static_cast<IPColourNode*>(std::calloc(1, sizeof(IPColourNode)));
        // Each node is pushed at the front, giving entry 1 a chain of three while entry 0 keeps an
        // empty one, so both shapes are released.
        node->next = entries[1].nodes;
        entries[1].nodes = node;
    }
    ipColourListFree(entries, 2);  // the sanitizers check that every node went
    ipColourListFree(nullptr, 1);
}

}  // namespace
}  // namespace qel
