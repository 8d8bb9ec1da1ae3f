// The questions the editing layers ask of an engine font: the kind of its font program, its
// name and normalised family name, the Unicode text of a code and the code of a Unicode value,
// whether it has a glyph for a code, and glyph widths, each worked out once and kept in the
// font's tables. Also the document's table of font files, its default font, the composition
// table and the glyph-name list.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtBuffer.h"

namespace qel {
namespace PDF {
class MvtFont;
}

struct IPDoc;

// An entry of a document's font-file table.
struct IPFontFileEntry {
    char* name;
    PDF::MvtFont* markedFont;  // the font marked "MorvatFont"
    PDF::MvtFont* font;
    MvtBuffer* buffers[5];
    char* tempPath;
};

constexpr std::uint16_t kIPSyntheticSpace = 0xE501;
// The engine error code of a lookup whose result must not be kept.
constexpr std::int32_t kIPNoCacheError = 78;

// The kind of the font program from the font dictionary: 2 Type 1, 3 Type 1C, 4 Type 3,
// 5 TrueType, 8 CIDFontType0, 16 CIDFontType2, 0 for anything else; for no font 0, or 2 for
// the write-back.
std::int32_t ipFontGetType(const PDF::MvtFont* font, std::int32_t forWriteBack);
// Copies the "BaseFont" name, else the "Name", into the buffer (at most size - 1 bytes); gives
// 1, or 0 when neither exists.
std::int32_t ipFontGetName(const PDF::MvtFont* font, char* buffer, std::int32_t size);
// The normalised family name of the name (style words, subset tag and "MT" taken off) in the
// 512-byte buffer; the font's stored family name when it has one, kept in the font otherwise.
const char* ipFontFamilyName(PDF::MvtFont* font, char* buffer, const char* name);
// The compact full name and the family of the name into the two 512-byte buffers.
void ipFontNameForms(PDF::MvtFont* font, char* fullName, const char* name, char* family,
                     std::int32_t strip);
// The Unicode value of the code (below 32 gives 32); 0 when the font maps it to nothing.
std::int32_t ipFontCodeToUnicode(PDF::MvtFont* font, std::uint32_t code);
// The code that shows the Unicode value, or -1; with the space flag, 0xE501 for a space the
// font cannot show.
std::int32_t ipFontUnicodeToCode(PDF::MvtFont* font, std::uint32_t unicode, std::int32_t spaceFlag);
// 0 when the font shows the value; else 26 after raising "No such character in font".
std::int32_t ipFontHasChar(PDF::MvtFont* font, std::uint32_t unicode);
// 1 present, 0 absent, 2 cannot tell.
std::int32_t ipFontGlyphStatus(PDF::MvtFont* font, std::uint32_t code);
// 0 present, 73 absent, 2 cannot tell; 26 after raising "Font has no raw Font" when a Unicode
// value (fromUnicode set) has no code.
std::int32_t ipFontGlyphCheck(PDF::MvtFont* font, std::uint32_t code, std::int32_t fromUnicode);
// A new wide string of the code's Unicode text (units below 32 become spaces unless kept); none
// when the allocation fails.
ichar* ipFontCodeText(PDF::MvtFont* font, std::uint32_t code, std::int32_t keep);
// Each glyph whose code has no glyph in the font gets the synthetic space 0xE501 as its code,
// except spaces, codes that map to a space and right-to-left characters.
void ipFontMarkMissing(PDF::MvtFont* font, IPString* glyphs);
// The glyph width in thousandths of the text size.
float ipFontWidth(PDF::MvtFont* font, std::uint32_t code, std::uint32_t unicode,
                  std::int32_t* outOfRange, std::int32_t* placeholder);
// The glyph width; the font's missing width for a code beyond its range (and for the
// placeholder font's space), while a zero the font gives stays zero.
float ipFontWidthByChar(PDF::MvtFont* font, std::uint32_t code, std::int32_t* outOfRange);
// The Unicode value of the first composition-table row whose text equals the text, or -1.
std::int32_t ipComposeLookup(const char* text);
// The name at the index of the glyph-name list; none outside it.
const char* ipGlyphName(std::int32_t index);
// A font of the document's font-file table by name, subset tags left out: the marked font of an
// entry whose marked font's dictionary has "MorvatFont" (marked set), else the entry's font.
PDF::MvtFont* ipDocFontTableFind(IPDoc* document, const char* name, std::int32_t marked);
// The font of the first entry whose name equals the name exactly.
PDF::MvtFont* ipDocFontTableLookup(IPDoc* document, const char* name);
// Frees each entry's buffers and texts (deleting its temporary file), then the table.
void ipDocFontTableFree(IPFontFileEntry* table, std::int32_t count);
// A font that shows the character (the font choice for its one-character text).
PDF::MvtFont* ipDocFontForChar(IPDoc* document, PDF::MvtFont* font, std::uint32_t unicode);
// The process-wide default font, "NotoSansRegular" as the font choice gives it, chosen once.
PDF::MvtFont* ipDocDefaultFont(IPDoc* document);

}  // namespace qel
