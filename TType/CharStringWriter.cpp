#include "TType/CharStringWriter.h"

#include <cmath>

#include "Common/Exception.h"

namespace qel {
namespace TType {

namespace {

constexpr const char* kFile = "TType/CharStringWriter";
// Type 2 operators after the escape byte 12.
constexpr std::uint8_t kAdd = 10;
constexpr std::uint8_t kMul = 24;

}  // namespace

void CharStringWriter::WriteOperator(std::uint8_t op) {
    mp_output->WriteUChar(12);
    mp_output->WriteUChar(op);
}

bool CharStringWriter::WriteSingleOperand(std::int32_t value) {
    Filters::FilterWriter& out = *mp_output;
    if (value >= -107 && value <= 107) {
        out.WriteUChar(static_cast<std::uint8_t>(value + 139));
    } else if (value >= 108 && value <= 1131) {
        out.WriteUChar(static_cast<std::uint8_t>((value + 63124) >> 8));
        out.WriteUChar(static_cast<std::uint8_t>((value - 108) & 255));
    } else if (value >= -1131 && value <= -108) {
        out.WriteUChar(static_cast<std::uint8_t>((64148 - value) >> 8));
        out.WriteUChar(static_cast<std::uint8_t>((64148 - value) & 255));
    } else if (value >= -32768 && value <= 32767) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        out.WriteUChar(28);
        out.WriteUChar(static_cast<std::uint8_t>(v >> 8));
        out.WriteUChar(static_cast<std::uint8_t>(v & 255));
    } else {
        return false;
    }
    return true;
}

void CharStringWriter::WriteInt(std::int32_t value) {
    if (mp_output == nullptr) {
        throw Common::FormatException("mp_output", 0, kFile, "WriteInt",
                                      "No charstring writer is set");
    }
    if (WriteSingleOperand(value)) {
        return;
    }
    // value = f * 1024 + l with 0 <= l < 1024 (arithmetic shift).
    const std::int32_t f = value >> 10;
    const std::int32_t l = value & 1023;
    if (!WriteSingleOperand(f)) {
        WriteInt(value >> 20);
        WriteInt(1024);
        WriteOperator(kMul);
        WriteInt(f & 1023);
        WriteOperator(kAdd);
    }
    WriteInt(1024);
    WriteOperator(kMul);
    WriteInt(l);
    WriteOperator(kAdd);
}

void CharStringWriter::WriteNumber(double number) {
    if (mp_output == nullptr) {
        throw Common::FormatException("mp_output", 0, kFile, "WriteNumber",
                                      "No charstring writer is set");
    }
    if (m_rounding_on != 0 && m_rounding_scale != 0) {
        number = std::nearbyint(number * m_rounding_scale) / m_rounding_scale;
    }
    if (!std::isfinite(number) || number < -2147483648.0 || number >= 2147483648.0) {
        throw Common::FormatException("std::isfinite(number)", 0, kFile, "WriteNumber",
                                      "The number cannot be written in a charstring");
    }
    const double whole = std::floor(number);
    const std::int32_t i = static_cast<std::int32_t>(whole);
    if (number == whole) {
        WriteInt(i);
        return;
    }
    if (number >= -32768 && number < 32768) {
        const std::uint32_t fixed =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(number * 65536.0));
        mp_output->WriteUChar(255);
        for (int shift = 24; shift >= 0; shift -= 8) {
            mp_output->WriteUChar(static_cast<std::uint8_t>(fixed >> shift));
        }
        return;
    }
    WriteInt(i);
    WriteNumber(number - whole);
    WriteOperator(kAdd);
}

}  // namespace TType
}  // namespace qel
