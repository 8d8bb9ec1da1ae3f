#include "Common/UStringRef.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/UnitTextSupport.h"

namespace qel {
namespace {

class UStringRefTest : public UnicodeConvertersTest {};

const Unicode kHello[] = {'h', 'e', 'l', 'l', 'o', 0};

std::vector<Unicode> ViewUnits(UStringRef view) {
    return std::vector<Unicode>(view.Data(), view.End());
}

std::vector<Unicode> U(const char* ascii) {
    std::vector<Unicode> units;
    for (; *ascii != 0; ++ascii) {
        units.push_back(static_cast<unsigned char>(*ascii));
    }
    return units;
}

TEST_F(UStringRefTest, Construction) {
    EXPECT_EQ(nullptr, UStringRef().Data());
    EXPECT_EQ(0u, UStringRef().Length());
    // The (pointer, count) form is normal.
    EXPECT_EQ(nullptr, UStringRef(kHello, 0u).Data());
    EXPECT_EQ(0u, UStringRef(nullptr, 3u).Length());
    // The terminated form keeps its pointer, also for an empty text.
    const Unicode empty[] = {0};
    EXPECT_EQ(empty, UStringRef(empty).Data());
    EXPECT_EQ(0u, UStringRef(empty).Length());
    EXPECT_EQ(U("hello"), ViewUnits(UStringRef(kHello)));
    EXPECT_EQ(U("ell"), ViewUnits(UStringRef(kHello + 1, kHello + 4)));
    const UString text = Units({'a', 0, 'b'});
    const UStringRef view(text);
    EXPECT_EQ(text.GetBuffer(), view.Data());
    EXPECT_EQ(3u, view.Length());
    EXPECT_EQ(view.Data() + 3, view.End());
}

TEST_F(UStringRefTest, FrontAndRemovePrefix) {
    EXPECT_EQ(0, UStringRef().Front());
    UStringRef view(kHello);
    EXPECT_EQ('h', view.Front());
    view.RemovePrefix(4);
    EXPECT_EQ(U("o"), ViewUnits(view));
}

TEST_F(UStringRefTest, Substr) {
    const UStringRef hello(kHello);
    EXPECT_EQ(U("lo"), ViewUnits(hello.Substr(-2, UStringRef::npos)));
    EXPECT_EQ(U("ello"), ViewUnits(hello.Substr(1, 100)));
    EXPECT_EQ(U("el"), ViewUnits(hello.Substr(1, 2)));
    EXPECT_EQ(U("hello"), ViewUnits(hello.Substr(0)));
    for (std::int32_t pos : {5, 7, -6}) {
        EXPECT_EQ(nullptr, hello.Substr(pos, 1).Data()) << pos;
        EXPECT_EQ(0u, hello.Substr(pos, 1).Length()) << pos;
    }
    EXPECT_EQ(nullptr, hello.Substr(1, 0).Data());
}

TEST_F(UStringRefTest, Equality) {
    const Unicode abc[] = {'a', 'b', 'c'};
    const Unicode other_abc[] = {'a', 'b', 'c'};
    const Unicode abd[] = {'a', 'b', 'd'};
    EXPECT_TRUE(UStringRef(abc, 3) == UStringRef(other_abc, 3));
    EXPECT_TRUE(UStringRef(abc, 3) == UStringRef(abc, 3));
    EXPECT_FALSE(UStringRef(abc, 3) == UStringRef(abd, 3));
    EXPECT_TRUE(UStringRef(abc, 3) != UStringRef(abc, 2));
    EXPECT_TRUE(UStringRef() == UStringRef(abc, 0u));
}

TEST_F(UStringRefTest, EndsWith) {
    const UStringRef hello(kHello);
    const Unicode llo[] = {'l', 'l', 'o'};
    const Unicode xlo[] = {'x', 'l', 'o'};
    const Unicode longer[] = {'h', 'e', 'l', 'l', 'o', '!'};
    EXPECT_TRUE(hello.EndsWith(UStringRef(llo, 3)));
    EXPECT_TRUE(hello.EndsWith(UStringRef()));
    EXPECT_TRUE(hello.EndsWith(hello));
    EXPECT_FALSE(hello.EndsWith(UStringRef(xlo, 3)));
    EXPECT_FALSE(hello.EndsWith(UStringRef(longer, 6)));
}

TEST_F(UStringRefTest, Find) {
    const UStringRef hello(kHello);
    EXPECT_EQ(2u, hello.Find('l'));
    EXPECT_EQ(UStringRef::npos, hello.Find('z'));
    EXPECT_EQ(UStringRef::npos, UStringRef().Find(0));
}

TEST_F(UStringRefTest, FindFirstOf) {
    const UStringRef hello(kHello);
    const Unicode ol[] = {'o', 'l'};
    EXPECT_EQ(2u, hello.FindFirstOf(UStringRef(ol, 2), 0));
    EXPECT_EQ(4u, hello.FindFirstOf(UStringRef(ol, 2), 4));
    EXPECT_EQ(UStringRef::npos, hello.FindFirstOf(UStringRef(ol, 2), 5));
    EXPECT_EQ(UStringRef::npos, hello.FindFirstOf(UStringRef(), 0));
}

// Large sets are searched through a sorted copy; the results must match a member-by-member
// test, for sets inside the inline room and for sets that need a heap block.
TEST_F(UStringRefTest, FindFirstOfWithLargeSetsMatchesMemberByMemberSearch) {
    std::vector<Unicode> text;
    for (std::uint32_t i = 0; i < 600; ++i) {
        text.push_back(static_cast<Unicode>((i * 7919u) % 0x10000u));
    }
    for (std::uint32_t set_size : {9u, 10u, 128u, 129u, 300u}) {
        std::vector<Unicode> set;
        for (std::uint32_t i = 0; i < set_size; ++i) {
            set.push_back(static_cast<Unicode>(0xFFFF - (i * 104729u) % 0x10000u));
        }
        set.push_back(text[450]);
        const UStringRef set_view(set.data(), static_cast<std::uint32_t>(set.size()));
        const UStringRef view(text.data(), static_cast<std::uint32_t>(text.size()));
        for (std::uint32_t from : {0u, 100u, 451u, 599u, 600u}) {
            std::uint32_t expected = UStringRef::npos;
            for (std::uint32_t i = from; i < text.size() && expected == UStringRef::npos; ++i) {
                for (Unicode member : set) {
                    if (member == text[i]) {
                        expected = i;
                    }
                }
            }
            EXPECT_EQ(expected, view.FindFirstOf(set_view, from))
                << "set " << set_size << " from " << from;
        }
    }
}

TEST_F(UStringRefTest, Trimming) {
    const Unicode text[] = {' ', ' ', 'a', ' ', 'b', ' '};
    const Unicode space[] = {' '};
    const UStringRef view(text, 6);
    EXPECT_EQ(U("a b "), ViewUnits(view.TrimLeftAny(UStringRef(space, 1))));
    EXPECT_EQ(U("  a b"), ViewUnits(view.TrimRightAny(UStringRef(space, 1))));
    EXPECT_EQ(U("  a b "), ViewUnits(view.TrimLeftAny(UStringRef())));
    const Unicode spaces[] = {' ', ' '};
    EXPECT_TRUE(UStringRef(spaces, 2).TrimLeftAny(UStringRef(space, 1)).IsEmpty());
    EXPECT_TRUE(UStringRef(spaces, 2).TrimRightAny(UStringRef(space, 1)).IsEmpty());
}

TEST_F(UStringRefTest, ConvertToUtf8) {
    const Unicode text[] = {'a', 0xE9, 0xD83D, 0xDE00};
    EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", UStringRef(text, 4).ConvertToUtf8());
    EXPECT_EQ("", UStringRef().ConvertToUtf8());
    const Unicode lone[] = {0xDE00};
    ExpectUnicodeError([&] { UStringRef(lone, 1).ConvertToUtf8(); },
                       "Bad UTF16 - leading low surrogate");
}

}  // namespace
}  // namespace qel
