// The two process-wide registries of font files that a font without a program is drawn with
// before the substitution chain is tried: font files by font name and style, and one font file
// per CJK ordering. Nothing in the library fills them; a program that has such files registers
// them, and the terminate sequence empties both.
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace PDF {

struct RegisteredFontFile {
    std::string path;
    std::int32_t face_index = 0;
};

// Registers the file for the font name and style ("Regular" when empty), replacing an earlier
// one.
void RegisterFontFileByName(const std::string& name, const std::string& style,
                            const RegisteredFontFile& file);
// The file for the name as given, else as NormalizeFontName makes it, with its normalised style
// or "Regular"; a name without that style tries "BoldItalic", "Italic" and "Bold" as `bold` and
// `italic` allow, then the name's first style. False when none is registered.
bool FindFontFileByName(const std::string& name, bool bold, bool italic, RegisteredFontFile& file);
// Empties the registry by name.
void ClearFontNameMap();

// Registers the file for CJK orderings that start with one of "Japan2", "Japan", "Korea",
// "CNS1" and "GB1" (letter case ignored); other prefixes are refused (false).
bool RegisterFontFileByOrdering(const std::string& prefix, const RegisteredFontFile& file);
// The file of the first of those prefixes, in that order, that starts the ordering.
bool FindFontFileByOrdering(const std::string& ordering, RegisteredFontFile& file);
// Empties the registry by ordering.
void ClearFontLoadingTables();

}  // namespace PDF
}  // namespace qel
