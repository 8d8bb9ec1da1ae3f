// What the file writer hands the PDF-syntax output of objects for one save: whether numbers
// read from the input file are written back with the text they had there, and the object that
// finds that text.
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace SDF {

class Number;

// Finds the token text a number had in the input file, by reading its object again.
class OriginalNumberSource {
public:
    virtual ~OriginalNumberSource() = default;

    // True and the text exactly as it stood in the input; false when the number was not read
    // from the input or its text cannot be found.
    virtual bool GetOriginalNumberString(const Number& number, std::string& text) = 0;
};

struct ObjWriteContext {
    // Non-zero: ask m_original_numbers for the text of every number written.
    std::uint8_t m_keep_original_numbers = 0;
    OriginalNumberSource* m_original_numbers = nullptr;
};

}  // namespace SDF
}  // namespace qel
