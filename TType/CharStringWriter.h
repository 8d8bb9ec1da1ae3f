// The Type 2 charstring number writer: the shortest integer operand, the 16.16 fixed form for
// fractions, and numbers beyond one operand built from several with the mul and add operators.
#pragma once

#include <cstdint>

#include "Filters/FilterWriter.h"

namespace qel {
namespace TType {

class CharStringWriter {
public:
    // One byte 32..246 for -107..107, two bytes 247..254 for 108..1131 and -1131..-108, 28 and
    // 16 bits up to the 16-bit range; beyond it f = v >> 10 and l = v & 1023 as f 1024 mul l add
    // (an f beyond 16 bits split the same way once more).
    void WriteInt(std::int32_t value);
    // With rounding on, the number is first rounded to the nearest multiple of
    // 1 / m_rounding_scale (ties to even). A whole number goes to WriteInt; another in
    // [-32768, 32768) is 255 and 16.16 fixed point (truncated); a larger one is its whole part,
    // its fraction and add. Raises for a number that is not finite or beyond 32 bits.
    void WriteNumber(double number);

    // The writer that receives the bytes; must be set while writing.
    Filters::FilterWriter* mp_output = nullptr;
    std::int32_t m_rounding_on = 0;
    std::uint32_t m_rounding_scale = 0;

private:
    // Steps 1 to 4 of WriteInt; false when the value needs more than one operand.
    bool WriteSingleOperand(std::int32_t value);
    void WriteOperator(std::uint8_t op);
};

}  // namespace TType
}  // namespace qel
