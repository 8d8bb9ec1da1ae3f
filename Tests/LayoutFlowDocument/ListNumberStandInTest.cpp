// The stand-in for the number labels of list items: the forms list numbering asks for, and
// the bounds that keep number texts short.
#include <gtest/gtest.h>

#include <cstdint>

#include "Layout/FlowDocument/impl/ListNumberStandIn.h"

namespace qel {
namespace Layout {
namespace {

TEST(ListNumberStandIn, GivesTheFormsListNumberingAsksForAndStaysShort) {
    const struct {
        std::int32_t m_value;
        std::uint8_t m_format;
        const char* m_text;
    } cases[] = {
        {7, 1, "7"},
        {-7, 1, "-7"},
        {14, 2, "xiv"},
        {0, 2, "0"},
        {4000, 2, "4000"},
        {28, 4, "bb"},
        {3, 5, "C"},
        {781, 4, "781"},
        {5, 11, "05"},
        {123, 11, "123"},
        {INT32_MIN, 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatListNumber(c.m_value, c.m_format, ""), c.m_text) << c.m_value;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
