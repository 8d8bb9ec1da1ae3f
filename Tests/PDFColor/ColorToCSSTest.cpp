// Colours as CSS text: truncated channels, the colour names, and the device space by count.
#include "PDF/Color/ColorToCSS.h"

#include <gtest/gtest.h>

namespace qel {
namespace PDF {
namespace {

TEST(ColorToCSSTest, ChannelsAndNames) {
    struct Case {
        ColorComponents colour;
        std::int32_t components;
        bool names;
        const char* css;
    };
    const Case cases[] = {
        {{1, 0.5, 0, 0}, 3, false, "rgb(255,127,0)"},
        {{1, 1, 1, 0}, 3, true, "white"},
        {{1, 1, 1, 0}, 3, false, "rgb(255,255,255)"},
        {{1, 1, 0.999, 0}, 3, true, "rgb(255,255,254)"},
        {{0, 0, 1, 0}, 3, true, "blue"},
        {{0, 0, 0, 0}, 1, true, "black"},
        {{0, 0, 0, 0}, 4, true, "white"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.css, ColorToCSS(c.colour, c.components, c.names)) << c.css;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
