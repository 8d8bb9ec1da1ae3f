#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/JsonMemberNames.h"

namespace qel {
namespace {

// The parts of a parsed JSON value that member names are read through: an object or not, and
// members whose name may be no text.
struct TestName {
    // Null stands for a name that is not a string.
    const char* text;
    bool IsString() const { return text != nullptr; }
    const char* GetString() const { return text; }
};
struct TestMember {
    TestName name;
};
struct TestValue {
    bool is_object;
    std::vector<TestMember> members;

    bool IsObject() const { return is_object; }
    std::vector<TestMember>::const_iterator MemberBegin() const { return members.begin(); }
    std::vector<TestMember>::const_iterator MemberEnd() const { return members.end(); }
};

// Copies by length, not up to a terminator, so a name cut at a zero byte is seen with the length
// the function gave it.
std::vector<std::string> Names(const TestValue* first, const TestValue* second) {
    std::vector<std::string> names;
    for (const StringRef& name : GetJsonMemberNames(first, second)) {
        names.emplace_back(name.Data(), name.Length());
    }
    return names;
}

TEST(GetJsonMemberNames, NamesOfTheFirstPresentRootInOrder) {
    static const char kEmbeddedZero[] = "ab\0cd";
    // Five members give four names: the one without text is skipped, "ab\0cd" ends at its zero
    // byte as "ab", and the empty name is kept.
    const TestValue object{true, {{{"b"}}, {{nullptr}}, {{"a"}}, {{kEmbeddedZero}}, {{""}}}};
    const TestValue other{true, {{{"other"}}}};
    const std::vector<std::string> expected{"b", "a", "ab", ""};
    EXPECT_EQ(expected, Names(&object, &other));
    // The second root is used only because the first is null.
    EXPECT_EQ(expected, Names(nullptr, &object));
}

TEST(GetJsonMemberNames, ARootThatIsNoObjectGivesNoNames) {
    const TestValue array{false, {}};
    const TestValue object{true, {{{"a"}}}};
    // The array is present and so decides the result, even though the second root has a name to
    // offer.
    EXPECT_TRUE(Names(&array, &object).empty());
    EXPECT_TRUE(Names(nullptr, nullptr).empty());
    EXPECT_TRUE(Names(&object, nullptr) == std::vector<std::string>{"a"});
}

TEST(GetJsonMemberNames, ViewsPointIntoTheDocument) {
    const char text[] = "name";
    const TestValue object{true, {{{text}}}};
    const FlexVector<StringRef> names = GetJsonMemberNames(&object, &object);
    ASSERT_EQ(1u, names.GetCount());
    // Comparing addresses, not characters, proves that nothing was copied. The names are valid
    // only as long as the document's text is.
    EXPECT_EQ(text, names[0].Data());
}

}  // namespace
}  // namespace qel
