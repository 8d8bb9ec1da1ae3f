#include "Morvat/global/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/utils.h"

namespace qel {
namespace {

MvtPrefsSection* FindOrAddSection(MvtPrefs* store, const char* name) {
    for (MvtPrefsSection* section = store->sections; section; section = section->next) {
        if (std::strcmp(section->name, name) == 0) {
            return section;
        }
    }
    auto* section =
        static_cast<MvtPrefsSection*>(mvtMalloc(sizeof(MvtPrefsSection), "Prefs Section"));
    if (!section) {
        return nullptr;
    }
    *section = MvtPrefsSection{};
    std::snprintf(section->name, sizeof(section->name), "%s", name);
    section->next = store->sections;
    store->sections = section;
    return section;
}

void RemoveKey(MvtPrefsSection* section, const char* key) {
    for (MvtPrefsEntry** link = &section->entries; *link; link = &(*link)->next) {
        if (mvtStricmp((*link)->key, key) == 0) {
            MvtPrefsEntry* found = *link;
            *link = found->next;
            std::free(found->value);
            std::free(found);
            return;
        }
    }
}

}  // namespace

MvtPrefs* prefsCreate() {
    auto* store = static_cast<MvtPrefs*>(mvtMalloc(sizeof(MvtPrefs), "Prefs"));
    if (store) {
        *store = MvtPrefs{};
    }
    return store;
}

std::int32_t prefsSet(MvtPrefs* store, const char* section, const char* key, ichar* value) {
    if (!store || !section) {
        std::free(value);
        return 0;
    }
    MvtPrefsSection* found = FindOrAddSection(store, section);
    if (!found) {
        std::free(value);
        return MVT_ERR_MEMORY;
    }
    if (!key) {
        std::free(value);
        return 0;
    }
    if (std::strcmp(found->name, "FILTER:") != 0) {
        RemoveKey(found, key);
    }
    auto* entry =
        static_cast<MvtPrefsEntry*>(mvtMalloc(sizeof(MvtPrefsEntry), "Prefs Section Entry"));
    if (!entry) {
        std::free(value);
        return MVT_ERR_MEMORY;
    }
    *entry = MvtPrefsEntry{};
    std::snprintf(entry->key, sizeof(entry->key), "%s", key);
    entry->value = value;
    MvtPrefsEntry** link = &found->entries;
    while (*link) {
        link = &(*link)->next;
    }
    *link = entry;
    return 0;
}

std::int32_t prefsSetInt(MvtPrefs* store, const char* section, const char* key, std::int32_t n) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", n);
    ichar* value = istrFromC(text);
    return value ? prefsSet(store, section, key, value) : mvtGetError();
}

std::int32_t prefsSetBool(MvtPrefs* store, const char* section, const char* key,
                          std::int32_t flag) {
    ichar* value = istrFromC(flag ? "true" : "false");
    return value ? prefsSet(store, section, key, value) : mvtGetError();
}

std::int32_t prefsSetText(MvtPrefs* store, const char* section, const char* key, const char* utf8) {
    if (!utf8) {
        return 0;
    }
    ichar* value = utf8toistrAlloc(utf8);
    return value ? prefsSet(store, section, key, value) : mvtGetError();
}

std::int32_t prefsSetIstr(MvtPrefs* store, const char* section, const char* key,
                          const ichar* wide) {
    if (!wide || !key) {
        return 0;
    }
    ichar* value = istrdup(wide);
    return value ? prefsSet(store, section, key, value) : mvtGetError();
}

void prefsFree(MvtPrefs* store) {
    if (!store) {
        return;
    }
    MvtPrefsSection* section = store->sections;
    while (section) {
        MvtPrefsEntry* entry = section->entries;
        while (entry) {
            MvtPrefsEntry* next_entry = entry->next;
            std::free(entry->value);
            std::free(entry);
            entry = next_entry;
        }
        MvtPrefsSection* next = section->next;
        std::free(section);
        section = next;
    }
    std::free(store);
}

}  // namespace qel
