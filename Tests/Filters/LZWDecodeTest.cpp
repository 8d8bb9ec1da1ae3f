#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Filters/LZWDecode.h"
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

Bytes Decode(const Bytes& encoded, int early_change = 1, std::uint32_t window = 4096,
             std::uint32_t buffer_size = 256) {
    return DecodeAll<LZWDecode>(encoded, window, early_change, buffer_size);
}

constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEnd = 257;

// Packs codes most significant bit first, each in the width a PDF decoder reads it with: the
// width follows the next free code (plus early_change) as the decoder defines entries, one
// code behind the encoder.
Bytes PackCodes(const std::vector<std::uint32_t>& codes, int early_change) {
    Bytes out;
    std::uint32_t bits = 0;
    int bit_count = 0;
    std::uint32_t next = 258;
    int width = 9;
    bool after_clear = true;
    for (const std::uint32_t code : codes) {
        bits = bits << width | code;
        bit_count += width;
        while (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
        }
        if (code == kClear || (code != kEnd && next > 4096)) {
            next = 258;
            width = 9;
            after_clear = true;
        }
        if (code == kClear || code == kEnd) {
            continue;
        }
        if (after_clear) {
            after_clear = false;
            continue;
        }
        const int n = static_cast<int>(++next) + early_change;
        width = n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
    }
    if (bit_count > 0) {
        out.push_back(static_cast<std::uint8_t>(bits << (8 - bit_count)));
    }
    return out;
}

// The codes of a plain LZW encoder that starts with a clear code and clears again before the
// table runs out.
std::vector<std::uint32_t> EncodeCodes(const Bytes& data) {
    std::vector<std::uint32_t> codes{kClear};
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
    std::uint32_t next = 258;
    std::int32_t prefix = -1;
    for (const std::uint8_t byte : data) {
        if (prefix < 0) {
            prefix = byte;
            continue;
        }
        const auto found = table.find({static_cast<std::uint32_t>(prefix), byte});
        if (found != table.end()) {
            prefix = static_cast<std::int32_t>(found->second);
            continue;
        }
        codes.push_back(static_cast<std::uint32_t>(prefix));
        table[{static_cast<std::uint32_t>(prefix), byte}] = next++;
        if (next == 4094) {
            codes.push_back(kClear);
            table.clear();
            next = 258;
        }
        prefix = byte;
    }
    if (prefix >= 0) {
        codes.push_back(static_cast<std::uint32_t>(prefix));
    }
    codes.push_back(kEnd);
    return codes;
}

// Text-like data with random bytes mixed in, so that the table fills several times.
Bytes SampleData(std::size_t size) {
    std::mt19937 random(7);
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = i % 5 == 0 ? static_cast<std::uint8_t>(random())
                             : static_cast<std::uint8_t>("lzw tables "[i % 11]);
    }
    return data;
}

TEST(LZWDecodeTest, DecodesKnownCodeSequences) {
    struct Case {
        std::vector<std::uint32_t> codes;
        std::string expected;
    };
    const Case cases[] = {
        {{kClear, 'A', 'B', 258, kEnd}, "ABAB"},
        // The code being defined, used at once.
        {{kClear, 'A', 258, kEnd}, "AAA"},
        // Without a leading clear code, and cleared in the middle.
        {{'A', 'B', 258, kClear, 'C', 'D', 258, kEnd}, "ABABCDCD"},
        // No end code: the data end with the source.
        {{kClear, 'A', 'B'}, "AB"},
    };
    const WarningRecorder warnings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Decode(PackCodes(c.codes, 1)), BytesOf(c.expected));
    }
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(LZWDecodeTest, RoundTripsAcrossWidthsWindowsAndBuffers) {
    const Bytes data = SampleData(60000);
    const std::vector<std::uint32_t> codes = EncodeCodes(data);
    ASSERT_GT(std::count(codes.begin(), codes.end(), kClear), 2);
    const WarningRecorder warnings;
    for (const int early_change : {0, 1}) {
        const Bytes encoded = PackCodes(codes, early_change);
        for (const std::uint32_t window : {1u, 3u, 4096u}) {
            for (const std::uint32_t buffer : {1u, 256u, 5000u}) {
                SCOPED_TRACE(testing::Message() << early_change << " " << window << " " << buffer);
                EXPECT_EQ(Decode(encoded, early_change, window, buffer), data);
            }
        }
    }
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(LZWDecodeTest, EarlyChangeWidensTheCodesOneCodeEarlier) {
    // 254 literals define 253 entries: the next free code is then 511.
    std::vector<std::uint32_t> codes{kClear};
    Bytes expected;
    for (std::uint32_t i = 0; i < 254; ++i) {
        codes.push_back('a' + i % 26);
        expected.push_back(static_cast<std::uint8_t>('a' + i % 26));
    }
    codes.push_back('Z');
    codes.push_back(kEnd);
    expected.push_back('Z');
    const Bytes early = PackCodes(codes, 1);
    const Bytes late = PackCodes(codes, 0);
    EXPECT_EQ(Decode(early, 1), expected);
    EXPECT_EQ(Decode(late, 0), expected);
    // The first code after the 254 literals is 10 bits wide with early change, 9 without.
    EXPECT_NE(Decode(early, 0), expected);
    EXPECT_NE(Decode(late, 1), expected);
}

TEST(LZWDecodeTest, CodeBeyondTheNextFreeCodeEndsTheData) {
    const WarningRecorder warnings;
    EXPECT_EQ(Decode(PackCodes({kClear, 'A', 'B', 300, 'C', kEnd}, 1)), BytesOf("AB"));
    ASSERT_EQ(warnings.Get().size(), 1u);
    EXPECT_EQ(warnings.Get()[0].message, "Unexpected code encountered in LZW stream");
    EXPECT_EQ(warnings.Get()[0].condition, "false");
    EXPECT_EQ(warnings.Get()[0].file, "Filters/LZWDecode");
    EXPECT_EQ(warnings.Get()[0].function, "DecodeNextCode");
}

TEST(LZWDecodeTest, FullTableWithoutClearCodeIsResetAfterOneWarning) {
    // After the first literal every literal defines an entry: 3840 literals fill the table.
    std::vector<std::uint32_t> codes{kClear};
    Bytes expected;
    for (std::uint32_t i = 0; i < 3840 + 300; ++i) {
        codes.push_back(i % 256);
        expected.push_back(static_cast<std::uint8_t>(i % 256));
    }
    // A code defined after the reset.
    codes.push_back(258);
    expected.push_back(static_cast<std::uint8_t>(3840 % 256));
    expected.push_back(static_cast<std::uint8_t>(3841 % 256));
    codes.push_back(kEnd);
    const WarningRecorder warnings;
    EXPECT_EQ(Decode(PackCodes(codes, 1)), expected);
    ASSERT_EQ(warnings.Get().size(), 1u);
    EXPECT_EQ(warnings.Get()[0].message, "Unexpected clear-table code encountered in LZW stream");
}

TEST(LZWDecodeTest, DamagedDataStayWithinTheDecodersBounds) {
    // A code equal to the next free code right after a clear leaves the table inconsistent.
    EXPECT_LE(Decode(PackCodes({kClear, 258, 'A', 258, 259, kEnd}, 1)).size(), 6u);
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        Bytes garbage(2000);
        for (std::uint8_t& byte : garbage) {
            byte = static_cast<std::uint8_t>(random());
        }
        // Each code of at least 9 bits yields at most one table string.
        EXPECT_LE(Decode(garbage, round % 2).size(), garbage.size() * 8 / 9 * 4097);
    }
}

TEST(LZWDecodeTest, NamesItself) {
    LZWDecode decoder(nullptr, 1, 256);
    EXPECT_STREQ(decoder.GetName(), "LZWDecode");
    EXPECT_EQ(ReadAll(decoder), Bytes());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
