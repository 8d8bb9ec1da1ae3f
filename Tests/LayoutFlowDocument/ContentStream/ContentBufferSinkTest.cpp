// The recording sinks: their room, their appending of units as they are, and the exchange of
// saved streams.
#include <gtest/gtest.h>

#include <utility>

#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Exceptions keep the last part of the source path.
constexpr const char* kNestableFile = "NestableContentBufferSink";

TEST(ContentBufferSink, StartsEmptyWithRoomFor64UnitsThatDoubles) {
    ContentBufferSink sink;
    EXPECT_EQ(0u, sink.GetElementCount());
    // The const reference selects the const overload, which gives a null, empty span as long as
    // nothing has been recorded.
    const ContentBufferSink& read_only = sink;
    EXPECT_EQ(nullptr, read_only.SavedStream(false).GetData());
    EXPECT_EQ(0u, read_only.SavedStream(false).GetCount());
    EXPECT_EQ(64u, sink.SavedStream(true).GetCapacity());
    // Each move takes two units, so 32 of them fill the 64 exactly and the room stays as it is.
    // ClosePath is unit 65 and doubles it to 128.
    for (std::int32_t i = 0; i < 32; ++i) {
        sink.MoveRelative(i, -i);
    }
    EXPECT_EQ(64u, sink.SavedStream(true).GetCapacity());
    sink.ClosePath();
    EXPECT_EQ(128u, sink.SavedStream(true).GetCapacity());
    EXPECT_EQ(65u, sink.GetElementCount());
    // Growing must keep the old units: move i starts at unit 2 * i, and its word 2, the first
    // after the kind unit, holds x = i.
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(i), ReadWord(sink.ElementAtConst(2 * i), 2));
    }
    // Clearing keeps the room.
    sink.Clear();
    EXPECT_EQ(0u, sink.GetElementCount());
    EXPECT_EQ(128u, sink.SavedStream(true).GetCapacity());
}

TEST(ContentBufferSink, AddElementsKeepsUnitsAsTheyCome) {
    ContentBufferSink sink;
    const Units units = {Unit(eNestedBuffer, 4), Unit(eClosePath, 0)};
    // A count of zero adds nothing even though the pointer is valid.
    sink.AddElements(ElementSpan(units.data(), 0));
    EXPECT_EQ(0u, sink.GetElementCount());
    // A plain sink stores the eNestedBuffer unit without looking at its kind, integer included.
    sink.AddElements(Span(units));
    ASSERT_EQ(2u, sink.GetElementCount());
    EXPECT_EQ(eNestedBuffer, sink.ElementAtConst(0)->m_op_and_int.m_element_type);
    EXPECT_EQ(4, sink.ElementAtConst(0)->m_op_and_int.m_int);
    // Replayed into a sink, a path is written anew by its recording operations.
    ContentBufferSink copy;
    copy.AddPathElements(std::as_const(sink).SavedStream(false));
    // The nested unit is not a path kind and is passed over, which leaves ClosePath alone.
    ASSERT_EQ(1u, copy.GetElementCount());
    EXPECT_EQ(eClosePath, copy.ElementAtConst(0)->m_op_and_int.m_element_type);
}

TEST(ContentBufferSink, SwapExchangesStreamsOfSinksOfOneKind) {
    ContentBufferSink a;
    ContentBufferSink b;
    a.MoveRelative(1, 2);
    // The address is kept to show that swap exchanges the storage itself: b ends up with this very
    // pointer, not with a copy of the units.
    const uStreamContent* units = a.ElementAtConst(0);
    a.swap(b);
    EXPECT_EQ(0u, a.GetElementCount());
    EXPECT_EQ(units, b.ElementAtConst(0));

    NestableContentBufferSink nestable;
    nestable.ClosePath();
    NestableContentBufferSink other;
    nestable.swap(other);
    EXPECT_EQ(1u, other.GetElementCount());

    // By now a is empty and b holds the move, so the refusal is checked with and without content,
    // and from both sides.
    for (ContentBufferSink* plain : {&a, &b}) {
        FailedCheck failed = CaughtCheck([&] { plain->swap(other); });
        EXPECT_EQ("allow_nested_buffers", failed.message);
        EXPECT_EQ("(allow_nested_buffers)", failed.condition);
        EXPECT_EQ(kNestableFile, failed.file);
        failed = CaughtCheck([&] { other.swap(*plain); });
        EXPECT_EQ("allow_nested_buffers", failed.message);
    }
    // The refused swaps changed nothing: one unit for the path end, two for the move.
    EXPECT_EQ(1u, other.GetElementCount());
    EXPECT_EQ(2u, b.GetElementCount());
}

TEST(NestableContentBufferSink, HandsItsStreamOnlyToCodeThatExpandsNesting) {
    NestableContentBufferSink sink;
    const NestableContentBufferSink& read_only = sink;
    // The const and non-const overloads each have their own check, told apart by the source
    // position it reports. Passing true, as code that expands nesting does, raises nothing.
    FailedCheck failed = CaughtCheck([&] { sink.SavedStream(false); });
    EXPECT_EQ("SavedStream", failed.function);
    EXPECT_EQ(16, failed.line);
    failed = CaughtCheck([&] { read_only.SavedStream(false); });
    EXPECT_EQ(24, failed.line);
    EXPECT_EQ("none", CaughtCheck([&] { read_only.SavedStream(true); }).message);
    EXPECT_TRUE(sink.IsNestable());
    EXPECT_FALSE(sink.IsValueTypesOnly());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
