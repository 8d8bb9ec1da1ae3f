// Flattening a pooled buffer: nested buffers are copied in their places.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/FlattenBuffer.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Appends an eNestedBuffer unit naming `nested`.
void Nest(NestableContentBufferSink& buffer, std::int32_t nested) {
    // AddElements keeps units as they come, which allows the nesting to be written by hand with
    // any number, even one that names no buffer.
    const Units unit = {Unit(eNestedBuffer, nested)};
    buffer.AddElements(Span(unit));
}

TEST(FlattenBuffer, CopiesNestedBuffersInTheirPlaces) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    const BufferHandle outer = stream.GetNewBuffer();
    const BufferHandle middle = stream.GetNewBuffer();
    const BufferHandle inner = stream.GetNewBuffer();
    // The inner buffer holds 4 units, two for the move and two for the signal. The middle one
    // comes to 1 + 4 + 1 = 6, and the outer one to 6 + 1 = 7.
    stream.GetBuffer(inner)->MoveRelative(1, 2);
    stream.GetBuffer(inner)->HandleSignal("inner");
    stream.GetBuffer(middle)->ClosePath();
    Nest(*stream.GetBuffer(middle), inner.m_val);
    stream.GetBuffer(middle)->EndPage();
    Nest(*stream.GetBuffer(outer), middle.m_val);
    // A nested unit with -1 names no buffer and adds nothing to the result.
    Nest(*stream.GetBuffer(outer), -1);
    stream.GetBuffer(outer)->EndDocument();

    FlatUnits out;
    const BufferPool& pool = stream.GetBufferPool();
    EXPECT_EQ(4u, FlattenBuffer(*stream.GetBuffer(inner), pool, out));
    // Emptied so that the count checked below covers the outer buffer alone.
    out.Resize(0);
    EXPECT_EQ(7u, FlattenBuffer(*stream.GetBuffer(outer), pool, out));
    // Here -1 marks the units that carry an element's data instead of a kind; they are not
    // compared.
    const std::int32_t kinds[] = {eClosePath, eMoveRelative, -1,          eSignal,
                                  -1,         eEndPage,      eEndDocument};
    // An ASSERT, because the loop indexes out up to 6 and must not run on a shorter result.
    ASSERT_EQ(7u, out.GetCount());
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (kinds[i] != -1) {
            EXPECT_EQ(kinds[i], out[i].m_op_and_int.m_element_type) << i;
        }
    }
    EXPECT_EQ(0u, FlattenBuffer(*stream.GetBuffer(stream.GetNewBuffer()), pool, out));
}

TEST(FlattenBuffer, MovesToTheHeapPast128Units) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    const BufferHandle outer = stream.GetNewBuffer();
    const BufferHandle five = stream.GetNewBuffer();
    stream.GetBuffer(five)->MoveRelative(1, 1);
    stream.GetBuffer(five)->RectRelative(0, 0, 2, 2);
    Nest(*stream.GetBuffer(outer), five.m_val);
    FlatUnits out;
    // Two units for the move and three for the rectangle; the nested unit itself is not copied. So
    // few units leave the capacity at 128.
    EXPECT_EQ(5u, FlattenBuffer(*stream.GetBuffer(outer), stream.GetBufferPool(), out));
    EXPECT_EQ(128u, out.GetCapacity());

    NestableContentBufferSink& large = *stream.GetBuffer(stream.GetNewBuffer());
    // ClosePath takes one unit, so 129 of them are the smallest number that no longer fits in 128.
    for (std::uint32_t i = 0; i < 129; ++i) {
        large.ClosePath();
    }
    out.Resize(0);
    EXPECT_EQ(129u, FlattenBuffer(large, stream.GetBufferPool(), out));
    EXPECT_EQ(256u, out.GetCapacity());

    const Units broken = {Unit(eInvalidElement, 0)};
    // The buffer is emptied first, so the invalid unit is the first and only one that flattening
    // meets. Its size of zero raises.
    large.Clear();
    large.AddElements(Span(broken));
    EXPECT_EQ("num_els > 0",
              CaughtCheck([&] { FlattenBuffer(large, stream.GetBufferPool(), out); }).message);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
