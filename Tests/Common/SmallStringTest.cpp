/*
 * Exercises a string that keeps short text inside the object and moves to a heap block when the
 * text and its terminator no longer fit. The tests follow one string through appending, assigning,
 * clearing, copying and swapping, and check its capacity, its place of storage and the zero bytes
 * behind the text. Sources that lie inside the string itself get special attention, because growth
 * replaces the block they point into. A refused request must leave the string as it was.
 */
#include "Common/SmallString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace {

// Every byte from the length to the end of the current storage is zero.
template <std::uint32_t N>
void ExpectZeroTail(const SmallString<N>& s) {
    // The strict comparison reserves one byte for the terminator, so a SmallString<16> holds at
    // most 15 characters inline.
    ASSERT_LT(s.Length(), s.Capacity());
    for (std::uint32_t i = s.Length(); i < s.Capacity(); ++i) {
        ASSERT_EQ('\0', s.Data()[i]) << "byte " << i;
    }
}

TEST(SmallString, StartsEmptyInlineAndTerminated) {
    SmallString<16> s;
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(0u, s.Length());
    EXPECT_EQ(16u, s.Capacity());
    ExpectZeroTail(s);
    s.Append(StringRef());
    EXPECT_TRUE(s.IsInline());
    const StringRef view = s.AsStringRef();
    EXPECT_EQ(s.Data(), view.Data());
    // Even an empty string gives a view with a real address, so callers can pass the pointer on.
    EXPECT_NE(nullptr, view.Data());
    EXPECT_EQ(0u, view.Length());
}

TEST(SmallString, GrowsAtTheNthByteToTwiceTheInlineRoomThenDoubles) {
    SmallString<16> s;
    std::string expected;
    struct Step {
        std::uint32_t length;
        std::uint32_t capacity;
        bool is_inline;
    };
    // The needed room is the length plus one. 15 characters need 16 bytes and stay inline; the
    // 16th needs 17 and moves the text to 32; the 32nd needs 33 and doubles that to 64.
    const Step steps[] = {{15, 16, true},  {16, 32, false},  {31, 32, false},  {32, 64, false},
                          {63, 64, false}, {64, 128, false}, {200, 256, false}};
    for (const Step& step : steps) {
        while (s.Length() < step.length) {
            const char byte = static_cast<char>('a' + s.Length() % 26);
            s.Append(StringRef(&byte, 1));
            expected += byte;
        }
        EXPECT_EQ(step.capacity, s.Capacity()) << step.length;
        EXPECT_EQ(step.is_inline, s.IsInline()) << step.length;
        EXPECT_EQ(expected, s.AsStringRef().ToString());
        ExpectZeroTail(s);
    }
}

TEST(SmallString, ARequestAboveTheProposalIsMetExactly) {
    const std::string text(100, 'x');
    SmallString<16> s;
    s.Append(StringRef(text));
    // 100 characters and the terminator need 101 bytes, more than the proposed 32, so the block
    // gets 101 and not a power of two.
    EXPECT_EQ(101u, s.Capacity());
    EXPECT_EQ(text, s.AsStringRef().ToString());
    ExpectZeroTail(s);
    SmallString<16> built{StringRef(text)};
    EXPECT_EQ(101u, built.Capacity());
}

TEST(SmallString, AppendFormsAgree) {
    SmallString<8> a;
    const char text[] = "abcdef";
    a.Append(text, text + 3);
    a.Append(StringRef("de"));
    SmallString<8> b("xyz");
    a.Append(b);
    EXPECT_EQ("abcdexyz", a.AsStringRef().ToString());
    // The pieces add up to 3 + 2 + 3 = 8 characters. With the terminator that is 9 bytes, one more
    // than the inline room, so the capacity doubles to 16.
    EXPECT_EQ(16u, a.Capacity());
    ExpectZeroTail(a);
}

TEST(SmallString, AppendingItselfSurvivesTheGrowth) {
    // Inline source, then a heap block that the growth replaces.
    SmallString<8> s("01234");
    // 10 characters and the terminator exceed the 8 inline bytes, so the source is read from the
    // inline area while the text moves to the heap.
    s.Append(s);
    EXPECT_EQ("0123401234", s.AsStringRef().ToString());
    ASSERT_FALSE(s.IsInline());
    // 21 bytes are needed and the block has 16. The old block must stay alive until its text has
    // been copied twice, once as the old contents and once as the appended part.
    s.Append(s);
    EXPECT_EQ("01234012340123401234", s.AsStringRef().ToString());
    // 23 characters and the terminator fit in the 32-byte block, so this time the source lies in
    // the block that is being written.
    s.Append(s.AsStringRef().Substr(5, 3));
    EXPECT_EQ("01234012340123401234012", s.AsStringRef().ToString());
    ExpectZeroTail(s);
}

TEST(SmallString, AssigningItsOwnContentsChangesNothing) {
    SmallString<16> s("keep me");
    const char* const data = s.Data();
    s.Assign(s.AsStringRef());
    EXPECT_EQ("keep me", s.AsStringRef().ToString());
    EXPECT_EQ(data, s.Data());
    SmallString<16>& same = s;
    s = same;
    EXPECT_EQ("keep me", s.AsStringRef().ToString());
}

TEST(SmallString, AssigningAPartOfItselfKeepsThatPart) {
    SmallString<16> s("hello world");
    // Source and target overlap: "world" moves from offset 6 to the front, and the bytes left
    // behind it must be cleared to keep the zero tail.
    s.Assign(s.AsStringRef().Substr(6));
    EXPECT_EQ("world", s.AsStringRef().ToString());
    ExpectZeroTail(s);

    SmallString<8> heap("a long heap text");
    ASSERT_FALSE(heap.IsInline());
    heap.Assign(heap.AsStringRef().Substr(2, 4));
    EXPECT_EQ("long", heap.AsStringRef().ToString());
    ExpectZeroTail(heap);
}

TEST(SmallString, AssignReplacesTheText) {
    SmallString<16> s("first text");
    s.Assign(StringRef("2nd"));
    EXPECT_EQ("2nd", s.AsStringRef().ToString());
    ExpectZeroTail(s);
    s.Assign(StringRef());
    EXPECT_EQ(0u, s.Length());
}

TEST(SmallString, ClearKeepsTheHeapBlockAndLaterTextGoesThere) {
    // The temporary std::string ends with this statement, so the text has to be copied here. It
    // needs 41 bytes, which puts it on the heap.
    SmallString<16> s(StringRef(std::string(40, 'q')));
    const char* const heap = s.Data();
    const std::uint32_t capacity = s.Capacity();
    s.Clear();
    EXPECT_EQ(0u, s.Length());
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(capacity, s.Capacity());
    ExpectZeroTail(s);
    s.Append(StringRef("12345"));
    EXPECT_EQ(heap, s.Data());
    EXPECT_EQ('\0', s.Data()[5]);
    EXPECT_EQ("12345", s.AsStringRef().ToString());
}

TEST(SmallString, CopiesAreInlineWhenTheTextFits) {
    SmallString<16> source(StringRef(std::string(40, 'q')));
    source.Assign(StringRef("ten bytes!"));
    ASSERT_FALSE(source.IsInline());
    SmallString<16> copy(source);
    // The copy chooses its storage by the length of the text, 10 bytes here, and not by where the
    // source keeps it.
    EXPECT_TRUE(copy.IsInline());
    EXPECT_EQ("ten bytes!", copy.AsStringRef().ToString());
    ExpectZeroTail(copy);

    SmallString<16> assigned("previous, longer text");
    assigned = source;
    EXPECT_EQ("ten bytes!", assigned.AsStringRef().ToString());
    ExpectZeroTail(assigned);
}

TEST(SmallString, SwapOfInlineAndHeapStrings) {
    const std::string long_text(50, 'L');
    SmallString<16> a("short");
    SmallString<16> b{StringRef(long_text)};
    const char* const heap = b.Data();
    a.Swap(b);
    EXPECT_FALSE(a.IsInline());
    // The heap block changes owner without being copied, so its address stays the same, while the
    // inline text has to be copied across.
    EXPECT_EQ(heap, a.Data());
    EXPECT_EQ(long_text, a.AsStringRef().ToString());
    EXPECT_TRUE(b.IsInline());
    EXPECT_EQ("short", b.AsStringRef().ToString());
    ExpectZeroTail(a);
    ExpectZeroTail(b);

    SmallString<16> c("one");
    SmallString<16> d("other");
    c.Swap(d);
    EXPECT_EQ("other", c.AsStringRef().ToString());
    EXPECT_EQ("one", d.AsStringRef().ToString());
    ExpectZeroTail(c);
    ExpectZeroTail(d);
}

TEST(SmallString, OverTheMaximumRaisesAndChangesNothing) {
    SmallString<16> s("abc");
    const char byte = 'x';
    // Never read: the request is refused before any byte is copied.
    const StringRef huge(&byte, 0xFFFFF000u);
    try {
        s.Append(huge);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ("new_size is over the maximum capacity of AlignedBuffer.", e.GetCondition());
        // The value reported is the room asked for: 3 bytes held, 0xFFFFF000 appended and 1 for
        // the terminator.
        EXPECT_EQ(0xFFFFF004u, e.GetExtraValue());
    }
    // A sum of lengths beyond 32 bits does not wrap around.
    EXPECT_THROW(s.Append(StringRef(&byte, 0xFFFFFFFFu)), Common::BadAllocException);
    EXPECT_EQ("abc", s.AsStringRef().ToString());
    EXPECT_TRUE(s.IsInline());
    ExpectZeroTail(s);
}

TEST(SmallString, LessThanIsTheViewOrder) {
    const SmallString<16> abc("abc");
    const SmallString<16> abcd("abcd");
    const SmallString<16> abd("abd");
    EXPECT_TRUE(abc < abcd);
    EXPECT_FALSE(abcd < abc);
    EXPECT_FALSE(abc < SmallString<16>("abc"));
    // The third byte decides, 'c' before 'd', although the left text is longer.
    EXPECT_TRUE(abcd < abd);
}

}  // namespace
}  // namespace qel
