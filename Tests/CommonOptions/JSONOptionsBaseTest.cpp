/*
 * Tests an options object that is written first and read afterwards, with its content held as
 * JSON. The Put and Start/End calls append members, the first read closes what is still open and
 * ends writing, and GetValue then returns values tagged with their kind. OptionSupport turns such
 * a value into a bool or a string and raises when the kind does not fit. MakeSubOptions gives a
 * read-only view of a nested object or array, so nested values are reached step by step through
 * further objects.
 */
#include "Common/Options/JSONOptionsBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Options/OptionSupport.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Testing::Raised;

// Copies the views into strings of their own, so that a whole list can be compared in one
// expectation.
std::vector<std::string> Texts(const FlexVector<StringRef>& views) {
    std::vector<std::string> texts;
    for (const StringRef& view : views) {
        texts.push_back(view.ToString());
    }
    return texts;
}

TEST(JSONOptionsBase, ValuesReadBackWithTheirKinds) {
    JSONOptionsBase options;
    options.PutBool("ActiveOnly", true)
        .PutString("StateToRefresh", "Off")
        .PutNumber("Count", 4294967295.0)
        .PutRect("Rect", 0, 0, 612, 792);

    const OptionValue active = options.GetValue("ActiveOnly");
    EXPECT_EQ(kJsonBool, active.m_val_type);
    EXPECT_EQ("ActiveOnly", active.m_key.ToString());
    EXPECT_TRUE(OptionSupport::GetBool(active));
    // The getter checks the kind and converts nothing: true does not become "true".
    const Common::Exception not_string = Raised([&] { OptionSupport::GetString(active); });
    EXPECT_STREQ("value must be a string", not_string.GetMessage());
    EXPECT_EQ("m_val_type == kJsonString", not_string.GetCondition());
    EXPECT_EQ("OptionSupport", not_string.GetFileName());
    EXPECT_EQ("GetString", not_string.GetFunction());

    EXPECT_EQ("Off", OptionSupport::GetString(options.GetValue("StateToRefresh")).ToString());
    const OptionValue count = options.GetValue("Count");
    EXPECT_EQ(kJsonNumber, count.m_val_type);
    EXPECT_EQ(4294967295.0, count.m_value.number);

    // An absent key is no error by itself. It yields a null value, and only asking that value for
    // a definite kind raises.
    const OptionValue missing = options.GetValue("Never");
    EXPECT_EQ(kJsonNull, missing.m_val_type);
    const Common::Exception not_bool = Raised([&] { OptionSupport::GetBool(missing); });
    EXPECT_STREQ("value must be a bool", not_bool.GetMessage());
    EXPECT_EQ("GetBool", not_bool.GetFunction());

    // Keys come back in the order in which they were put, not sorted.
    EXPECT_EQ((std::vector<std::string>{"ActiveOnly", "StateToRefresh", "Count", "Rect"}),
              Texts(options.GetKeys()));
    EXPECT_EQ(4u, options.GetCount());
    // An object root is searched for a member named by the index's digits.
    EXPECT_EQ(kJsonNull, options.GetValue(0u).m_val_type);
}

TEST(JSONOptionsBase, RectangleAsReadOnlySubOptions) {
    JSONOptionsBase options;
    options.PutRect("Rect", 0, 0, 612, 792);
    const OptionValue rect = options.GetValue("Rect");
    ASSERT_EQ(kJsonArray, rect.m_val_type);
    // The rectangle is stored as the plain array [0, 0, 612, 792], so index 2 finds 612 and index
    // 3 finds 792.
    std::unique_ptr<OptionsBase> corners = options.MakeSubOptions(rect);
    EXPECT_EQ(4u, corners->GetCount());
    const OptionValue third = corners->GetValue(2u);
    EXPECT_EQ(kJsonNumber, third.m_val_type);
    EXPECT_EQ(612.0, third.m_value.number);
    // An array element has no name, so its key is the index written as text.
    EXPECT_EQ("2", third.m_key.ToString());
    // Keys of an array read as indices, blanks around them allowed.
    EXPECT_EQ(792.0, corners->GetValue(" 3 ").m_value.number);
    // One past the last index, then a word, then a negative number: none names an element, and
    // each gives null rather than an exception.
    EXPECT_EQ(kJsonNull, corners->GetValue(4u).m_val_type);
    EXPECT_EQ(kJsonNull, corners->GetValue("x").m_val_type);
    EXPECT_EQ(kJsonNull, corners->GetValue("-1").m_val_type);
    // The count is 4, yet there are no keys, because only objects have named members.
    EXPECT_TRUE(corners->GetKeys().IsEmpty());

    // Pairs each writing call with the function name expected in its exception. The lambdas
    // capture nothing, which is what lets them convert to plain function pointers.
    struct Write {
        const char* function;
        void (*call)(OptionsBase&);
    };
    const Write writes[] = {
        {"PutNumber", [](OptionsBase& o) { o.PutNumber("a", 1); }},
        {"PutString", [](OptionsBase& o) { o.PutString("a", "b"); }},
        {"PutBool", [](OptionsBase& o) { o.PutBool("a", true); }},
        {"PutRect", [](OptionsBase& o) { o.PutRect("a", 0, 0, 1, 1); }},
        {"StartSubOptions", [](OptionsBase& o) { o.StartSubOptions("a"); }},
        {"StartSubArray", [](OptionsBase& o) { o.StartSubArray("a"); }},
        {"EndSubOptions", [](OptionsBase& o) { o.EndSubOptions(); }},
        {"EndSubArray", [](OptionsBase& o) { o.EndSubArray(); }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.function);
        // The view never had a writer, so the End calls too report it as read-only before any
        // question of what is open.
        const Common::Exception e = Raised([&] { write.call(*corners); });
        EXPECT_STREQ("Read-only JSONOptionBase Object!", e.GetMessage());
        EXPECT_EQ("m_writer", e.GetCondition());
        EXPECT_EQ("JSONOptionsBase", e.GetFileName());
        EXPECT_EQ(write.function, e.GetFunction());
        // After the first read the writable object is read-only too.
        const Common::Exception late = Raised([&] { write.call(options); });
        EXPECT_STREQ("Read-only JSONOptionBase Object!", late.GetMessage());
    }
    // Sub-options over a value that is no container hold nothing.
    std::unique_ptr<OptionsBase> nothing = options.MakeSubOptions(options.GetValue("Never"));
    EXPECT_EQ(0u, nothing->GetCount());
    EXPECT_EQ(kJsonNull, nothing->GetValue("Rect").m_val_type);
}

TEST(JSONOptionsBase, SubObjectsAndArrays) {
    JSONOptionsBase options;
    options.StartSubOptions("Inner").PutNumber("n", 2).EndSubOptions();
    // Elements of an array are put with an empty key and found by position, "x" at 0 and false at
    // 1.
    options.StartSubArray("List").PutString("", "x").PutBool("", false).EndSubArray();
    // Left open: the first read closes it.
    options.StartSubOptions("Open").PutBool("flag", true);

    const OptionValue inner = options.GetValue("Inner");
    ASSERT_EQ(kJsonObject, inner.m_val_type);
    std::unique_ptr<OptionsBase> inner_options = options.MakeSubOptions(inner);
    EXPECT_EQ(2.0, inner_options->GetValue("n").m_value.number);
    EXPECT_EQ(1u, inner_options->GetCount());

    std::unique_ptr<OptionsBase> list = options.MakeSubOptions(options.GetValue("List"));
    EXPECT_EQ("x", OptionSupport::GetString(list->GetValue(0u)).ToString());
    EXPECT_FALSE(OptionSupport::GetBool(list->GetValue(1u)));

    std::unique_ptr<OptionsBase> open = options.MakeSubOptions(options.GetValue("Open"));
    EXPECT_TRUE(OptionSupport::GetBool(open->GetValue("flag")));
}

TEST(JSONOptionsBase, EndsMustMatchTheInnermostOpenContainer) {
    JSONOptionsBase options;
    EXPECT_STREQ("No sub-options object is open.",
                 Raised([&] { options.EndSubOptions(); }).GetMessage());
    // With an array innermost, ending an object is refused with the same message as with nothing
    // open. The array stays open after the refusal, so the matching End call still works.
    options.StartSubArray("a");
    EXPECT_STREQ("No sub-options object is open.",
                 Raised([&] { options.EndSubOptions(); }).GetMessage());
    options.EndSubArray();
    EXPECT_STREQ("No sub-array is open.", Raised([&] { options.EndSubArray(); }).GetMessage());
    // The text is still whole.
    EXPECT_EQ(kJsonArray, options.GetValue("a").m_val_type);
}

TEST(JSONOptionsBase, FirstMemberOfANameAndLongKeys) {
    JSONOptionsBase options;
    const std::string long_key(300, 'k');
    // Both members named "dup" may be written, and a lookup returns the first, 1. The key of 300
    // characters must be found and come back uncut.
    options.PutNumber("dup", 1).PutNumber("dup", 2).PutString(long_key, "v");
    EXPECT_EQ(1.0, options.GetValue("dup").m_value.number);
    const OptionValue value = options.GetValue(long_key);
    EXPECT_EQ(long_key, value.m_key.ToString());
    EXPECT_EQ("v", OptionSupport::GetString(value).ToString());
}

}  // namespace
}  // namespace qel
