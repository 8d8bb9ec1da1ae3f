// Stand-in for the FDF custom-appearance reader until it exists: the pending-stream-data flag
// and the object factories of the elements "BOOL", "DATA", "NULL", "FIXED", "ARRAY" and of
// empty strings.
#pragma once

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

class CustomApParser {
public:
    // Set by a "DATA" element: its character data become the enclosing stream's data.
    bool m_pending_stream_data = false;

    // The factories take the text of the element's "VAL" attribute (or none) and give a new
    // object, owned by the caller (CustomApFactories.cpp).
    // A new boolean: true exactly for the text "true"; false for any other text and for none.
    SDF::Obj* NewBool(const char* value);
    // Sets the pending-stream-data flag and gives a new null as the data's placeholder.
    SDF::Obj* NewStreamDataPlaceholder(const char* value);
    // A new null of its own (never the document's shared null).
    SDF::Obj* NewNull(const char* value);
    // A new number of the text read as a double by the C library's decimal conversion (leading
    // white space skipped, the longest number at its start taken). Raises the standard
    // invalid-argument error "stod" when no number starts the text (none included) and the
    // standard out-of-range error "stod" when the number is beyond the range of doubles.
    SDF::Obj* MakeFixedNumber(const char* value);
    // A new empty array; the text is not used.
    SDF::Obj* MakeEmptyArray(const char* value);
    // A new empty string, which the reader fills from the element's data.
    SDF::Obj* NewEmptyString();
};

}  // namespace FDF
}  // namespace qel
