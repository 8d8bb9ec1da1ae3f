// Visual lines of logical texts: reordering by level, separators, mirroring, Arabic marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Exception.h"
#include "icu/LogicalToVisual.h"

namespace qel {
namespace BIDI {
namespace {

UString Units(const std::vector<Unicode>& units) {
    return UString(units.data(), static_cast<std::int32_t>(units.size()));
}

std::vector<Unicode> UnitsOf(const UString& text) {
    return std::vector<Unicode>(text.GetBuffer(), text.GetBuffer() + text.GetLength());
}

TEST(LogicalToVisual, ReordersEachPieceBetweenSeparators) {
    // Hebrew alef, bet, gimel.
    const std::vector<Unicode> hebrew = {0x05D0, 0x05D1, 0x05D2};
    const std::vector<Unicode> reversed = {0x05D2, 0x05D1, 0x05D0};
    struct Case {
        std::vector<Unicode> text;
        std::uint8_t level;
        bool reverse;
        std::vector<Unicode> expected;
    };
    const Case cases[] = {
        {{'a', 'b', 'c'}, 0, false, {'a', 'b', 'c'}},
        {hebrew, 1, false, reversed},
        {hebrew, 1, true, hebrew},
        {{'a', 'b', 'c'}, 0, true, {'c', 'b', 'a'}},
        {{'x', '\n', '\n', 'y'}, 0, false, {'x', '\n', '\n', 'y'}},
        {{'x', '\r', '\n'}, 0, false, {'x', '\r', '\n'}},
        // U+000B is no separator: the last piece reorders as a whole.
        {{'\f', 0x05D0, 0x05D1, '\r', 'a', 0x000B, 'b'},
         1,
         false,
         {'\f', 0x05D1, 0x05D0, '\r', 'b', 0x000B, 'a'}},
        // Mirrored in a right-to-left paragraph: "(" alef ")" reads ")" alef "(" left to right
        // with the brackets swapped back.
        {{'(', 0x05D0, ')'}, 1, false, {'(', 0x05D0, ')'}},
        // Controls go; a text of nothing but controls gives nothing.
        {{0x202B, 'a', 0x202C}, 0, false, {'a'}},
        {{0x202B, 0x202C}, 0, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitsOf(LogicalToVisual(Units(c.text), c.level, c.reverse)), c.expected)
            << "case " << (&c - cases);
    }
    EXPECT_TRUE(LogicalToVisual(UString(), 1, false).IsEmpty());
}

TEST(LogicalToVisual, TurnsIsolatedArabicMarksBackOrDropsThem) {
    // U+FE7C (shadda, isolated) before a letter is U+0651; as the last unit, or before U+FE76,
    // it goes. The forms are right-to-left characters: their visual order is reversed.
    EXPECT_EQ(UnitsOf(LogicalToVisual(Units({0xFE7C, 'a'}), 0, false)),
              (std::vector<Unicode>{0x0651, 'a'}));
    EXPECT_EQ(UnitsOf(LogicalToVisual(Units({'a', 0xFE7C}), 0, false)),
              (std::vector<Unicode>{'a'}));
    EXPECT_EQ(UnitsOf(LogicalToVisual(Units({'a', 0xFE76, 0xFE7C, 'b'}), 0, false)),
              (std::vector<Unicode>{'a', 0x064E, 'b'}));
    // Before the separator it is not the last unit.
    EXPECT_EQ(UnitsOf(LogicalToVisual(Units({'a', 0xFE7C, '\n'}), 0, false)),
              (std::vector<Unicode>{'a', 0x0651, '\n'}));
}

TEST(LogicalToVisual, ShapesArabicLetters) {
    // Beh, teh: shaped into their initial and final forms, visual order reversed.
    const UString visual = LogicalToVisual(Units({0x0628, 0x062A}), 1, false);
    EXPECT_EQ(UnitsOf(visual), (std::vector<Unicode>{0xFE96, 0xFE91}));
}

TEST(LogicalToVisual, AParagraphLevelIcuRefusesRaisesWithItsName) {
    try {
        LogicalToVisual(Units({'a'}), 200, false);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_EQ(e.GetCondition(), "U_FAILURE(error_code) == 0");
        EXPECT_EQ(e.GetLine(), 357);
        EXPECT_EQ(e.GetFunction(), "LogicalToVisual");
        EXPECT_STREQ(e.GetMessage(), "U_ILLEGAL_ARGUMENT_ERROR");
    }
}

}  // namespace
}  // namespace BIDI
}  // namespace qel
