// The bytes a string has in the file, before decryption: the indirect object holding it is
// parsed again from its document's input by a parser that decrypts nothing, and the string is
// found at the same place in that copy.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "SDF/Private/ObjParser.h"

namespace qel {
namespace SDF {

class Indirect;
class Str;

// An object parser that keeps every string as the file stores it. An object of an object
// stream is read from the decoded stream alone (the strings there are not encrypted one by one:
// the stream is, as a whole).
class RawStringObjParser : public ObjParser {
public:
    using ObjParser::ObjParser;

    bool OnString(FlexVector<std::uint8_t>& bytes) override;
    void LoadCompressedObject(Indirect& entry, Indirect& obj_stm) override;
};

// The file's bytes of `target`, which lies inside the value of `holder`. Raises "Document is
// not attached to a file" when the holder's document has no input, "The parent object is not
// in the file" for an object that the file does not hold, and "The string is not in the file's
// copy of its object" when the copy has no string at the target's place.
FlexVector<std::uint8_t> ReadRawString(Indirect& holder, const Str& target);

}  // namespace SDF
}  // namespace qel
