/*
 * Decodes short hand-encoded inputs with RunLengthDecode and compares the result with the plain
 * bytes. Decode() passes a window and a buffer size to DecodeAll, so one input can be cut at
 * different places on its way in and out. The last test owns its decoder and source directly,
 * because it looks at what stays unread in the source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Filters/RunLengthDecode.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::BytesOf;
using Testing::DecodeAll;
using Testing::ReadAll;
using Testing::WindowedSource;
using TestSupport::WarningRecorder;

Bytes Decode(const Bytes& encoded, std::uint32_t window = 4096, std::uint32_t buffer_size = 256) {
    return DecodeAll<RunLengthDecode>(encoded, window, buffer_size);
}

TEST(RunLengthDecodeTest, DecodesLiteralAndRepeatRuns) {
    // A length byte n below 128 is followed by n + 1 literal bytes, so 127 starts the longest
    // literal run, 128 bytes.
    Bytes long_literal{127};
    for (int i = 0; i < 128; ++i) {
        long_literal.push_back(static_cast<std::uint8_t>(i));
    }
    struct Case {
        Bytes encoded;
        Bytes expected;
    };
    // A length byte n above 128 repeats the next byte 257 - n times: 254 gives 3 and 129 gives
    // 128. The byte 128 itself ends the data, so the 'q' after it is not decoded.
    const Case cases[] = {
        {{2, 'a', 'b', 'c', 254, 'x', 128}, BytesOf("abcxxx")},
        {{2, 'a', 'b', 'c', 254, 'x'}, BytesOf("abcxxx")},
        {{255, 'y'}, BytesOf("yy")},
        {{129, 'z', 128}, Bytes(128, 'z')},
        {long_literal, Bytes(long_literal.begin() + 1, long_literal.end())},
        // The source ends inside a literal run, or before the byte to repeat.
        {{5, 'a', 'b'}, BytesOf("ab")},
        {{0, 'q', 200}, BytesOf("q")},
        {{}, {}},
        {{128, 'q'}, {}},
    };
    const WarningRecorder warnings;
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Decode(cases[i].encoded), cases[i].expected);
    }
    // The truncated inputs count too: a source that ends early is decoded as far as it goes,
    // without a warning.
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(RunLengthDecodeTest, RunsStraddleWindowsAndBuffers) {
    const Bytes encoded{3, 'a', 'b', 'c', 'd', 253, '-', 0, 'e', 131, '!', 128};
    const Bytes expected = BytesOf("abcd----e" + std::string(126, '!'));
    for (const std::uint32_t window : {1u, 2u, 5u}) {
        for (const std::uint32_t buffer : {1u, 3u, 256u}) {
            SCOPED_TRACE(testing::Message() << window << " " << buffer);
            EXPECT_EQ(Decode(encoded, window, buffer), expected);
        }
    }
}

TEST(RunLengthDecodeTest, LeavesTheBytesAfterTheEndMarkerInTheSource) {
    auto source = std::make_unique<WindowedSource>(Bytes{1, 'o', 'k', 128, 'r', 's'}, 3);
    // The reference is taken before the move empties the pointer, and is valid while the decoder
    // lives.
    WindowedSource& raw = *source;
    RunLengthDecode decoder(std::move(source), 256);
    EXPECT_STREQ(decoder.GetName(), "RunLengthDecode");
    EXPECT_EQ(ReadAll(decoder), BytesOf("ok"));
    decoder.Flush();
    EXPECT_EQ(raw.Unread(), BytesOf("rs"));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
