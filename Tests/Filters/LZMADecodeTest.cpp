/*
 * Checks the LZMA filter on streams made by xz, reshaped to the layout the filter expects: 5
 * property bytes followed directly by coded data. Construction does no decoding, so bad input
 * shows up at the first Size() or read. The tests separate three outcomes: data that stop early
 * end quietly, too few property bytes raise one error, and unusable properties, corrupt data or
 * refused memory raise another. Window and buffer sizes are varied because neither may affect the
 * result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Common/Allocator.h"
#include "Common/Exception.h"
#include "Filters/LZMADecode.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/CompressedSamples.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;
using Testing::Bytes;
using Testing::DecodeAll;
using Testing::ReadAll;
using Testing::WindowedSource;

// `window` limits how much input the source shows at a time, and `buffer_size` is handed to the
// decoder; small values force it to stop and resume in mid-stream.
Bytes Decode(const Bytes& encoded, std::uint32_t window = 4096, std::uint32_t buffer_size = 16384) {
    return DecodeAll<LZMADecode>(encoded, window, buffer_size);
}

// The stream format the filter reads: the samples without their 8-byte size field.
template <std::size_t N>
Bytes WithoutSizeField(const std::uint8_t (&made_by_xz)[N]) {
    // Bytes 0 to 4 are the properties, 5 to 12 the size, and coded data start at 13. The result is
    // 8 bytes shorter than the sample.
    Bytes stream(made_by_xz, made_by_xz + 5);
    stream.insert(stream.end(), made_by_xz + 13, made_by_xz + N);
    return stream;
}

void ExpectDecodingError(const Bytes& encoded) {
    const Common::Exception e = Raised([&] { Decode(encoded); });
    EXPECT_STREQ(e.GetMessage(), "error in lzma decoding process");
    EXPECT_EQ(e.GetCondition(), "res == SZ_OK");
    EXPECT_EQ(e.GetFileName(), "LZMADecode");
    EXPECT_EQ(e.GetFunction(), "Process");
}

// Counts the pieces it hands out and takes back; refuses every request when `refuse` is set.
class CountingAllocator : public BasicAllocator {
public:
    explicit CountingAllocator(bool refuse = false) : m_refuse(refuse) {}
    void* Allocate(std::uint32_t size) override {
        // A refused request returns before the count, so `allocated` holds granted requests alone.
        if (m_refuse) {
            return nullptr;
        }
        ++allocated;
        return std::malloc(size);
    }
    void Free(void* pointer) override {
        // Calls with a null pointer are counted too, so equal totals also mean that none were made
        // in excess.
        ++freed;
        std::free(pointer);
    }
    int allocated = 0;
    int freed = 0;

private:
    bool m_refuse;
};

TEST(LZMADecodeTest, DecodesDataMadeByXzWithoutItsSizeField) {
    EXPECT_EQ(Decode(WithoutSizeField(Testing::kHelloLzma)),
              Bytes({'H', 'e', 'l', 'l', 'o', ',', ' ', 'L', 'Z', 'M', 'A', '!'}));
    const Bytes pattern = WithoutSizeField(Testing::kPatternLzma);
    // A window of 1 spreads the 5 property bytes over several windows, and a buffer of 1 makes the
    // decoder pause after single output bytes.
    for (const std::uint32_t window : {1u, 7u, 4096u}) {
        for (const std::uint32_t buffer : {1u, 1000u, 16384u}) {
            SCOPED_TRACE(testing::Message() << window << " " << buffer);
            EXPECT_EQ(Decode(pattern, window, buffer), Testing::PatternData());
        }
    }
}

TEST(LZMADecodeTest, SizeFieldIsNotPartOfTheFormat) {
    // Taken as coded data, the size field's first byte cannot start a range coder.
    ExpectDecodingError(Bytes(std::begin(Testing::kHelloLzma), std::end(Testing::kHelloLzma)));
}

TEST(LZMADecodeTest, EndsAtTheEndMarkerAndLeavesTheRestInTheSource) {
    Bytes stream = WithoutSizeField(Testing::kHelloLzma);
    stream.insert(stream.end(), {'t', 'a', 'i', 'l'});
    auto source = std::make_unique<WindowedSource>(stream, 4096);
    // The reference is taken before the move and stays valid while `decoder` owns the source.
    WindowedSource& raw = *source;
    LZMADecode decoder(std::move(source), 16384);
    EXPECT_STREQ(decoder.GetName(), "LZMADecode");
    EXPECT_EQ(ReadAll(decoder).size(), 12u);
    EXPECT_EQ(decoder.Size(), 0u);
    // The whole stream fits in one 4096-byte window, so the tail lay next to the coded data and
    // the filter must consume no more than it decoded.
    EXPECT_EQ(raw.Unread(), Bytes({'t', 'a', 'i', 'l'}));
}

// Five bytes are the least that is accepted: the properties are complete, no coded data follow,
// and the result is empty without an exception.
TEST(LZMADecodeTest, PropertiesAloneGiveAnEmptyStream) {
    const Bytes properties(Testing::kHelloLzma, Testing::kHelloLzma + 5);
    EXPECT_EQ(Decode(properties), Bytes());
}

TEST(LZMADecodeTest, CutDataEndQuietlyAfterWhatWasDecoded) {
    const Bytes pattern = WithoutSizeField(Testing::kPatternLzma);
    const Bytes expected = Testing::PatternData();
    for (const std::size_t cut : {6u, 100u, 300u}) {
        SCOPED_TRACE(cut);
        const Bytes decoded = Decode(Bytes(pattern.begin(), pattern.begin() + cut), 64, 1000);
        // Stopping here also keeps std::equal from running past the end of `expected`. A cut at 6
        // leaves a single coded byte after the properties.
        ASSERT_LT(decoded.size(), expected.size());
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), expected.begin()));
    }
}

TEST(LZMADecodeTest, TooFewPropertyBytesRaise) {
    for (const std::size_t length : {0u, 4u}) {
        SCOPED_TRACE(length);
        // With a window of 1 the filter has to gather bytes across windows before it can tell that
        // 4 are too few.
        const Common::Exception e =
            Raised([&] { Decode(Bytes(Testing::kHelloLzma, Testing::kHelloLzma + length), 1); });
        EXPECT_STREQ(e.GetMessage(), "Not enough data to get lzma properties");
        EXPECT_EQ(e.GetCondition(), "avail >= 5");
        EXPECT_EQ(e.GetFunction(), "Process");
    }
    LZMADecode unattached(nullptr, 16384);
    EXPECT_STREQ(Raised([&] { unattached.Size(); }).GetMessage(),
                 "Not enough data to get lzma properties");
}

TEST(LZMADecodeTest, UnusablePropertiesAndCorruptDataRaise) {
    Bytes bad_properties = WithoutSizeField(Testing::kHelloLzma);
    // The first property byte packs three parameters as (pb * 5 + lp) * 9 + lc, at most (4 * 5 +
    // 4) * 9 + 8 = 224, so 225 is the first value that cannot occur.
    bad_properties[0] = 225;
    ExpectDecodingError(bad_properties);

    Bytes corrupt = WithoutSizeField(Testing::kPatternLzma);
    // The damage starts well after the 5 property bytes, so those are accepted and the error
    // arises during decoding.
    for (std::size_t i = 40; i < 80; ++i) {
        corrupt[i] = 0xFF;
    }
    ExpectDecodingError(corrupt);
}

TEST(LZMADecodeTest, FailedDecoderRaisesAgain) {
    Bytes bad_properties = WithoutSizeField(Testing::kHelloLzma);
    bad_properties[0] = 225;
    LZMADecode decoder(std::make_unique<WindowedSource>(bad_properties, 4096), 16384);
    EXPECT_THROW(decoder.Size(), Common::Exception);
    // The second call must not pass the failure off as a normal end of data.
    EXPECT_THROW(decoder.Size(), Common::Exception);
}

TEST(LZMADecodeTest, TakesItsMemoryFromTheGivenAllocator) {
    CountingAllocator allocator;
    {
        LZMADecode decoder(
            std::make_unique<WindowedSource>(WithoutSizeField(Testing::kHelloLzma), 4096), 16384,
            &allocator);
        EXPECT_EQ(ReadAll(decoder).size(), 12u);
        EXPECT_GT(allocator.allocated, 0);
    }
    EXPECT_EQ(allocator.freed, allocator.allocated);

    CountingAllocator refusing(true);
    LZMADecode decoder(
        std::make_unique<WindowedSource>(WithoutSizeField(Testing::kHelloLzma), 4096), 16384,
        &refusing);
    // The refusal surfaces at the first use and takes the same error as corrupt data.
    const Common::Exception e = Raised([&] { decoder.Size(); });
    EXPECT_STREQ(e.GetMessage(), "error in lzma decoding process");
}

}  // namespace
}  // namespace Filters
}  // namespace qel
