// The choice of an output character map by font name: the engine's list of font maps, each a
// font-name pattern (the wildcard syntax of mvtWildMatch) with the map that text in such fonts
// is written with. The maps themselves come with the write-back of text.
#pragma once

namespace qel {

struct OutputCharMap;

struct MvtFontMap {
    MvtFontMap* next;
    char* pattern;  // narrow text
    OutputCharMap* map;
};

// The map of the entry whose pattern matches the whole font name, ignoring case; of several, the
// one with the longest pattern, the first in the list among equally long ones. None for an empty
// list, no name or no match.
OutputCharMap* outputMapForFont(const MvtFontMap* list, const char* fontName);

}  // namespace qel
