/*
 * Checks how MakeAttributeList turns a null-terminated array of alternating names and values into
 * pairs of views.
 */
#include "Common/AttributeList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

TEST(AttributeList, ViewsIntoTheCallersStrings) {
    const char* attributes[] = {"name", "value", "empty", nullptr, nullptr, nullptr};
    const AttributeList list = MakeAttributeList(attributes);
    ASSERT_EQ(2u, list.GetCount());
    // Comparing pointers proves that no text is copied, so the caller's strings must outlive the
    // list.
    EXPECT_EQ(attributes[0], list[0].name.Data());
    EXPECT_EQ(attributes[1], list[0].value.Data());
    EXPECT_EQ(StringRef("value"), list[0].value);
    EXPECT_EQ(StringRef("empty"), list[1].name);
    // A null value gives an empty view and does not end the list; the null name after it does.
    EXPECT_TRUE(list[1].value.IsEmpty());
}

TEST(AttributeList, EmptyInputsGiveEmptyLists) {
    EXPECT_EQ(0u, MakeAttributeList(nullptr).GetCount());
    // The first name is null, so the text behind it is never used.
    const char* none[] = {nullptr, "ignored"};
    EXPECT_EQ(0u, MakeAttributeList(none).GetCount());
}

TEST(AttributeList, TwentyPairsMoveToAHeapBlockOf32) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back("t" + std::to_string(i));
    }
    std::vector<const char*> attributes;
    // Pointers are taken only once texts is complete, because its growth can move short strings
    // and invalidate them.
    for (const std::string& text : texts) {
        attributes.push_back(text.c_str());
    }
    attributes.push_back(nullptr);
    const AttributeList list = MakeAttributeList(attributes.data());
    ASSERT_EQ(20u, list.GetCount());
    EXPECT_EQ(32u, list.GetCapacity());
    EXPECT_EQ(StringRef("t38"), list[19].name);
    EXPECT_EQ(StringRef("t39"), list[19].value);
}

}  // namespace
}  // namespace qel
