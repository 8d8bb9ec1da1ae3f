// The name rules of font substitution: the font request of a font without a program, the choice
// of a standard font for a request, whether a provider's face is the family asked for, and the
// normalised form of a font name.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "FontSupport/FontRequest.h"

namespace qel {
namespace PDF {

class Font;
class FontImpl;

// The request for the font: from the substitute mark when it rebuilds one, else from the
// descriptor's names and weight or the font's name (a subset tag dropped), with bold, italic,
// monospace and serif from the flags and the family words, and, for a composite font, the
// language of its CID ordering. A /FontWeight that is not a number counts as absent.
FontSupport::FontRequest SubstituteFamilyFromName(FontImpl& font);
// The same for the implementation behind the handle.
FontSupport::FontRequest SubstituteFamilyFromHandle(const Font& font);
// The name the request starts from: the font's name without a descriptor; with one the longer
// of /FontFamily and /FontName (in UTF-16 units), /FontFamily when as long.
UString GetSubstituteBaseName(FontImpl& font);

// The standard font number (0 to 13) by the exact family names Times, Times Roman, Helvetica,
// Courier and Courier New (letter case ignored) and the style; 14 for any other family.
std::int32_t ChooseBase14Type(const FontSupport::FontRequest& request);
// The standard font number by the family's words: serif-looking gives Times, sans-looking
// Helvetica, Courier or Courier New Courier; 14 otherwise.
std::int32_t ChooseBase14TypeByWords(const FontSupport::FontRequest& request);
// Whether the case-folded family looks like a serif or a sans-serif family.
bool LooksSerif(StringRef folded_family);
bool LooksSans(StringRef folded_family);
// Helvetica (4 to 7) and Courier (8 to 11) by the request's bold and italic.
std::int32_t HelveticaByStyle(const FontSupport::FontRequest& request);
std::int32_t CourierByStyle(const FontSupport::FontRequest& request);
// Whether a face of the family and style is the requested family: equal once blanks, '_', '-'
// and '.' are skipped, or one of the known stand-ins (Liberation Serif for Times New Roman,
// Open Sans or Arimo for Arial, Arial Narrow as Arial of style Narrow, Arial Unicode MS).
bool FaceMatchesFamily(StringRef face_family, StringRef face_style, StringRef requested);

// Normalises a font name in place: drops a subset tag, splits a style after ',' or '-' (kept on
// the name unless it says bold or italic), keeps at most 31 bytes of letters, digits and '_'
// (the letter after a dropped character upper case), drops a trailing "MS" and then "PSMT", and
// makes any Trebuchet "TrebuchetMS".
void NormalizeFontName(std::string& name, std::string& style, bool& bold, bool& italic);

// The UTF-8 text with every code point case-folded; invalid text folds only ASCII letters.
std::string CaseFolded(StringRef text);

}  // namespace PDF
}  // namespace qel
