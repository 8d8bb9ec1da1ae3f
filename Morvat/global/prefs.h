// A small in-memory store of named sections of ordered key/value entries with wide-string
// values; the engine's text export keeps its settings in it. Keys occur once per section
// (compared ignoring case), except in the section "FILTER:", which may repeat them.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {

struct MvtPrefsEntry {
    char key[32];  // at most 31 bytes
    ichar* value;  // owned
    MvtPrefsEntry* next;
};

struct MvtPrefsSection {
    char name[60];           // at most 59 bytes
    MvtPrefsEntry* entries;  // in insertion order
    MvtPrefsSection* next;
};

struct MvtPrefs {
    MvtPrefsSection* sections;  // newest first
};

// A new empty store; none after raising code 4.
MvtPrefs* prefsCreate();
// Stores the value (which the store then owns) under the key of the section, making the section
// when it is new; a key of none only makes the section. Gives 0, or 4 when an allocation failed
// (the value is then freed).
std::int32_t prefsSet(MvtPrefs* store, const char* section, const char* key, ichar* value);
// The decimal text of n.
std::int32_t prefsSetInt(MvtPrefs* store, const char* section, const char* key, std::int32_t n);
// "true" or "false".
std::int32_t prefsSetBool(MvtPrefs* store, const char* section, const char* key, std::int32_t flag);
// The UTF-8 text decoded; none stores nothing.
std::int32_t prefsSetText(MvtPrefs* store, const char* section, const char* key, const char* utf8);
// A copy of the wide text; none as text or key stores nothing.
std::int32_t prefsSetIstr(MvtPrefs* store, const char* section, const char* key, const ichar* wide);
// Frees every section with its entries and values, then the store.
void prefsFree(MvtPrefs* store);

}  // namespace qel
