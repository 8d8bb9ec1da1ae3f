// The object factories of the readers of custom appearances and XFDF: an empty dictionary, a
// number from decimal text, and an integer attribute read from text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qel {
namespace SDF {

class Obj;

// Puts a new, empty dictionary that belongs to no document into `slot`.
void MakeEmptyDict(std::unique_ptr<Obj>& slot);

// A new number of the decimal integer at the start of `text` (leading blanks and a sign
// allowed, reading stops at the first other character). Text without digits raises
// std::invalid_argument, a value outside the 32-bit range std::out_of_range, both naming "stoi".
std::unique_ptr<Obj> MakeNumberFromText(const std::string& text);

// Reads `text` as MakeNumberFromText does into `field`; text that does not read leaves `field`
// as it was.
void SetIntAttribute(const std::string& text, std::int32_t& field);

}  // namespace SDF
}  // namespace qel
