// The two-colour exponential function dictionary.
#include "PDF/Function/TwoColourFunction.h"

#include <gtest/gtest.h>

#include <vector>

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// Keeps the array's order and expects numbers throughout.
std::vector<double> Numbers(const SDF::Obj* array) {
    std::vector<double> numbers;
    for (std::uint32_t i = 0; i < array->Size(); ++i) {
        numbers.push_back(array->GetAt(i)->GetNumber());
    }
    return numbers;
}

// The colour bytes come as blue, green, red, while C0 and C1 are written as red, green, blue, each
// divided by 255: {51, 102, 255} becomes 1, 0.4, 0.2.
TEST(TwoColourFunction, ColoursAndGrayLevels) {
    const ColourBytes c0 = {51, 102, 255, 0};  // blue, green, red, gray
    const ColourBytes c1 = {0, 0, 0, 255};
    SDF::Dict shading;
    SDF::Obj* function = PutTwoColourFunction(shading, "Function", c0, c1, false);
    // The returned object has to be the very one stored under the key, not a copy; the checks
    // below read through it.
    ASSERT_EQ(function, shading.FindObj(SDF::Name("Function")));
    EXPECT_EQ(2, function->FindObj(SDF::Name("FunctionType"))->GetNumber());
    EXPECT_EQ(1, function->FindObj(SDF::Name("N"))->GetNumber());
    EXPECT_EQ((std::vector<double>{0, 1}), Numbers(function->FindObj(SDF::Name("Domain"))));
    EXPECT_EQ((std::vector<double>{1, 0.4, 0.2}), Numbers(function->FindObj(SDF::Name("C0"))));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), Numbers(function->FindObj(SDF::Name("C1"))));

    // With the flag set, only the fourth byte counts and fills all three components: 0 gives 0 and
    // 255 gives 1, whatever the colour bytes say.
    function = PutTwoColourFunction(shading, "Function", c0, c1, true);
    EXPECT_EQ((std::vector<double>{0, 0, 0}), Numbers(function->FindObj(SDF::Name("C0"))));
    EXPECT_EQ((std::vector<double>{1, 1, 1}), Numbers(function->FindObj(SDF::Name("C1"))));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
