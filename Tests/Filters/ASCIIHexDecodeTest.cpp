/*
 * Checks that ASCIIHexDecode turns pairs of hex digits into bytes, skips white space and stops at
 * the first byte that is neither. Decode drains a fresh decoder for the table and straddling
 * tests, while the last test keeps hold of the source to see where reading stopped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Filters/ASCIIHexDecode.h"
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
    return DecodeAll<ASCIIHexDecode>(BytesOf(text), window, buffer_size);
}

TEST(ASCIIHexDecodeTest, DecodesPairsUntilTheFirstOtherByte) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // An odd last digit counts as the high half of a byte, so "414>" gives 0x41 and 0x40. The NUL
    // case is written as two literals because "\042" would be read as one octal escape.
    const Case cases[] = {
        {"48 65 6c 6C 6f>", "Hello"},
        {"414>", "\x41\x40"},
        {"41G42", "\x41"},
        {"A", "\xA0"},
        {"4142", "AB"},
        {"", ""},
        {">", ""},
        // NUL ends the data; BS and VT are white space.
        {std::string("41\0"
                     "42",
                     5),
         "\x41"},
        {"4\b1\v42\r\n>", "AB"},
        {"4 1\t4\f2", "AB"},
    };
    // One recorder covers the whole table: a missing ">" or a stray byte ends the data without a
    // warning.
    const WarningRecorder warnings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode(c.text), BytesOf(c.expected));
    }
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(ASCIIHexDecodeTest, PairsStraddleWindowsAndBuffers) {
    // The closing "2>" is a lone digit, decoded as 0x20, which is the blank at the end of the
    // expected text.
    const std::string text = "48 65 6c 6C 6f 2C\n20 77 6F 72 6C 64 2>";
    for (const std::uint32_t window : {1u, 2u, 5u}) {
        for (const std::uint32_t buffer : {1u, 2u, 256u}) {
            SCOPED_TRACE(testing::Message() << window << " " << buffer);
            EXPECT_EQ(Decode(text, window, buffer), BytesOf("Hello, world "));
        }
    }
}

TEST(ASCIIHexDecodeTest, ConsumesTheEndMarkerOnly) {
    auto source = std::make_unique<WindowedSource>(BytesOf("41>rest"), 2);
    WindowedSource& raw = *source;
    ASCIIHexDecode decoder(std::move(source), 256);
    EXPECT_STREQ(decoder.GetName(), "ASCIIHexDecode");
    EXPECT_EQ(ReadAll(decoder), BytesOf("A"));
    decoder.Flush();
    // The second window is ">r", so the "r" delivered along with the marker has to be given back.
    EXPECT_EQ(raw.Unread(), BytesOf("rest"));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
