/*
 * Frees nested heap records from the inside out, because the pointers to the children are lost
 * once their container is gone. Everything goes through std::free, so the records and their texts
 * must come from the malloc family. The settings record alone outlives its call, with its texts
 * nulled.
 */
#include "Morvat/global/release.h"

#include <cstdlib>

namespace qel {

void markupDefsFree(MvtMarkupDef* defs, std::int32_t count) {
    if (!defs) {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        for (ichar*& text : defs[i].texts) {
            std::free(text);
            text = nullptr;
        }
    }
    std::free(defs);
}

void markupSettingsClear(MvtMarkupSettings* settings) {
    if (!settings) {
        return;
    }
    for (char*& text : settings->texts) {
        std::free(text);
        text = nullptr;
    }
}

void textTableFree(MvtTextTable* table) {
    if (!table) {
        return;
    }
    for (std::int32_t i = 0; table->texts && i < table->count; ++i) {
        std::free(table->texts[i]);
    }
    std::free(table->texts);
    std::free(table);
}

void callbackSetFree(MvtCallbackSet* set) {
    if (!set) {
        return;
    }
    MvtCallbackNode* node = set->list;
    while (node) {
        // Read before the free, since the node's memory is gone afterwards.
        MvtCallbackNode* next = node->next;
        std::free(node);
        node = next;
    }
    for (std::int32_t i = 0; set->entries && i < set->count; ++i) {
        MvtCallbackEntry* entry = set->entries[i];
        if (!entry) {
            continue;
        }
        // The callback takes precedence over ownsData; with neither, the data is left alone.
        if (entry->release) {
            entry->release(entry->data);
        } else if (entry->ownsData) {
            std::free(entry->data);
        }
        std::free(entry);
    }
    std::free(set->entries);
    std::free(set);
}

}  // namespace qel
