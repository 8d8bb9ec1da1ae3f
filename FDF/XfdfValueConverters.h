// The converters of XFDF attribute values that need more than copying: each takes the XFDF
// reader's context, the dictionary to write into and the attribute's text. Numbers are read
// with the C library's decimal conversion (no number gives 0). Errors of the object
// operations they call pass.
#pragma once

#include "Common/StringRef.h"
#include "FDF/XFDFParserStandIn.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

using XfdfConverter = void (*)(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);

// "flags": "F", the sum of the flag words found in the text ("noview" counts only at the start
// or after a ",", "locked" only before a "," or the end).
void ConvertXfdfFlags(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "justification" / "quadding": "Q" 2 for "Right-justified" or "right", 1 for "Centered" or
// "centered", else 0.
void ConvertXfdfJustification(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "page": "Page", the number minus 1.
void ConvertXfdfPage(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "intensity": "I" in the "BE" dictionary (made when absent).
void ConvertXfdfIntensity(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "replyType": "RT", the text with its first letter upper-cased and the others lower-cased.
void ConvertXfdfReplyType(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "symbol": "Sy" /P for "paragraph", else /None.
void ConvertXfdfSymbol(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "appearance": "AS" as a name; nothing for "_DEFAULT".
void ConvertXfdfAppearanceState(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "head" / "tail": element 0 / 1 of "LE" (made as [text /None] or [/None text] when absent);
// on a FreeText annotation the head is "LE" itself and the tail writes nothing.
void ConvertXfdfHead(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
void ConvertXfdfTail(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
// "caption-offset-h" / "caption-offset-v": element 0 / 1 of "CO" (made as [0 0] when absent).
void ConvertXfdfCaptionOffsetH(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);
void ConvertXfdfCaptionOffsetV(XFDFParser::Context& context, SDF::Obj& dict, StringRef text);

}  // namespace FDF
}  // namespace qel
