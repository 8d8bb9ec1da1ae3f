/*
 * Checks that AppendToStream puts a view's bytes behind a stream's contents, with
 * CountingStringStream showing how often room was requested.
 */
#include "Common/AppendToStream.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "CountingStringStream.h"

namespace qel {
namespace {

TEST(AppendToStream, AddsTheBytesAfterTheContents) {
    CountingStringStream stream;
    // The same stream comes back, so calls can be nested; each non-empty append costs one request.
    EXPECT_EQ(&stream, &AppendToStream(AppendToStream(stream, "x"), "abc"));
    EXPECT_EQ("xabc", stream.GetContents());
    EXPECT_EQ(2u, stream.GetRequests());
    // The explicit length keeps the zero byte inside the view.
    AppendToStream(stream, StringRef("a\0b", 3));
    EXPECT_EQ(std::string("xabca\0b", 7), stream.GetContents().ToString());
}

TEST(AppendToStream, EmptyViewAsksForNothing) {
    CountingStringStream stream;
    AppendToStream(stream, "abc");
    AppendToStream(stream, StringRef());
    AppendToStream(stream, "");
    EXPECT_EQ("abc", stream.GetContents());
    EXPECT_EQ(1u, stream.GetRequests());
}

TEST(AppendToStream, StreamErrorLeavesItUnchanged) {
    FlexStringStream<16> stream("abc");
    const std::string big(0x10000, 'x');
    // A view longer than any block: the inline stream refuses to grow.
    const StringRef huge(big.data(), 0xFFFFFFF0u);
    // Only 0x10000 bytes really exist behind this view, so the stream has to refuse before
    // anything is copied.
    EXPECT_THROW(AppendToStream(stream, huge), Common::BadAllocException);
    EXPECT_EQ("abc", stream.GetContents());
}

}  // namespace
}  // namespace qel
