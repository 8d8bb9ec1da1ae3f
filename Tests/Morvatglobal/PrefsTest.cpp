// Preference sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/prefs.h"

namespace qel {
namespace {

// The store is released through prefsFree when the test ends.
struct PrefsDeleter {
    void operator()(MvtPrefs* store) const { prefsFree(store); }
};

// Compares the names exactly, including case, and returns the first section that matches, or null.
const MvtPrefsSection* Section(const MvtPrefs* store, const std::string& name) {
    for (const MvtPrefsSection* section = store->sections; section; section = section->next) {
        if (name == section->name) {
            return section;
        }
    }
    return nullptr;
}

// The section's entries as "key=value".
std::vector<std::string> Entries(const MvtPrefsSection* section) {
    std::vector<std::string> entries;
    // A missing section gives an empty list, so a test can compare the result without checking for
    // null first.
    for (const MvtPrefsEntry* entry = section ? section->entries : nullptr; entry;
         entry = entry->next) {
        const std::u16string value(entry->value);
        entries.push_back(std::string(entry->key) + "=" + std::string(value.begin(), value.end()));
    }
    return entries;
}

TEST(EnginePrefs, AKeyOccursOnceIgnoringCaseAndMovesToTheEnd) {
    std::unique_ptr<MvtPrefs, PrefsDeleter> store(prefsCreate());
    ASSERT_EQ(0, prefsSetInt(store.get(), "A", "Size", 10));
    ASSERT_EQ(0, prefsSetBool(store.get(), "A", "Flag", 7));
    // "size" matches "Size": the old entry goes and the new one is added at the end with its own
    // spelling, so Flag comes first. The 7 given for Flag is stored as "true".
    ASSERT_EQ(0, prefsSetText(store.get(), "A", "size", "twelve"));
    EXPECT_EQ((std::vector<std::string>{"Flag=true", "size=twelve"}),
              Entries(Section(store.get(), "A")));
}

TEST(EnginePrefs, TheFilterSectionKeepsRepeatedKeys) {
    std::unique_ptr<MvtPrefs, PrefsDeleter> store(prefsCreate());
    prefsSetIstr(store.get(), "FILTER:", "k", u"1");
    // In the section named "FILTER:" a second k is added behind the first and does not replace it,
    // whichever setter stores it.
    prefsSetIstr(store.get(), "FILTER:", "k", u"2");
    prefsSetBool(store.get(), "FILTER:", "k", 0);
    EXPECT_EQ((std::vector<std::string>{"k=1", "k=2", "k=false"}),
              Entries(Section(store.get(), "FILTER:")));
}

TEST(EnginePrefs, NamesAreCutAndNoneStoresNothing) {
    std::unique_ptr<MvtPrefs, PrefsDeleter> store(prefsCreate());
    const std::string long_name(70, 's');
    prefsSetInt(store.get(), long_name.c_str(), "a", 1);
    // The stored name is cut to 59 characters but looked up with all 70, so the second call makes
    // another section of the same name.
    prefsSetInt(store.get(), long_name.c_str(), "b", 2);
    ASSERT_NE(nullptr, store->sections);
    EXPECT_EQ(long_name.substr(0, 59), store->sections->name);
    ASSERT_NE(nullptr, store->sections->next);  // the full name found no section
    EXPECT_EQ(long_name.substr(0, 59), store->sections->next->name);

    // With a null value or a null key these setters store nothing and do not even create the
    // section.
    prefsSetText(store.get(), "B", "k", nullptr);
    prefsSetIstr(store.get(), "B", nullptr, u"v");
    EXPECT_EQ(nullptr, Section(store.get(), "B"));
    // prefsSet with neither key nor value, by contrast, creates the section and leaves it empty.
    prefsSet(store.get(), "C", nullptr, nullptr);
    ASSERT_NE(nullptr, Section(store.get(), "C"));
    EXPECT_EQ(nullptr, Section(store.get(), "C")->entries);
    const std::string long_key(40, 'k');
    // A key is cut as well, to 31 characters.
    prefsSetInt(store.get(), "C", long_key.c_str(), 3);
    EXPECT_EQ((std::vector<std::string>{long_key.substr(0, 31) + "=3"}),
              Entries(Section(store.get(), "C")));
}

}  // namespace
}  // namespace qel
