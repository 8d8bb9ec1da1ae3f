/*
 * Encodes doubles as Type 2 charstring operands. WriteNumber checks the writer and the range,
 * applies the optional rounding and picks a form; whole values go on to WriteInteger, which uses
 * the writer unchecked and so relies on that earlier test. A value too large for one operand is
 * built from smaller ones by recursion, and the operators written after them leave a single result
 * on the interpreter's stack.
 */
#include "TType/CFFBuilderStandIn.h"

#include <cmath>

#include "Common/Exception.h"

namespace qel {
namespace TType {

namespace {

constexpr const char* kFile = "TType/CFFBuilder";

// Type 2 operators after the escape byte 12.
constexpr std::uint8_t kEscape = 12;
constexpr std::uint8_t kAdd = 10;
constexpr std::uint8_t kMul = 24;
// A whole number is split by this factor when it leaves the 16-bit form.
constexpr std::int64_t kSplit = 16384;

}  // namespace

void CFFBuilder::WriteInteger(std::int64_t value) {
    Filters::FilterWriter& out = *mp_writer;
    if (value >= -107 && value <= 107) {
        out.WriteUChar(static_cast<std::uint8_t>(value + 139));
    } else if (value >= 108 && value <= 1131) {
        // 1000 gives v = 892, written as 250 and 124; -1000 takes the next branch and becomes 254
        // and 124.
        const std::int64_t v = value - 108;
        out.WriteUChar(static_cast<std::uint8_t>(v / 256 + 247));
        out.WriteUChar(static_cast<std::uint8_t>(v % 256));
    } else if (value >= -1131 && value <= -108) {
        const std::int64_t v = -value - 108;
        out.WriteUChar(static_cast<std::uint8_t>(v / 256 + 251));
        out.WriteUChar(static_cast<std::uint8_t>(v % 256));
    } else if (value >= -32768 && value <= 32767) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        out.WriteUChar(28);
        out.WriteUChar(static_cast<std::uint8_t>(v >> 8));
        out.WriteUChar(static_cast<std::uint8_t>(v));
    } else {
        // high * 16384 + low, with |low| < 16384.
        const std::int64_t high = value / kSplit;
        // Division truncates towards zero, so both parts share the sign: 100000 becomes 6, 16384,
        // mul, 1696, add. A high part beyond 16 bits is split again by the recursive call.
        const std::int64_t low = value - high * kSplit;
        WriteInteger(high);
        WriteInteger(kSplit);
        out.WriteUChar(kEscape);
        out.WriteUChar(kMul);
        if (low != 0) {
            WriteInteger(low);
            out.WriteUChar(kEscape);
            out.WriteUChar(kAdd);
        }
    }
}

void CFFBuilder::WriteNumber(double number) {
    if (mp_writer == nullptr) {
        throw Common::FormatException("mp_writer", 70, kFile, "WriteNumber",
                                      "No charstring writer is set");
    }
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) {
        throw Common::FormatException("std::isfinite(number)", 74, kFile, "WriteNumber",
                                      "The number cannot be written in a charstring");
    }
    // Rounding precedes the choice of form, so a value that rounds to a whole number gets the
    // integer form. With precision 0.5, 3.3 becomes 3.5.
    if (m_rounding && m_precision > 0) {
        number = std::round(number / m_precision) * m_precision;
    }
    const double whole = std::trunc(number);
    if (whole == number) {
        WriteInteger(static_cast<std::int64_t>(whole));
        return;
    }
    if (number >= -32768 && number < 32768) {
        // 1.5 * 65536 is 98304, or 0x00018000, so the bytes are 255, 0, 1, 128, 0.
        const std::uint32_t fixed =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(number * 65536.0)));
        mp_writer->WriteUChar(255);
        for (int shift = 24; shift >= 0; shift -= 8) {
            mp_writer->WriteUChar(static_cast<std::uint8_t>(fixed >> shift));
        }
        return;
    }
    // 40000.5 becomes 40000 (itself 2, 16384, mul, 7232, add), then 0.5 in fixed point, then add.
    WriteInteger(static_cast<std::int64_t>(whole));
    WriteNumber(number - whole);
    mp_writer->WriteUChar(kEscape);
    mp_writer->WriteUChar(kAdd);
}

}  // namespace TType
}  // namespace qel
