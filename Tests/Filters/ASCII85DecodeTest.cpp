/*
 * Runs ASCII85Decode over short texts held in memory and compares both the bytes it gives and the
 * warnings raised on the way. The table and straddling tests go through Decode, which builds a
 * decoder and drains it in one call; the last two tests build their own because they look at the
 * source, the iterator or the state after the end. Each WarningRecorder is declared ahead of the
 * decoding it watches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Filters/ASCII85Decode.h"
#include "Filters/ExtBufInputFilter.h"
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

Bytes Decode(const std::string& text, std::uint32_t window = 4096,
             std::uint32_t buffer_size = 256) {
    return DecodeAll<ASCII85Decode>(BytesOf(text), window, buffer_size);
}

// Base-85 text of this sentence, folded into lines, with "z" for its aligned zero groups.
const std::string kFoldedText =
    "6tKkHA7]e&+Co&\"Bm\n+'.+EqL-F<G[=AU,D\n/ARfXhARlomAS,k$A\nM*r_!!\"-FATD]3B6%\n"
    "p5E-!QQFDl(@zzASu\n#~>";
// The explicit length keeps the NULs, at which a plain literal would stop. The four at offsets 42
// to 45 cross a group boundary and are coded as digits; the eight at 64 to 71 fill two groups,
// hence "zz"; "end" is a final group of three bytes in four characters.
const std::string kPlainText(
    "Decoders deliver what they decoded before.\0\0\0\0 Zero groups, too!\0\0\0\0\0\0\0\0end", 75);

TEST(ASCII85DecodeTest, DecodesGroupsAndEndMarkers) {
    struct Case {
        std::string text;
        std::string expected;
        std::size_t warnings;
    };
    // Five characters make four bytes and a final group of n makes n - 1, so "87cUR" gives "Hell"
    // and "DZ" gives "o". Wrapping is modulo 2^32: "uuuuu" is 85^5 - 1 = 4437053124, which leaves
    // 142085828, or 0x08780EC4.
    const Case cases[] = {
        {"87cURDZ~>", "Hello", 0},
        {std::string("8 7\tc\nU\rR\fD\0Z ~>", 16), "Hello", 0},
        {"z~>", std::string(4, '\0'), 0},
        {"zz~>", std::string(8, '\0'), 0},
        {"~>", "", 0},
        {"", "", 1},
        // Final groups of 2, 3 and 4 characters, with and without the end marker.
        {"@/~>", "a", 0},
        {"@:B~>", "ab", 0},
        {"@:E^~>", "abc", 0},
        {"@:E^", "abc", 1},
        {"87cURDZ", "Hello", 1},
        // A lone final character yields nothing.
        {"87cUR@~>", "Hell", 0},
        {"87cURDZ~x", "Hello", 1},
        {"87cURDZ~", "Hello", 1},
        // "z" is a digit inside a group; no byte is range-checked and the value wraps.
        {"!!z!!~>", std::string("\x00\x09\xCF\xD1", 4), 0},
        {"uuuuu~>", std::string("\x08\x78\x0E\xC4", 4), 0},
        {"\x01!!!!~>", std::string("\x9C\x6F\x69\xE0", 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A recorder for each case keeps the warnings of one text out of the count of the next.
        const WarningRecorder warnings;
        EXPECT_EQ(Decode(c.text), BytesOf(c.expected));
        EXPECT_EQ(warnings.Get().size(), c.warnings);
    }
}

TEST(ASCII85DecodeTest, ReportsAMissingEndMarker) {
    const WarningRecorder warnings;
    Decode("87cURDZ");
    ASSERT_EQ(warnings.Get().size(), 1u);
    EXPECT_EQ(warnings.Get()[0].message, "a85 bad EOD");
    EXPECT_EQ(warnings.Get()[0].condition, "false");
    EXPECT_EQ(warnings.Get()[0].file, "Filters/ASCII85Decode");
    EXPECT_EQ(warnings.Get()[0].function, "Process");
}

TEST(ASCII85DecodeTest, GroupsStraddleWindowsAndBuffers) {
    const WarningRecorder warnings;
    for (const std::uint32_t window : {1u, 2u, 7u, 4096u}) {
        for (const std::uint32_t buffer : {1u, 3u, 256u}) {
            SCOPED_TRACE(testing::Message() << window << " " << buffer);
            EXPECT_EQ(Decode(kFoldedText, window, buffer), BytesOf(kPlainText));
        }
    }
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(ASCII85DecodeTest, LeavesTheBytesAfterTheEndInTheSource) {
    auto source = std::make_unique<WindowedSource>(BytesOf("87cURDZ~>rest"), 4);
    // The decoder takes ownership of the source, so the reference is taken before the move and is
    // good only while the decoder lives.
    WindowedSource& raw = *source;
    ASCII85Decode decoder(std::move(source), 256);
    EXPECT_EQ(ReadAll(decoder), BytesOf("Hello"));
    EXPECT_EQ(decoder.Size(), 0u);
    decoder.Flush();
    // In windows of four the marker itself is split, "RDZ~" then ">res", so three bytes already
    // handed out must count as unread again.
    EXPECT_EQ(raw.Unread(), BytesOf("rest"));
}

TEST(ASCII85DecodeTest, IteratorDecodesFromTheSourcesPosition) {
    const std::string text = "87cURDZ~>";
    ASCII85Decode decoder(std::make_unique<ExtBufInputFilter>(StringRef(text.data(), 9)), 256);
    EXPECT_STREQ(decoder.GetName(), "ASCII85Decode");
    const std::unique_ptr<Filter> iterator = decoder.CreateInputIterator();
    // The iterator is drained first; the decoder must still give the whole text afterwards, so the
    // two keep separate positions.
    EXPECT_EQ(ReadAll(*iterator), BytesOf("Hello"));
    EXPECT_EQ(ReadAll(decoder), BytesOf("Hello"));

    const WarningRecorder warnings;
    ASCII85Decode unattached(nullptr, 16);
    EXPECT_EQ(ReadAll(*unattached.CreateInputIterator()), Bytes());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
