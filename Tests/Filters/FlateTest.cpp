/*
 * Checks Flate encoding and decoding against zlib itself, in both directions and often byte for
 * byte. Helpers of the fixture make sample data, run it through plain zlib, and drive FlateDecode
 * and FlateEncode over a source or sink with windows of a chosen size. The encoder's stream is
 * complete only after Flush(), and the decoder reports damage as a recorded warning, not as an
 * exception. The last tests cover WholeFlateEncoder, which takes all the data in one call.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "Common/Exception.h"
#include "Filters/FlateDecode.h"
#include "Filters/FlateEncode.h"
#include "Filters/WholeFlateEncoder.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;
using Testing::WindowedSink;
using Testing::WindowedSource;
using Testing::WriteAll;
using TestSupport::WarningRecorder;

class FlateTest : public ::testing::Test {
protected:
    // The fixture is constructed anew for each test, so a test has a recorder of its own.
    WarningRecorder m_warnings;

    // Text-like data that compresses well, with random bytes mixed in.
    static Bytes SampleData(std::size_t size) {
        // Seeding with the size makes the data repeatable: two calls with the same size give the
        // same bytes. Data of different sizes differ in their random bytes, so one is not a prefix
        // of the other.
        std::mt19937 random(static_cast<std::uint32_t>(size));
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) {
            // Positions 0, 7, 14 and so on are random. The text is 16 characters long, so the
            // index never reaches its terminating null.
            data[i] = i % 7 == 0 ? static_cast<std::uint8_t>(random())
                                 : static_cast<std::uint8_t>("stream of words "[i % 16]);
        }
        return data;
    }

    // zlib's own one-shot compression at `level` (window bits 15, or -15 for raw data).
    static Bytes ZlibCompress(const Bytes& data, int level, int window_bits = MAX_WBITS) {
        // The zeroed structure also leaves the allocator hooks null, which makes zlib use its own.
        z_stream stream{};
        // Tests compare this output byte for byte with FlateEncode's, so the memory level and
        // strategy given here have to match what the encoder uses. Changing them can break those
        // tests though the data still decodes.
        EXPECT_EQ(Z_OK,
                  deflateInit2(&stream, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY));
        // deflateBound() gives an upper limit for the compressed size, so the single Z_FINISH call
        // below is sure to reach the end of the stream.
        Bytes out(deflateBound(&stream, data.size()));
        stream.next_in = const_cast<std::uint8_t*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    // What zlib itself inflates from `data` before it runs out or fails.
    static Bytes ZlibInflatePrefix(const Bytes& data) {
        z_stream stream{};
        EXPECT_EQ(Z_OK, inflateInit(&stream));
        // One MiB is more than the largest sample inflated here, 300000 bytes. Larger data would
        // be cut at this size without notice.
        Bytes out(1 << 20);
        stream.next_in = const_cast<std::uint8_t*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        // The result is not checked because truncated and damaged input is expected. What was
        // decoded up to that point is read from `total_out`.
        inflate(&stream, Z_SYNC_FLUSH);
        out.resize(stream.total_out);
        inflateEnd(&stream);
        return out;
    }

    // The source window sets how many compressed bytes are offered at a time, the buffer size how
    // many decoded bytes one fill can give.
    static Bytes Decode(const Bytes& encoded, std::uint32_t source_window = 4096,
                        std::uint32_t buffer_size = 4096, bool raw = false) {
        FlateDecode decoder(std::make_unique<WindowedSource>(encoded, source_window), buffer_size,
                            raw);
        return ReadAll(decoder);
    }

    static Bytes Encode(const Bytes& data, std::int32_t level = -1,
                        std::uint32_t sink_window = 4096, std::uint32_t buffer_size = 4096,
                        bool raw = false) {
        auto sink = std::make_unique<WindowedSink>(sink_window);
        // The encoder takes ownership of the sink, so the reference is taken before the move. It
        // stays good until the encoder is destroyed, which happens after the return value has been
        // built.
        WindowedSink& collected = *sink;
        FlateEncode encoder(std::move(sink), level, buffer_size, raw);
        WriteAll(encoder, data);
        // Without this call the sink would lack the data still buffered and the end of the stream.
        encoder.Flush();
        return collected.Written();
    }
};

// Both filters can be created without an attached filter. The encoder's own name differs from its
// decode name, which is the name of the filter that reads its output.
TEST_F(FlateTest, NamesItselfAndItsDecoder) {
    FlateDecode decoder(nullptr, 4096);
    FlateEncode encoder(nullptr, -1, 4096);
    EXPECT_STREQ("FlateDecode", decoder.GetName());
    EXPECT_STREQ("FlateEncode", encoder.GetName());
    EXPECT_STREQ("FlateDecode", encoder.GetDecodeName());
    EXPECT_TRUE(decoder.IsInputFilter());
    EXPECT_FALSE(encoder.IsInputFilter());
}

TEST_F(FlateTest, RoundTripsAcrossWindowAndBufferSizes) {
    struct Case {
        std::size_t size;
        std::uint32_t window;  // of the sink while encoding and of the source while decoding
        std::uint32_t buffer;  // of the encoder and of the decoder
    };
    // The sizes 4095, 4096 and 4097 lie around the buffer size, where a fill ends just before, at
    // or after the data. The one-byte window and the one-byte buffer force a stop at each
    // compressed or decoded byte.
    const Case cases[] = {{0, 4096, 4096},    {1, 4096, 4096},    {4095, 4096, 4096},
                          {4096, 4096, 4096}, {4097, 4096, 4096}, {100000, 1, 4096},
                          {100000, 7, 13},    {100000, 65536, 1}, {300000, 4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "size " << c.size << ", window " << c.window << ", buffer " << c.buffer);
        const Bytes data = SampleData(c.size);
        const Bytes encoded = Encode(data, -1, c.window, c.buffer);
        EXPECT_EQ(data, Decode(encoded, c.window, c.buffer));
        // Decoding with zlib as well rules out an encoder and decoder that agree with each other
        // on a wrong format.
        EXPECT_EQ(data, ZlibInflatePrefix(encoded));
    }
    EXPECT_TRUE(m_warnings.Get().empty());
}

// Level 0 brings stored blocks to the decoder, level 9 compressed ones. Negative window bits
// produce data without zlib header and checksum, which the decoder accepts when its raw flag is
// set.
TEST_F(FlateTest, DecodesZlibStreamsAndRawDeflateData) {
    const Bytes data = SampleData(50000);
    EXPECT_EQ(data, Decode(ZlibCompress(data, 9)));
    EXPECT_EQ(data, Decode(ZlibCompress(data, 0)));
    EXPECT_EQ(data, Decode(ZlibCompress(data, 6, -MAX_WBITS), 4096, 4096, true));
    EXPECT_TRUE(m_warnings.Get().empty());
}

// Equality with zlib's raw output shows that neither a header nor a checksum is added.
TEST_F(FlateTest, EncodesRawDeflateData) {
    const Bytes data = SampleData(20000);
    const Bytes encoded = Encode(data, 6, 4096, 4096, true);
    EXPECT_EQ(ZlibCompress(data, 6, -MAX_WBITS), encoded);
    EXPECT_EQ(data, Decode(encoded, 4096, 4096, true));
}

TEST_F(FlateTest, EmptySourceGivesEmptyStreamWithoutWarning) {
    // A source without a single byte and a missing source both count as an empty stream, not as a
    // damaged one.
    EXPECT_TRUE(Decode({}).empty());
    FlateDecode detached(nullptr, 4096);
    EXPECT_EQ(0u, detached.Size());
    EXPECT_TRUE(m_warnings.Get().empty());
}

// Callers go on reading the source behind the compressed data, so the decoder may consume only
// what belongs to the stream. With the window of 4096 the whole stream and the trailing bytes lie
// in one window, and just part of it may be taken.
TEST_F(FlateTest, LeavesBytesAfterTheStreamInTheSource) {
    const Bytes data = SampleData(3000);
    Bytes encoded = ZlibCompress(data, 6);
    const Bytes trailing = {'e', 'n', 'd', 's', 't', 'r', 'e', 'a', 'm'};
    encoded.insert(encoded.end(), trailing.begin(), trailing.end());
    for (std::uint32_t window : {1u, 5u, 4096u}) {
        auto source = std::make_unique<WindowedSource>(encoded, window);
        WindowedSource& raw = *source;
        FlateDecode decoder(std::move(source), 4096);
        EXPECT_EQ(data, ReadAll(decoder));
        EXPECT_EQ(trailing, raw.Unread()) << "window " << window;
    }
    EXPECT_TRUE(m_warnings.Get().empty());
}

// The cuts at 1 and 2 fall within and right after the two-byte zlib header, and those near the end
// fall in the four-byte checksum. At size - 4 all the data is there and just the checksum is
// missing. Running out of input gives no warning, and the second run with tiny windows must
// deliver the same bytes.
TEST_F(FlateTest, TruncatedStreamDeliversWhatZlibCanDecodeQuietly) {
    const Bytes encoded = ZlibCompress(SampleData(100000), 6);
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{100}, encoded.size() / 2,
                            encoded.size() - 4, encoded.size() - 1}) {
        const Bytes prefix(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(cut));
        const Bytes expected = ZlibInflatePrefix(prefix);
        EXPECT_EQ(expected, Decode(prefix, 4096)) << "cut at " << cut;
        EXPECT_EQ(expected, Decode(prefix, 3, 7)) << "cut at " << cut;
    }
    EXPECT_TRUE(m_warnings.Get().empty());
}

TEST_F(FlateTest, CorruptDataEndWithOneWarningAfterTheBytesDecodedBefore) {
    const Bytes data = SampleData(20000);
    const Bytes good = ZlibCompress(data, 6);

    Bytes bad_checksum = good;
    // The checksum is compared after the last block, so all the data comes out before the damage
    // is noticed.
    bad_checksum.back() ^= 0x01;

    Bytes bad_header = good;
    bad_header[1] ^= 0x01;  // the header check bits no longer match

    Bytes bad_block = ZlibCompress(data, 0);  // stored blocks: the damage position is known
    bad_block[2] |= 0x06;                     // block type 3, which does not exist

    Bytes bad_later_block = good;
    std::memset(bad_later_block.data() + good.size() / 2, 0xFF, 64);

    struct Case {
        const char* name;
        // A reference, so the encoded variants above must live as long as the table. The expected
        // bytes are held by value.
        const Bytes& encoded;
        Bytes expected;
    };
    const Case cases[] = {{"checksum", bad_checksum, data},
                          {"header", bad_header, {}},
                          {"block type", bad_block, {}},
                          {"later block", bad_later_block, ZlibInflatePrefix(bad_later_block)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below belongs to this case alone.
        m_warnings.Clear();
        const Bytes decoded = Decode(c.encoded);
        EXPECT_EQ(c.expected, decoded);
        // ASSERT ends the test here if the list is empty, which keeps the index 0 below valid.
        ASSERT_EQ(1u, m_warnings.Get().size());
        EXPECT_EQ("Flate stream is corrupt.", m_warnings.Get()[0].message);
        EXPECT_EQ("result == Z_OK", m_warnings.Get()[0].condition);
        EXPECT_EQ("Filters/FlateDecode", m_warnings.Get()[0].file);
    }
    // The later block case must really have decoded something before the damage.
    EXPECT_FALSE(cases[3].expected.empty());
}

// Inflating such a stream stops with a request for the dictionary. The decoder has none to give,
// so it yields no bytes and one warning, just as for damage.
TEST_F(FlateTest, PresetDictionaryStreamIsReportedAsCorrupt) {
    z_stream stream{};
    ASSERT_EQ(Z_OK, deflateInit(&stream, 6));
    const Bytes dictionary = {'w', 'o', 'r', 'd', 's'};
    // For a zlib stream the dictionary has to be set before the first deflate() call.
    ASSERT_EQ(Z_OK, deflateSetDictionary(&stream, dictionary.data(), 5));
    Bytes data = SampleData(100);
    Bytes out(512);
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    ASSERT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    out.resize(stream.total_out);
    deflateEnd(&stream);

    EXPECT_TRUE(Decode(out).empty());
    ASSERT_EQ(1u, m_warnings.Get().size());
    EXPECT_EQ("Flate stream is corrupt.", m_warnings.Get()[0].message);
}

// The 64 decoded bytes fill the buffer completely, so the end of the stream can coincide with a
// full window. That window must still be delivered, and the end shows as size 0 on the next
// access. A further Process() call also gives 0 and leaves the count at 64.
TEST_F(FlateTest, BufferFilledExactlyAtTheEndIsDeliveredBeforeTheEnd) {
    const Bytes data = SampleData(64);
    FlateDecode decoder(std::make_unique<WindowedSource>(ZlibCompress(data, 6), 4096), 64);
    ASSERT_EQ(64u, decoder.Size());
    EXPECT_EQ(0, std::memcmp(data.data(), decoder.Begin(), 64));
    decoder.Consume(64);
    EXPECT_EQ(0u, decoder.Size());
    EXPECT_EQ(0u, decoder.Process());
    EXPECT_EQ(64u, decoder.Count());
}

// The 16 MiB of zeros shrink to less than 20000 bytes. The decoder must not inflate beyond its
// buffer of 4096, however much the input would yield.
TEST_F(FlateTest, DecompressionBombIsDeliveredOneBufferAtATime) {
    const Bytes zeros(16 << 20, 0);
    const Bytes encoded = ZlibCompress(zeros, 9);
    ASSERT_LT(encoded.size(), 20000u);
    auto source = std::make_unique<WindowedSource>(encoded, 4096);
    WindowedSource& raw = *source;
    FlateDecode decoder(std::move(source), 4096);
    EXPECT_EQ(4096u, decoder.Size());
    // Reading the first window took only a few bytes of the compressed input.
    EXPECT_GT(raw.Unread().size(), encoded.size() - 64);
}

// Flushing an encoder that received no data must still write a whole stream, not leave the sink
// empty.
TEST_F(FlateTest, EmptyEncodedStreamIsComplete) {
    const Bytes expected = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(expected, Encode({}));
}

// The levels have no getter in this test, so each is recognized by output equal to zlib's at that
// level: 12 matches 9, and -7 matches the default just as -1 does.
TEST_F(FlateTest, LevelIsCappedAtNineAndNegativeMeansTheDefault) {
    EXPECT_EQ(-1, FlateEncode::GetDefaultCompressionLevel());
    const Bytes data = SampleData(30000);
    EXPECT_EQ(ZlibCompress(data, 9), Encode(data, 12));
    EXPECT_EQ(ZlibCompress(data, Z_DEFAULT_COMPRESSION), Encode(data, -1));
    EXPECT_EQ(ZlibCompress(data, Z_DEFAULT_COMPRESSION), Encode(data, -7));
    EXPECT_EQ(ZlibCompress(data, 1), Encode(data, 1));
    EXPECT_EQ(ZlibCompress(data, 0), Encode(data, 0));
}

// The last constructor argument sets the flag. The output must be identical to that of a plain
// level 9 stream.
TEST_F(FlateTest, RGBFlagStillGivesAStreamAtTheRequestedLevel) {
    const Bytes data = SampleData(30000);
    auto sink = std::make_unique<WindowedSink>(4096);
    WindowedSink& collected = *sink;
    FlateEncode encoder(std::move(sink), 9, 4096, false, true);
    WriteAll(encoder, data);
    encoder.Flush();
    EXPECT_EQ(ZlibCompress(data, 9), collected.Written());
}

// The first Flush() ends the stream, so a repeated one must neither add bytes nor flush the sink
// again.
TEST_F(FlateTest, SecondFlushWritesNothing) {
    auto sink = std::make_unique<WindowedSink>(4096);
    WindowedSink& collected = *sink;
    FlateEncode encoder(std::move(sink), -1, 4096);
    WriteAll(encoder, SampleData(1000));
    encoder.Flush();
    const Bytes first = collected.Written();
    EXPECT_EQ(1, collected.Flushes());
    encoder.Flush();
    EXPECT_EQ(first, collected.Written());
    EXPECT_EQ(1, collected.Flushes());
    // A finished encoder takes nothing more once its buffer is used up.
    WriteAll(encoder, SampleData(10000));
    EXPECT_EQ(0u, encoder.Size());
    EXPECT_EQ(first, collected.Written());
}

TEST_F(FlateTest, SinkWithoutRoomRaises) {
    // The action builds its encoder inside the lambda, so the encoder is destroyed while the
    // exception travels to the handler. Its destructor therefore must not throw.
    auto expect_corrupt = [](auto&& action, const char* function) {
        try {
            action();
            ADD_FAILURE() << "no exception";
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("The attached stream is corrupt", e.GetMessage());
            EXPECT_EQ("avail_out != 0", e.GetCondition());
            EXPECT_EQ("FlateEncode", e.GetFileName());
            EXPECT_EQ(function, e.GetFunction());
        }
    };
    // The buffer fills and has to be passed on: Process finds no room.
    expect_corrupt(
        [] {
            // The buffer holds 16 bytes, so the 17th forces a Process() call, and the sink has no
            // room at all.
            FlateEncode encoder(std::make_unique<WindowedSink>(4096, 0), 0, 16);
            WriteAll(encoder, SampleData(17));
        },
        "Process");
    // Finishing the stream needs more room than the sink has.
    expect_corrupt(
        [] {
            // The 100 bytes fit into the buffer of 4096, so writing succeeds and nothing is passed
            // on until Flush(). Level 0 does not shrink them, so they cannot fit into the 10 bytes
            // of the sink.
            FlateEncode encoder(std::make_unique<WindowedSink>(4096, 10), 0, 4096);
            WriteAll(encoder, SampleData(100));
            encoder.Flush();
        },
        "Flush");
    expect_corrupt(
        [] {
            // A missing sink is reported in the same way as a full one.
            FlateEncode encoder(nullptr, -1, 4096);
            encoder.Flush();
        },
        "Flush");
}

TEST_F(FlateTest, WholeEncoderGivesZlibStreamsThatBothDecodersRead) {
    // One encoder for every size, as a save uses it for all its object streams.
    WholeFlateEncoder encoder(1);
    // Size 0 comes first, where data() of the empty vector may be null. Going on with larger sizes
    // shows that nothing from an earlier call leaks into a later stream.
    for (const std::size_t size : {0, 1, 4095, 100000, 300000}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const Bytes data = SampleData(size);
        const Bytes encoded = encoder.Encode(data.data(), data.size());
        EXPECT_EQ(data, Decode(encoded));
        EXPECT_EQ(data, ZlibInflatePrefix(encoded));
        // Small data is left out because the fixed cost of a stream weighs too much there. For the
        // larger sizes, one random byte in seven leaves ample room to get below half.
        if (size > 4095) {
            EXPECT_LT(encoded.size(), data.size() / 2);
        }
    }
    EXPECT_TRUE(m_warnings.Get().empty());
}

// This encoder's scale ends at 12, while FlateEncode stops at 9. The default equals level 6, and
// the inequality of 1 and 12 shows that the level has an effect at all.
TEST_F(FlateTest, WholeEncoderLevelsNegativeMeansTheDefaultAndAbove12Counts12) {
    const Bytes data = SampleData(30000);
    const auto encode = [&data](std::int32_t level) {
        WholeFlateEncoder encoder(level);
        return encoder.Encode(data.data(), data.size());
    };
    EXPECT_EQ(encode(6), encode(-1));
    EXPECT_EQ(encode(12), encode(20));
    EXPECT_NE(encode(1), encode(12));
    // Level 0 stores the data.
    const Bytes stored = encode(0);
    // Stored data is not compressed, and the headers and checksum come on top, so the result is
    // larger than the input.
    EXPECT_GT(stored.size(), data.size());
    EXPECT_EQ(data, Decode(stored));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
