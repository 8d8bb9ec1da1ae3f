// The readers' object factories: empty dictionaries, numbers from decimal text and integer
// attributes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "SDF/Obj.h"
#include "SDF/ParserObjectFactories.h"

namespace qel {
namespace SDF {
namespace {

TEST(ParserObjectFactories, NumbersFromDecimalText) {
    // Conversion follows std::stoi: leading spaces are skipped and text after the digits is
    // ignored.
    EXPECT_EQ(42, MakeNumberFromText(" 42x")->GetNumber());
    EXPECT_EQ(-7, MakeNumberFromText("-7")->GetNumber());
    for (const char* bad : {"abc", "", "99999999999"}) {
        try {
            MakeNumberFromText(bad);
            ADD_FAILURE() << bad;
        } catch (const std::logic_error& e) {
            // std::stoi throws invalid_argument without digits and out_of_range for 99999999999;
            // both derive from logic_error.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("stoi")) << bad;
        }
    }
    // Unlike MakeNumberFromText, bad text raises nothing here and the field keeps its earlier
    // value, 5.
    std::int32_t field = 5;
    SetIntAttribute("abc", field);
    EXPECT_EQ(5, field);
    SetIntAttribute("12", field);
    EXPECT_EQ(12, field);
}

TEST(ParserObjectFactories, EmptyDictionariesBelongToNoDocument) {
    std::unique_ptr<Obj> slot;
    MakeEmptyDict(slot);
    ASSERT_NE(nullptr, slot);
    EXPECT_TRUE(slot->IsDict());
    EXPECT_EQ(0u, slot->Size());
    EXPECT_EQ(nullptr, slot->GetDoc());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
