// The release of records that other parts of the engine fill: the markup definitions and the
// export settings of a text export, text tables and callback sets. Each takes none as nothing.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {

// One markup kind of a text export: four owned texts, the second and third being the start and
// end markup, and the nesting level.
struct MvtMarkupDef {
    ichar* texts[4];
    std::int32_t nestingLevel;
};

// The export settings' four owned texts.
struct MvtMarkupSettings {
    char* texts[4];
};

struct MvtTextTable {
    std::int32_t count;
    char** texts;  // count owned texts, in an owned array
};

struct MvtCallbackNode {
    MvtCallbackNode* next;
};

struct MvtCallbackEntry {
    void* data;
    void (*release)(void* data);  // when set, releases the data
    std::uint8_t ownsData;        // without a release callback: the data is freed
};

struct MvtCallbackSet {
    MvtCallbackNode* list;
    std::int32_t count;
    MvtCallbackEntry** entries;  // count owned entries, in an owned array
};

// Frees each definition's four texts (clearing them), then the array.
void markupDefsFree(MvtMarkupDef* defs, std::int32_t count);
// Frees the four texts and clears them.
void markupSettingsClear(MvtMarkupSettings* settings);
// Frees each text, the array and the table.
void textTableFree(MvtTextTable* table);
// Frees the list's nodes, then releases each entry's data and frees the entry, then the set.
void callbackSetFree(MvtCallbackSet* set);

}  // namespace qel
