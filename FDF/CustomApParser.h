// The custom-appearance reader: an XML description of PDF objects (the element vocabulary DICT,
// ARRAY, STREAM, DATA, STRING, NAME, INT, FIXED, BOOL, NULL with their KEY, VAL and ENCODING
// attributes), carried Base64-encoded inside XFDF, rebuilt as objects of a document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Expat/XMLParser.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace FDF {

class CustomApParser : public XML::XMLParser {
public:
    // A reader over the XML of `reader` that makes its streams in `doc` (neither is owned).
    CustomApParser(Filters::FilterReader& reader, SDF::SDFDoc& doc);
    // Deletes the direct objects still on the stack (indirect ones belong to the document).
    ~CustomApParser();

    // Reads the whole input and gives the root object, which the caller owns when it is direct.
    // Raises "Unknown SDF element or corrupt custom AP object" for an element outside the
    // vocabulary, "Invalid custom AP: no dict inside the stream" for data whose element is no
    // dictionary, "Invalid custom AP: %s without VAL" for a BOOL, NAME, INT or FIXED without
    // its value, "Invalid custom AP: the VAL of %s is not a number in range" for an INT or
    // FIXED whose value the number factory refuses, "Exceeds maximum nesting level" for
    // elements nested deeper than the object model allows, and "Custom appearance parser logic
    // error: %d objects left on the stack" when elements are left open; the XML parser's
    // errors pass.
    SDF::Obj* Process();

    void StartElement(const char* name, const char** attributes) override;
    void EndElement(const char* name) override;
    void CharacterData(const char* data, std::int32_t length) override;

    // The factories of the elements: each takes the text of the element's "VAL" attribute (or
    // none) and gives a new object, owned by the caller (CustomApFactories.cpp).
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
    // A new number of the text read as a base-10 integer (the digits at its start); raises the
    // standard errors "stoi" as MakeFixedNumber does.
    SDF::Obj* MakeIntegerNumber(const char* value);
    // A new name of the text.
    SDF::Obj* NewName(const char* value);
    // A new empty array, dictionary (also the placeholder of a stream) or string; the text is
    // not used.
    SDF::Obj* MakeEmptyArray(const char* value);
    SDF::Obj* MakeEmptyDict(const char* value);
    SDF::Obj* NewEmptyString(const char* value = nullptr);

    // Set by a "DATA" element: its character data become the enclosing stream's data.
    bool m_pending_stream_data = false;

private:
    using Factory = SDF::Obj* (CustomApParser::*)(const char* value);

    // Turns the dictionary on top of the stack into a stream of the collected data.
    void CreateStream();

    SDF::SDFDoc& m_doc;
    std::string m_collected_text;
    // The open elements: the key each is put under in its parent, and its object.
    std::vector<std::pair<std::string, SDF::Obj*>> m_cur_obj;
    // Stream data are plain text (true) or hexadecimal (false).
    bool m_ascii = false;
    // The character before the next chunk of text is a line feed.
    bool m_after_line_feed = false;
    // The last chunk was text that was kept: a line break right after it adds one line feed.
    bool m_text_before = false;
    std::map<std::string, Factory> m_factories;
};

// The custom appearance of an XFDF "appearance" element's text: white space removed, Base64
// decoded, read by a CustomApParser into `doc`. The caller owns the result when it is direct.
SDF::Obj* ReadCustomAppearanceText(const std::string& text, SDF::SDFDoc& doc);

}  // namespace FDF
}  // namespace qel
