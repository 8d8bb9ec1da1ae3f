// The registries of font files by name and by CJK ordering.
#include "PDF/Font/SubstituteRegistries.h"

#include <map>
#include <mutex>

#include "Common/StringRef.h"
#include "PDF/Font/SubstituteNames.h"

namespace qel {
namespace PDF {
namespace {

// The order matters, because a lookup takes the first prefix that fits and has a file: were
// "Japan" ahead of "Japan2", an ordering "Japan2" would get the file meant for "Japan".
constexpr const char* kOrderingPrefixes[] = {"Japan2", "Japan", "Korea", "CNS1", "GB1"};
constexpr std::size_t kOrderingCount = sizeof kOrderingPrefixes / sizeof kOrderingPrefixes[0];

// Guards both registries; every function that reads or changes one holds it throughout, and
// lookups copy the entry out before letting go.
std::mutex gl_registry_mutex;
// Name, then style, to file.
std::map<std::string, std::map<std::string, RegisteredFontFile>> gl_files_by_name;
// Slot i belongs to kOrderingPrefixes[i]; an empty path marks a slot without a file.
RegisteredFontFile gl_files_by_ordering[kOrderingCount];

// The length is compared first, so that the prefix is not cut from a shorter text.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const StringRef view(text);
    const StringRef wanted(prefix);
    return view.Length() >= wanted.Length() &&
           view.Substr(0, wanted.Length()).EqualsIgnoreCase(wanted);
}

// The caller holds the lock. The flags count only when the exact style is missing; `file` is left
// alone on failure.
bool FindStyle(const std::map<std::string, RegisteredFontFile>& styles, const std::string& style,
               bool bold, bool italic, RegisteredFontFile& file) {
    auto found = styles.find(style);
    if (found == styles.end() && bold && italic) {
        found = styles.find("BoldItalic");
    }
    if (found == styles.end() && italic) {
        found = styles.find("Italic");
    }
    if (found == styles.end() && bold) {
        found = styles.find("Bold");
    }
    if (found == styles.end()) {
        // The map sorts styles by their bytes, so "Black" is taken before "Light", whichever was
        // registered first.
        found = styles.begin();
    }
    if (found == styles.end()) {
        return false;
    }
    file = found->second;
    return true;
}

}  // namespace

void RegisterFontFileByName(const std::string& name, const std::string& style,
                            const RegisteredFontFile& file) {
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    // The name is stored as given, not normalised, so a lookup must reach this very spelling.
    gl_files_by_name[name][style.empty() ? "Regular" : style] = file;
}

bool FindFontFileByName(const std::string& name, bool bold, bool italic, RegisteredFontFile& file) {
    std::string normalised = name;
    std::string style;
    bool name_bold = false;
    bool name_italic = false;
    NormalizeFontName(normalised, style, name_bold, name_italic);
    if (style.empty()) {
        style = "Regular";
    }
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    // The spelling as given wins over the normalised one: with only "Arial" registered,
    // "ABCDEF+Arial" misses at first and matches once its subset tag is dropped.
    for (const std::string* key : {&name, static_cast<const std::string*>(&normalised)}) {
        const auto found = gl_files_by_name.find(*key);
        if (found != gl_files_by_name.end() &&
            FindStyle(found->second, style, bold || name_bold, italic || name_italic, file)) {
            return true;
        }
    }
    return false;
}

void ClearFontNameMap() {
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    gl_files_by_name.clear();
}

bool RegisterFontFileByOrdering(const std::string& prefix, const RegisteredFontFile& file) {
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    for (std::size_t i = 0; i < kOrderingCount; ++i) {
        // Registration needs the whole prefix, whereas a lookup only needs the ordering to start
        // with it: "GB" is refused here.
        if (StringRef(prefix).EqualsIgnoreCase(StringRef(kOrderingPrefixes[i]))) {
            gl_files_by_ordering[i] = file;
            return true;
        }
    }
    return false;
}

bool FindFontFileByOrdering(const std::string& ordering, RegisteredFontFile& file) {
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    for (std::size_t i = 0; i < kOrderingCount; ++i) {
        // Skipping empty slots lets an ordering "Japan2" fall back to the file of "Japan" when its
        // own slot is empty.
        if (!gl_files_by_ordering[i].path.empty() &&
            StartsWithNoCase(ordering, kOrderingPrefixes[i])) {
            file = gl_files_by_ordering[i];
            return true;
        }
    }
    return false;
}

void ClearFontLoadingTables() {
    const std::lock_guard<std::mutex> lock(gl_registry_mutex);
    for (RegisteredFontFile& file : gl_files_by_ordering) {
        file = RegisteredFontFile();
    }
}

}  // namespace PDF
}  // namespace qel
