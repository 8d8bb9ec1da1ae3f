// The value comparisons of the XFDF annotation and widget matching.
#include "FDF/XfdfValueCompare.h"

#include <gtest/gtest.h>

#include <memory>

#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace FDF {
namespace {

using ObjPtr = std::unique_ptr<SDF::Obj>;

// The caller owns the number. Used inline, the temporary lives until the end of the full
// expression, so the raw pointer from get() stays valid during the comparison.
ObjPtr Num(double value) {
    return std::make_unique<SDF::Number>(value);
}

TEST(XfdfValueCompare, Numbers) {
    const SDF::Str zero_text(StringRef("0"));
    EXPECT_TRUE(XfdfNumbersEqual(nullptr, Num(0.4).get()));  // 0.4 rounds to 0, as missing does
    // Both sides round to 1 before they are compared.
    EXPECT_TRUE(XfdfNumbersEqual(Num(0.6).get(), Num(1.2).get()));
    EXPECT_FALSE(XfdfNumbersEqual(Num(2).get(), Num(3).get()));
    EXPECT_TRUE(XfdfNumbersEqual(Num(0.2).get(), nullptr));
    EXPECT_FALSE(XfdfNumbersEqual(Num(1).get(), nullptr));
    EXPECT_FALSE(XfdfNumbersEqual(Num(1).get(), &zero_text));  // a string is no number
    // A string counts as 0 whatever its text, so it equals a missing value but not the 1 above.
    EXPECT_TRUE(XfdfNumbersEqual(&zero_text, nullptr));
}

// The three low bits are dropped on both sides: 8 and 15 both become 8, while 16 stays apart. A
// missing value counts as 0, so it equals 5 and 6 but not 8.
TEST(XfdfValueCompare, NumbersIgnoringTheThreeLowBits) {
    EXPECT_TRUE(XfdfNumbersEqualIgnoringLowBits(Num(8).get(), Num(15).get()));
    EXPECT_FALSE(XfdfNumbersEqualIgnoringLowBits(Num(8).get(), Num(16).get()));
    EXPECT_TRUE(XfdfNumbersEqualIgnoringLowBits(nullptr, Num(5).get()));
    EXPECT_TRUE(XfdfNumbersEqualIgnoringLowBits(Num(6).get(), nullptr));
    EXPECT_FALSE(XfdfNumbersEqualIgnoringLowBits(Num(8).get(), nullptr));
}

// Only some bits take part: 4 and 68 differ by 64, which is ignored, while a difference of 2
// counts.
TEST(XfdfValueCompare, AnnotationFlags) {
    EXPECT_TRUE(XfdfAnnotFlagsEqual(Num(4).get(), Num(68).get()));  // only NoView differs
    EXPECT_FALSE(XfdfAnnotFlagsEqual(Num(4).get(), Num(6).get()));
    EXPECT_TRUE(XfdfAnnotFlagsEqual(nullptr, Num(1024).get()));  // beyond the matched bits
    EXPECT_FALSE(XfdfAnnotFlagsEqual(nullptr, Num(2).get()));
    // Far beyond the range of any integer type, yet the same value on both sides must still
    // compare equal.
    EXPECT_TRUE(XfdfAnnotFlagsEqual(Num(1e300).get(), Num(1e300).get()));
}

// A name and a string with the same characters are equal in either order, and a shared prefix is
// not enough. Null equals only null.
TEST(XfdfValueCompare, Texts) {
    const SDF::Name off_name("Off");
    const SDF::Str off_string(StringRef("Off"));
    const SDF::Str on_string(StringRef("On"));
    const SDF::Str offs_string(StringRef("Offs"));
    const ObjPtr number = Num(1);
    EXPECT_TRUE(XfdfTextsEqual(&off_name, &off_string));
    EXPECT_TRUE(XfdfTextsEqual(&off_string, &off_name));
    EXPECT_FALSE(XfdfTextsEqual(&off_name, &on_string));
    EXPECT_FALSE(XfdfTextsEqual(&off_string, &offs_string));
    // Even the same object on both sides is unequal, so the type is decisive and not the pointer.
    EXPECT_FALSE(XfdfTextsEqual(number.get(), number.get()));  // a number is no text
    EXPECT_FALSE(XfdfTextsEqual(&off_name, number.get()));
    EXPECT_FALSE(XfdfTextsEqual(&off_name, nullptr));
    EXPECT_TRUE(XfdfTextsEqual(nullptr, nullptr));
}

}  // namespace
}  // namespace FDF
}  // namespace qel
