/*
 * Feeds prepared Brotli streams to BrotliDecode whole, cut short, damaged and with bytes after the
 * end. Decode drains a new decoder in one call; the tests that inspect the decoder or its source
 * afterwards build their own. A cut stream ends silently, whereas a corrupt one ends with one
 * warning, and in both cases the bytes decoded before that point are delivered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Filters/BrotliDecode.h"
#include "Tests/Filters/CompressedSamples.h"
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

Bytes Decode(const Bytes& encoded, std::uint32_t window = 4096, std::uint32_t buffer_size = 65536) {
    return DecodeAll<BrotliDecode>(encoded, window, buffer_size);
}

const Bytes kHello(Testing::kHelloBrotli, std::end(Testing::kHelloBrotli));
const Bytes kPattern(Testing::kPatternBrotli, std::end(Testing::kPatternBrotli));

TEST(BrotliDecodeTest, DecodesAcrossWindowsAndBuffers) {
    const WarningRecorder warnings;
    EXPECT_EQ(Decode(kHello), BytesOf("Hello, Brotli!"));
    for (const std::uint32_t window : {1u, 100u, 65536u}) {
        // A buffer of one byte makes the decoder stop and resume for each byte of output, and a
        // window of one does the same for input; the result may not depend on either.
        for (const std::uint32_t buffer : {1u, 1000u, 65536u}) {
            SCOPED_TRACE(testing::Message() << window << " " << buffer);
            EXPECT_EQ(Decode(kPattern, window, buffer), Testing::PatternData());
        }
    }
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(BrotliDecodeTest, CutStreamEndsQuietlyAfterWhatWasDecoded) {
    const WarningRecorder warnings;
    const Bytes expected = Testing::PatternData();
    // The sample has to be longer than 200 bytes for this to be a cut.
    const Bytes decoded = Decode(Bytes(kPattern.begin(), kPattern.begin() + 200));
    EXPECT_GT(decoded.size(), 0u);
    // This has to stop the test on failure, because std::equal below walks the expected data for
    // as many bytes as were decoded.
    ASSERT_LT(decoded.size(), expected.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), expected.begin()));
    EXPECT_EQ(Decode(Bytes()), Bytes());
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(BrotliDecodeTest, CorruptMetaBlockHeaderEndsTheDataAfterOneWarning) {
    // The last meta-block header replaced by one with its reserved bit set.
    Bytes corrupt = kHello;
    // The damage lies behind the text, so the whole greeting still comes out before the error is
    // met.
    corrupt.back() = 0x0E;
    const WarningRecorder warnings;
    BrotliDecode decoder(std::make_unique<WindowedSource>(corrupt, 17), 65536);
    EXPECT_EQ(ReadAll(decoder), BytesOf("Hello, Brotli!"));
    EXPECT_EQ(decoder.Size(), 0u);
    ASSERT_EQ(warnings.Get().size(), 1u);
    // Finding the text at position 0 is a prefix test; whatever follows "Brotli error." in the
    // message is left open.
    EXPECT_EQ(warnings.Get()[0].message.rfind("Brotli error.", 0), 0u);
    EXPECT_EQ(warnings.Get()[0].condition, "result != brotli::BROTLI_DECODER_RESULT_ERROR");
    EXPECT_EQ(warnings.Get()[0].file, "Filters/BrotliDecode");
    EXPECT_EQ(warnings.Get()[0].function, "Process");
}

TEST(BrotliDecodeTest, LeavesTheBytesAfterTheStreamInTheSource) {
    Bytes stream = kHello;
    stream.insert(stream.end(), {'t', 'a', 'i', 'l'});
    auto source = std::make_unique<WindowedSource>(stream, 4096);
    WindowedSource& raw = *source;
    BrotliDecode decoder(std::move(source), 65536);
    EXPECT_STREQ(decoder.GetName(), "BrotliDecode");
    EXPECT_EQ(ReadAll(decoder), BytesOf("Hello, Brotli!"));
    // A window of 4096 can deliver the tail together with the stream. No Flush is called here, so
    // reading to the end must by itself hand back the surplus bytes.
    EXPECT_EQ(raw.Unread(), BytesOf("tail"));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
