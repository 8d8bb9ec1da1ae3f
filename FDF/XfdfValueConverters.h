// The converters of XFDF attribute values that need more than copying: each takes the XFDF
// reader, the dictionary to write into and the attribute's text. Numbers are read with the C
// library's decimal conversion (no number gives 0). Errors of the object operations they call
// pass.
#pragma once

#include "Common/StringRef.h"
#include "FDF/XFDFParser.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

// Appends to `array` the numbers at the start of the text: decimal numbers as a content stream
// writes them, white space before each skipped and one "," (with `semicolons` also one ";")
// after each; reading stops at the first thing that is no number.
void AppendXfdfNumbers(SDF::Obj& array, StringRef text, bool semicolons);

// "flags": "F", the sum of the flag words found in the text ("noview" counts only at the start
// or after a ",", "locked" only before a "," or the end).
void ConvertXfdfFlags(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "justification" / "quadding": "Q" 2 for "Right-justified" or "right", 1 for "Centered" or
// "centered", else 0.
void ConvertXfdfJustification(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "page": "Page", the number minus 1.
void ConvertXfdfPage(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "intensity": "I" in the "BE" dictionary (made when absent).
void ConvertXfdfIntensity(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "replyType": "RT", the text with its first letter upper-cased and the others lower-cased.
void ConvertXfdfReplyType(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "symbol": "Sy" /P for "paragraph", else /None.
void ConvertXfdfSymbol(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "appearance": "AS" as a name; nothing for "_DEFAULT".
void ConvertXfdfAppearanceState(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "head" / "tail": element 0 / 1 of "LE" (made as [text /None] or [/None text] when absent);
// on a FreeText annotation the head is "LE" itself and the tail writes nothing.
void ConvertXfdfHead(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfTail(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "caption-offset-h" / "caption-offset-v": element 0 / 1 of "CO" (made as [0 0] when absent).
void ConvertXfdfCaptionOffsetH(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfCaptionOffsetV(XFDFParser& parser, SDF::Obj& dict, StringRef text);

// "color", "interior-color", "unredacted-interior-color", "TextColor": the entry of the key as
// [r g b] from "#RRGGBB" (each pair as the C library reads base-16 digits, divided by 255; the
// first character is not checked); "C" of a Redact annotation also as "OC". Raises "Invalid
// color value" for a text shorter than seven characters, writing nothing.
void ConvertXfdfColor(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfInteriorColor(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfUnredactedColor(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfTextColor(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "rect", "fringe", "coords", "callout": "Rect", "RD", "QuadPoints", "CL" as new arrays of the
// numbers ("callout" also separated by ";").
void ConvertXfdfRect(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfFringe(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfCoords(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfCallout(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "start": "L" becomes the numbers, followed by the first two numbers of an "L" of at least
// two (an "L" of fewer changes nothing). "end": the numbers appended to "L" (made when absent).
void ConvertXfdfLineStart(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfLineEnd(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// "dashes", "width", "style": "D", "W", "S" of "BS" (made as a new indirect dictionary when
// absent). The style "cloudy" is "S" /C of "BE" instead (made direct when absent) and leaves
// "BS" alone; the other styles are S, D, B, I, U by their XFDF words, any other an empty name.
void ConvertXfdfDashes(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfBorderWidth(XFDFParser& parser, SDF::Obj& dict, StringRef text);
void ConvertXfdfBorderStyle(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// Widget "flags": "F" from the widget flag words.
void ConvertXfdfWidgetFlags(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// Widget "index": the reader's widget index, when the text is a decimal integer; nothing is
// written.
void ConvertXfdfWidgetIndex(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// Widget "rotation": "R" of "MK" (made when absent) and the reader's rotation.
void ConvertXfdfWidgetRotation(XFDFParser& parser, SDF::Obj& dict, StringRef text);
// File "size": "DL" and "Size" of "Params" (made when absent).
void ConvertXfdfFileSize(XFDFParser& parser, SDF::Obj& dict, StringRef text);

}  // namespace FDF
}  // namespace qel
