/*
 * Checks where a decoder leaves its source when it is flushed, gives the source up or receives
 * another one. A hex decoder with a size argument of 1 stands in the middle, and the source's
 * unread bytes show how far it has really got.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Filters/ASCIIHexDecode.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::BytesOf;
using Testing::ReadAll;
using Testing::WindowedSource;

// Reads one byte of the decoder's output through its window.
int ReadByte(Filter& filter) {
    if (filter.Size() == 0) {
        return -1;
    }
    // Held as an int, so a data byte of 255 stays distinct from the -1 that marks the end.
    const int byte = *filter.Begin();
    filter.Consume(1);
    return byte;
}

TEST(CursorDecoderTest, FlushGivesTheConsumedBytesBackToTheSource) {
    auto source = std::make_unique<WindowedSource>(BytesOf("414243>"), 16);
    WindowedSource& raw = *source;
    ASCIIHexDecode decoder(std::move(source), 1);
    EXPECT_EQ(ReadByte(decoder), 'A');
    decoder.Flush();
    // Only the two digits of 'A' count as used; whatever else the decoder had taken is unread
    // again.
    EXPECT_EQ(raw.Unread(), BytesOf("4243>"));
    EXPECT_EQ(raw.Flushes(), 1);
    EXPECT_EQ(ReadAll(decoder), BytesOf("BC"));
}

TEST(CursorDecoderTest, ReleasedSourceStandsAfterTheDecodedBytes) {
    auto source = std::make_unique<WindowedSource>(BytesOf("414243>"), 16);
    ASCIIHexDecode decoder(std::move(source), 1);
    EXPECT_EQ(ReadByte(decoder), 'A');
    const std::unique_ptr<Filter> released = decoder.ReleaseAttachedFilter();
    EXPECT_EQ(static_cast<WindowedSource&>(*released).Unread(), BytesOf("4243>"));
    EXPECT_EQ(decoder.GetAttachedFilter(), nullptr);
    // Without a source the decoder reports its end.
    EXPECT_EQ(ReadAll(decoder), Bytes());
}

TEST(CursorDecoderTest, AttachedSourceContinuesTheDecoding) {
    // This source has no '>' to end the data, so the decoding can go on in the next one.
    ASCIIHexDecode decoder(std::make_unique<WindowedSource>(BytesOf("41"), 16), 1);
    EXPECT_EQ(ReadByte(decoder), 'A');
    auto next = std::make_unique<WindowedSource>(BytesOf("4243>"), 16);
    WindowedSource* const raw = next.get();
    decoder.AttachFilter(std::move(next));
    EXPECT_EQ(decoder.GetAttachedFilter(), raw);
    EXPECT_EQ(ReadAll(decoder), BytesOf("BC"));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
