/*
 * Walks one string-backed stream through its writing protocol: extend by the most that may be
 * needed, fill the returned room, then drop the unused end. Contents are read as a view or moved
 * out with TakeString, which leaves the stream empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/StdStringStream.h"

namespace qel {
namespace {

TEST(StdStringStream, FollowsTheProducerProtocol) {
    StdStringStream stream;
    EXPECT_NE(nullptr, stream.GetContents().Data());
    EXPECT_EQ(0u, stream.GetContents().Length());

    const WritableSpan<char> room = stream.ExtendChars(6);
    EXPECT_EQ(6u, room.size);
    EXPECT_EQ(std::string(6, '\0'), std::string(room.data, 6));
    std::memcpy(room.data, "abc", 3);
    stream.DropBack(3);
    EXPECT_EQ(StringRef("abc"), stream.GetContents());
    // The byte after the contents is the string's terminator.
    EXPECT_EQ('\0', stream.GetContents().Data()[3]);

    const WritableSpan<unsigned char> bytes = stream.ExtendBytes(2);
    // New room begins right behind the 3 characters kept.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(stream.GetContents().Data()) + 3, bytes.data);
    // Dropping more than the 5 bytes held empties the stream.
    stream.DropBack(10);
    EXPECT_EQ(0u, stream.GetContents().Length());

    std::memcpy(stream.ExtendChars(2).data, "hi", 2);
    EXPECT_EQ("hi", stream.TakeString());
    EXPECT_EQ(0u, stream.GetContents().Length());
    std::memcpy(stream.ExtendChars(1).data, "x", 1);
    stream.Clear();
    EXPECT_EQ(0u, stream.GetContents().Length());
}

}  // namespace
}  // namespace qel
