// The engine's styles: the private dictionaries of paragraph styles, galley records, form-field
// records and text attributes under the "Styles" entry of the scratch resources, one array per
// type; lookup by inheritance through "ListStyle" and "Parent", private copies made before a
// shared style changes, the paragraph styles made for a font and size, the registration of
// style dictionaries met in content, the fonts and colours of styles and the copy-fit settings
// of galleys.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
}

struct IPColour;
struct IPDoc;
struct IPParser;
struct IPVisGroup;
struct IPVisText;

// A "Parent" chain is followed through at most this many styles.
constexpr std::int32_t kIPStyleDepth = 64;

struct IPCopyFit {
    std::int32_t DoShrink;
    std::int32_t ShrinkFonts;
    std::int32_t ShrinkLeading;
    std::int32_t DoStretch;
    std::int32_t StretchFonts;
    std::int32_t StretchLeading;
    std::int32_t fitting;
    std::int32_t OnlyFitIfOverSet;
    std::int32_t Alignment;
    std::int32_t DoLeading;
    std::int32_t DoFontSize;
    std::int32_t DoWordSpace;
    std::int32_t DoCharSpace;
    std::int32_t DoParaSpace;
    float MinParaSpace;
    float MaxParaSpace;
    float MinFontSize;
    float MaxFontSize;
    float MinLeading;
    float MaxLeading;
    std::int32_t MinWordSpace;
    std::int32_t MaxWordSpace;
    std::int32_t MinCharSpace;
    std::int32_t MaxCharSpace;
};

// The array of the type under the styles dictionary, made empty when missing; none for an
// unbound document.
SDF::Obj* ipDocGetStyleArray(IPDoc* document, const char* type);
// The last style of the type whose key equals the value; for "Para" then the first derived
// paragraph style that matches; none otherwise.
SDF::Obj* ipDocFindStyle(IPDoc* document, const char* type, const char* key, const SDF::Obj* value);
// Registers a style dictionary met in content on the parser's page. Gives 0, or 3 "Name for
// para" for a paragraph style without "Name".
std::int32_t ipDocRegisterStyle(IPParser* parser, SDF::Obj* dict);
// The value of the key in the style, in its "ListStyle" for a key holding "List", then the same
// up the "Parent" chain; the style that held it goes into *owner. None when the chain ends, loops
// or passes kIPStyleDepth styles.
SDF::Obj* ipStyleLookup(SDF::Obj* style, const char* key, SDF::Obj** owner);
// A number by inheritance; 0 when missing or not a number.
float ipStyleGetNumber(SDF::Obj* style, const char* key);
// An integer, real or boolean by inheritance as an integer (saturated); 0 otherwise.
std::int32_t ipStyleGetInt(SDF::Obj* style, const char* key);
SDF::Obj* ipStyleGetParent(SDF::Obj* style);
std::int32_t ipStyleHasParent(const SDF::Obj* style);
// A private style to change: a new paragraph style each time (a copy of one with a "Parent",
// else one whose "Parent" is the style); another style with a "Parent" itself, else a new one
// whose "Parent" it is.
SDF::Obj* ipStyleDerive(IPDoc* document, SDF::Obj* style);
// A private style that keeps the style's own values.
SDF::Obj* ipStylePrivateCopy(IPDoc* document, SDF::Obj* style);
void ipStyleSetName(SDF::Obj* style, const char* key, const char* name);
void ipStyleSetInt(SDF::Obj* style, const char* key, std::int32_t value);
void ipStyleSetObject(SDF::Obj* style, const char* key, SDF::Obj* value);
// The engine font of the style's inherited "Font"; with the fallback, the document's font named
// by the inherited "FontName", then written into the style.
PDF::MvtFont* ipStyleGetFont(IPDoc* document, SDF::Obj* style, std::int32_t fallback);
// A colour record of the document's colour store from the array under the key of the style
// itself: 1 component gray, 3 RGB, 4 CMYK; none otherwise.
IPColour* ipStyleGetColour(IPDoc* document, SDF::Obj* style, const char* key);
// A paragraph style for the font and size: without a name an existing shared one when there is
// one; else a new "PStyle%d" (or the given name). None when a step fails.
SDF::Obj* ipDocFindOrMakeParaStyle(IPDoc* document, const char* name, PDF::MvtFont* font,
                                   float size);
// The galley's "Galley" record, made and registered on first use.
SDF::Obj* ipGalleyGetRecord(IPDoc* document, IPVisGroup* galley);
// The "Field" record whose "ID" is the character's "FID" attribute, or none.
SDF::Obj* ipCharGetField(IPDoc* document, const IPVisText* text);
// The field's highlight colour: RGB of "Colour", else the palette colour of its "ID".
void ipFieldGetColour(SDF::Obj* field, IPColour* colour);
// 1 with the field's colour for a character of a field; 0 with the palette colour of ID 0.
std::int32_t ipCharGetFieldColour(IPDoc* document, const IPVisText* text, IPColour* colour);
// Reads the copy-fit keys of the galley record over the settings.
void ipGalleyReadCopyFit(IPCopyFit* settings, SDF::Obj* record);
// 3 when the galley's record shrinks or stretches its text to fit, else 0.
std::int32_t ipGalleyCopyFitMode(IPDoc* document, IPVisGroup* galley);

}  // namespace qel
