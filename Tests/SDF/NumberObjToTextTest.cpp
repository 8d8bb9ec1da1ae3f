/*
 * Checks the text made from number objects, direct or behind an indirect entry, and the "0" given
 * for a null pointer or a name.
 */
#include "SDF/NumberObjToText.h"

#include <gtest/gtest.h>

#include "ObjTestSupport.h"
#include "SDF/Name.h"
#include "SDF/Number.h"

namespace qel {
namespace SDF {
namespace {

TEST(NumberObjToTextTest, WritesNumbersInGeneralNotation) {
    EXPECT_EQ("612", NumberObjToText(Number(612).GetDirectObj(true)));
    const Number quarter(0.25);
    EXPECT_EQ("0.25", NumberObjToText(&quarter));
    // General notation keeps six significant digits, so 1234567 is rounded to 1.23457 and takes an
    // exponent.
    const Number large(1234567);
    EXPECT_EQ("1.23457e+06", NumberObjToText(&large));
    const Number negative(-1.5);
    EXPECT_EQ("-1.5", NumberObjToText(&negative));
    testing::RecordingEntry reference(3, new Number(7));
    EXPECT_EQ("7", NumberObjToText(&reference));
}

TEST(NumberObjToTextTest, AnythingElseIsZero) {
    EXPECT_EQ("0", NumberObjToText(nullptr));
    const Name name("N");
    EXPECT_EQ("0", NumberObjToText(&name));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
