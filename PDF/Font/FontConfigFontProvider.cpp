// The process-wide fontconfig state, its background set-up and end, and the face provider's
// search over the installed fonts.
#include "PDF/Font/FontConfigFontProvider.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "Common/Exception.h"
#include "Common/FileSystem.h"
#include "Common/XMLUtils.h"
#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontConfigFontSet.h"
#include "FontSupport/FontConfigScoring.h"
#include "FontSupport/FontNameSimilarity.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFontConfig.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Font/FontConfigFontProvider";
// The worst score and weight distance: a search starts from it, so a candidate has to score below
// it to be taken.
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
// The characters that part words for LongestWord; a run of them yields no word, so "A - B" has
// words of length 1.
constexpr const char* kWordBreaks = " _-.,";

// The fixed tail of the configuration text. BuildConfigText opens the fontconfig element and this
// text closes it, so it has to come last. The rules put Serif ahead of Times New Roman, and Mono
// ahead of a family whose name contains Courier, such as Courier New.
constexpr const char* kRulesText =
    "<match target=\"pattern\">\n"
    "\t\t<test name=\"family\" mode=\"eq\">\n"
    "\t\t\t<string>Times New Roman</string>\n"
    "\t\t</test>\n"
    "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
    "\t\t\t<string>Serif</string>\n"
    "\t\t</edit>\n"
    " </match>\n"
    " <match target=\"pattern\">\n"
    "\t\t<test name=\"family\" compare=\"contains\">\n"
    "\t\t\t<string>Courier</string>\n"
    "\t\t</test>\n"
    "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
    "\t\t\t<string>Mono</string>\n"
    "\t\t</edit>\n"
    " </match>\n"
    "</fontconfig>\n";

// Family name to the position of the first font of the sorted set that carries it. New names
// go to a small unsorted buffer that a lookup folds into the sorted array once it passes 8.
class FamilyIndex {
public:
    // Drops the entries and makes room for one name per font. This is capacity, not a limit: a
    // font may carry several family names.
    void Reset(std::size_t fonts) {
        m_main.clear();
        m_buffer.clear();
        m_main.reserve(fonts);
    }

    // The entry's position, or none.
    std::int32_t* Find(StringRef name) {
        // The buffer is scanned one by one, so it is kept short: with a ninth entry waiting, the
        // next lookup folds it first. A lookup can therefore move entries, and needs the same lock
        // as a change.
        if (m_buffer.size() > 8) {
            Fold();
        }
        for (Entry& entry : m_buffer) {
            if (entry.name == name) {
                return &entry.position;
            }
        }
        // The search relies on the order by name that Fold leaves, and has to compare in the same
        // way. The pointer returned goes into a vector, so it holds until the next Add or Fold.
        const auto found = std::lower_bound(
            m_main.begin(), m_main.end(), name,
            [](const Entry& entry, StringRef wanted) { return entry.name < wanted; });
        return found != m_main.end() && found->name == name ? &found->position : nullptr;
    }

    // Does not look for a duplicate: the caller calls Find first and adds a name that is absent,
    // so that each name keeps a single position.
    void Add(std::int32_t position, StringRef name) { m_buffer.push_back({position, name}); }

    // Moves the buffered entries into the main array and sorts the whole of it again, since the
    // new ones are appended without regard to order.
    void Fold() {
        while (!m_buffer.empty()) {
            m_main.push_back(m_buffer.back());
            m_buffer.pop_back();
        }
        std::sort(m_main.begin(), m_main.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }

    void Clear() {
        // Swapping with an empty vector gives the memory back as well, where clear() would keep
        // the capacity.
        std::vector<Entry>().swap(m_main);
        std::vector<Entry>().swap(m_buffer);
    }

private:
    struct Entry {
        std::int32_t position;
        StringRef name;
    };
    std::vector<Entry> m_main;
    std::vector<Entry> m_buffer;
};

// Whether a set-up has been claimed, not whether it is done. It goes up in StartFontConfigSetup
// and down in TerminateFontConfig, both under g_thread_mutex, and is atomic because it is also
// read without that mutex.
std::atomic<bool> gl_fc_started{false};
// The outcome of the set-up, guarded by gl_fc_mutex. While neither flag is set, a started set-up
// is still pending and waiters sleep.
bool gl_fc_ready = false;
bool gl_fc_failed = false;
// Whether a set-up opened fontconfig: only then is there fontconfig state for FcFini to end (a
// set-up that could not open it has failed without any).
bool gl_fc_opened = false;
// Set once another library keeps threads inside fontconfig: fontconfig is then never ended.
std::atomic<bool> gl_fc_kept{false};
// Guards the outcome flags, the configuration, the font set and the family index, and keeps the
// searches here from using fontconfig at the same time. Where g_thread_mutex is needed too, that
// one is taken first.
std::mutex gl_fc_mutex;
std::condition_variable gl_fc_condition;
// Stays null when the set-up got no configuration folder; fontconfig then takes a null
// configuration to mean its current one.
FcConfig* gl_fcconfig = nullptr;
// The installed fonts in the order of the set-up's sort. Positions in gl_family_index and
// BestMatch are indexes into this set, so they mean nothing once it is replaced.
FcFontSet* gl_all_set = nullptr;
FamilyIndex gl_family_index;

void ReleaseStateLocked();

// Releases what a set-up made and ends fontconfig when a set-up opened it; the state is then that
// of no set-up. Under gl_fc_mutex.
void EndFontConfigLocked() {
    // A failed set-up may have made a configuration or a font set before it stopped, so it is
    // released like a finished one. With neither flag set there is nothing to release.
    if (gl_fc_ready || gl_fc_failed) {
        ReleaseStateLocked();
    }
    // FcFini comes after the release above, because the font set and the configuration have to be
    // given back while fontconfig is still alive.
    if (gl_fc_opened && !gl_fc_kept.load()) {
        FontSupport::LibFontConfig().FcFini();
    }
    gl_fc_ready = false;
    gl_fc_failed = false;
    gl_fc_opened = false;
}

// The set-up thread, joined by TerminateFontConfig. A process that never ends the library ends
// fontconfig at its exit: the thread is joined and the state released, so that no thread is left
// inside fontconfig and nothing of it is left allocated.
struct SetupThread {
    std::thread thread;
    // Joins before taking gl_fc_mutex, since the set-up holds that mutex while it runs and the
    // join would otherwise never return. The statics used here are defined above g_setup_thread
    // and so are destroyed after it.
    ~SetupThread() {
        if (thread.joinable()) {
            thread.join();
        }
        const std::lock_guard<std::mutex> lock(gl_fc_mutex);
        EndFontConfigLocked();
    }
};

// Guards the set-up thread, the kept task and the change of gl_fc_started. It is taken before
// gl_fc_mutex, and the set-up itself never takes it, so a join under it can finish.
std::mutex g_thread_mutex;
SetupThread g_setup_thread;
// A set-up kept for its first use (FontConfigStart::kOnFirstUse), guarded by g_thread_mutex.
std::shared_ptr<fc_impl::FontConfigInitTask> g_kept_task;

// Turns a request's weight index into a fontconfig weight: index 4 gives 100 and index 9 gives
// 215. Index 0 and an index of 10 or more give 80, the regular weight.
std::int32_t FontConfigWeight(std::uint16_t index) {
    static constexpr std::int32_t kWeights[10] = {80, 0, 40, 50, 100, 180, 200, 205, 210, 215};
    return index < 10 ? kWeights[index] : 80;
}

// Adds a slash only where one is missing: "/a" and "/a/" both give "/a/font.conf". An empty folder
// gives the bare name, which is relative to the working directory.
std::string JoinPath(const UString& folder, const char* name) {
    std::string path = folder.ConvertToUtf8();
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + name;
}

// The length of the longest word of the name, words parted by " _-.,".
std::uint32_t LongestWord(StringRef name) {
    // For "Times New Roman" the count reaches 5, starts again at each space, and the result is 5.
    // A name that is empty or made up of breaks gives 0.
    std::uint32_t longest = 0;
    std::uint32_t current = 0;
    for (std::uint32_t i = 0; i < name.Length(); ++i) {
        if (StringRef(kWordBreaks).Contains(name.Data()[i])) {
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    return longest;
}

// Writes the text to a file of a random name in the folder and moves it onto `path`; a failed
// move leaves the old file.
void WriteConfigFile(const std::string& folder, const std::string& path, const std::string& text) {
    // The temporary file lies in the target's own folder, so that the move stays within one file
    // system and needs no copy.
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/') {
        pattern += '/';
    }
    pattern += "font.conf.XXXXXX";
    // mkstemp replaces the six X characters in place, so from here on the string holds the real
    // file name, which the removal and the move below use.
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        throw Common::FormatException("fd >= 0", 412, kFile, "Run",
                                      "Failed to write FontConfig config file");
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // The stream did not take over the descriptor, so it is closed by hand; after a successful
        // fdopen, fclose does that.
        close(fd);
        std::remove(pattern.c_str());
        throw Common::FormatException("file", 412, kFile, "Run",
                                      "Failed to write FontConfig config file");
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose writes out what is still buffered, so a full disk may show up only here. It is called
    // before the results are tested, so that the file is closed after a short write too.
    const bool closed = std::fclose(file) == 0;
    // A short write also ends here with the temporary file removed and the old file untouched, and
    // raises nothing. Only a file that could not be created or opened raises.
    if (!written || !closed || !RenameFile(StringRef(pattern), StringRef(path))) {
        std::remove(pattern.c_str());
    }
}

// Copes with a set-up that stopped halfway: each pointer is tested and set to null, so a second
// call does nothing more. Needs gl_fc_mutex.
void ReleaseStateLocked() {
    // The index and the registered set go before the font set is destroyed, because both refer to
    // its fonts.
    gl_family_index.Clear();
    FontSupport::SetFontConfigFontSet(nullptr);
    if (gl_all_set != nullptr) {
        FontSupport::LibFontConfig().FcFontSetDestroy(gl_all_set);
        gl_all_set = nullptr;
    }
    if (gl_fcconfig != nullptr) {
        FontSupport::LibFontConfig().FcConfigDestroy(gl_fcconfig);
        gl_fcconfig = nullptr;
    }
}

// The outcome of one search through the font set. Lower scores are better, and 0 ends the search
// at once.
struct BestMatch {
    std::int32_t score;
    // The weight part of the chosen font's score; kLargest while no font is chosen.
    std::int32_t weight_distance;
    // How much of the family name was matched. MatchPattern holds it against half the longest word
    // of the requested name.
    std::int32_t name_length;
    // The index in the searched set, or -1 when no font was accepted.
    std::int32_t position;
};

// Tries the font indexed under the pattern's first family, then scores the whole set. It needs a
// pattern that has been through Substitute, since the first family may be one that the rules put
// in front. Needs gl_fc_mutex, because the index lookup may reorder its entries.
BestMatch FindBestMatch(const FontSupport::FontRequest& request, FcPattern* pattern, FcFontSet* set,
                        const FcCharSet* characters) {
    // The language set read here still belongs to the pattern, so it is not destroyed in this
    // function.
    FcLangSet* languages = nullptr;
    if (FontSupport::LibFontConfig().FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) !=
        FcResultMatch) {
        languages = nullptr;
    }
    // The values set before each read are the defaults: a read that finds nothing leaves them as
    // they are.
    int weight = 80;
    FontSupport::LibFontConfig().FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    int slant = 0;
    FontSupport::LibFontConfig().FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    int spacing = 0;
    FontSupport::LibFontConfig().FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
    const std::int32_t want = FontConfigWeight(request.GetWeightIndex());
    const StringRef family = request.GetFamilyName();

    FcChar8* first_family = nullptr;
    if (FontSupport::LibFontConfig().FcPatternGetString(pattern, FC_FAMILY, 0, &first_family) ==
        FcResultMatch) {
        // A shortcut past the full scan, taken only for a score of 0. With a worse score the scan
        // below decides, and this font takes part in it again.
        const std::int32_t* position =
            gl_family_index.Find(StringRef(reinterpret_cast<const char*>(first_family)));
        if (position != nullptr && *position < set->nfont) {
            const FontSupport::CandidateScore score = FontSupport::ScoreCandidate(
                set->fonts[*position], family, slant, weight, want, spacing, kLargest, languages,
                characters, std::numeric_limits<std::int32_t>::min(), request);
            if (score.score == 0) {
                // The name counts as matched in full, so its longest word stands in for the
                // similarity. "Times New Roman" gives 5, which is above the 5 / 2 = 2 that
                // MatchPattern tests, so the family is kept.
                return {0, score.weight_penalty, static_cast<std::int32_t>(LongestWord(family)),
                        *position};
            }
        }
    }

    // For a fuzzy name, a first pass finds the best similarity that the set offers, and the
    // scoring pass is given it as a reference. Otherwise it stays at the lowest value.
    std::int32_t reference = std::numeric_limits<std::int32_t>::min();
    if (request.IsFuzzyName()) {
        StringRef remembered;
        for (int i = 0; i < set->nfont; ++i) {
            FontSupport::NameSimilarity record;
            reference = std::max(reference, FontSupport::BestFamilySimilarity(set->fonts[i], family,
                                                                              remembered, record));
        }
    }
    // Without a fuzzy name or a relaxed match, only a font that scores 0 may be chosen. Other
    // fonts still lower the best score but leave the position at -1.
    const bool flagged = request.IsFuzzyName() || request.IsRelaxedMatch();
    BestMatch best{kLargest, kLargest, 0, -1};
    for (int i = 0; i < set->nfont; ++i) {
        const FontSupport::CandidateScore score =
            FontSupport::ScoreCandidate(set->fonts[i], family, slant, weight, want, spacing,
                                        best.score, languages, characters, reference, request);
        // A tie keeps the earlier font, so the order of the sorted set decides between equals. The
        // best score so far is also handed to ScoreCandidate as its limit.
        if (score.score >= best.score) {
            continue;
        }
        if (flagged || score.score == 0) {
            best.position = i;
            best.weight_distance = score.weight_penalty;
        }
        best.score = score.score;
        if (score.score == 0) {
            break;
        }
    }
    // The matched name length is the similarity of the chosen font's families to the request.
    if (best.position >= 0) {
        StringRef remembered;
        FontSupport::NameSimilarity record;
        // Clamped so that a negative similarity counts as no match at all.
        best.name_length = std::max(0, FontSupport::BestFamilySimilarity(
                                           set->fonts[best.position], family, remembered, record));
    }
    return best;
}

// Applies the configuration's rules first and then fills in what the pattern still lacks. In the
// other order the defaults would already stand in the pattern when the rules run.
void Substitute(FcPattern* pattern) {
    FontSupport::LibFontConfig().FcConfigSubstitute(gl_fcconfig, pattern, FcMatchPattern);
    FontSupport::LibFontConfig().FcDefaultSubstitute(pattern);
}

// Finds the installed font for a request, or null. The pattern returned belongs to gl_all_set: the
// caller must neither change nor destroy it, and may use it only under gl_fc_mutex. The request's
// family name may be replaced on the way.
FcPattern* MatchPattern(FontSupport::FontRequest& request, FcPattern* pattern,
                        FcCharSet* characters) {
    if (characters != nullptr) {
        FontSupport::LibFontConfig().FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    }
    if (gl_all_set == nullptr) {
        return nullptr;
    }
    const StringRef family = request.GetFamilyName();
    std::uint32_t word = LongestWord(family);
    // For a PostScript style name the shorter of the two longest words counts, so that a long
    // run-together name does not set the bar too high.
    if (FontSupport::FontRequest::LooksLikePostScriptName(family)) {
        FontSupport::FontRequest normalised;
        normalised.ParsePostScriptName(family);
        word = std::min(word, LongestWord(normalised.GetFamilyName()));
    }
    Substitute(pattern);
    BestMatch match = FindBestMatch(request, pattern, gl_all_set, characters);
    if (match.position < 0) {
        return nullptr;
    }
    if (request.IsFuzzyName()) {
        // With a longest word of 9, a match of 4 or less is too weak and a generic family is
        // searched instead, while 5 is enough. An empty name gives 0 >= 0 and goes to the generic
        // family too, unless the search matched something.
        if (static_cast<std::int32_t>(word / 2) >= match.name_length) {
            const char* generic =
                request.HasStyle(FontSupport::FontRequest::kSerif) ? "Times Serif" : "Helvetica";
            request.SetFamilyName(generic);
            // Removes the whole family list, including the names that the first substitution
            // added; otherwise they would still steer the second search.
            FontSupport::LibFontConfig().FcPatternDel(pattern, FC_FAMILY);
            FontSupport::LibFontConfig().FcPatternAddString(
                pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
            Substitute(pattern);
            match = FindBestMatch(request, pattern, gl_all_set, characters);
            if (match.position < 0) {
                return nullptr;
            }
        }
    } else {
        // A name that is not fuzzy must really belong to the chosen font. The position fits this
        // check because the set-up registered the same set with SetFontConfigFontSet.
        if (!FontSupport::FontSetFamilyMatches(request.GetFamilyName(), match.position)) {
            return nullptr;
        }
        // Unless the match is relaxed, weight may be the only difference: a score that is more
        // than the weight penalty means that something else differed as well.
        if (!request.IsRelaxedMatch() && match.score != match.weight_distance) {
            return nullptr;
        }
    }
    return gl_all_set->fonts[match.position];
}

}  // namespace

namespace fc_impl {

FontConfigInitTask::FontConfigInitTask(const UString& folder, std::vector<UString> font_folders)
    : m_folder(folder), m_font_folders(std::move(font_folders)) {}

// Folder paths are escaped as XML text, so that a folder name holding "&" or "<" cannot break
// the file; plain paths are written as they are.
std::string FontConfigInitTask::BuildConfigText(const std::vector<UString>& font_folders,
                                                StringRef cache_folder) {
    // Only the cache folder has its backslashes turned into slashes; the font folders keep their
    // characters apart from the escaping.
    std::string cache = cache_folder.ToString();
    std::replace(cache.begin(), cache.end(), '\\', '/');
    std::string text = "<?xml version=\"1.0\"?><fontconfig>\n";
    for (const UString& folder : font_folders) {
        // Skips empty and very short paths: "/" and "/a" are left out, "/usr/share/fonts" is
        // written.
        if (folder.GetLength() <= 2) {
            continue;
        }
        text += "<dir>";
        text += XMLUtils::EscapeXMLText(StringRef(folder.ConvertToUtf8()));
        text += "</dir>\n";
    }
    text += "<cachedir>";
    text += XMLUtils::EscapeXMLText(StringRef(cache));
    text += "</cachedir>\n";
    text += kRulesText;
    return text;
}

// The set-up proper, run under gl_fc_mutex. Each step that fails raises and leaves what was made
// so far in the globals, from where EndFontConfigLocked releases it.
void FontConfigInitTask::RunLocked() {
    // Opens fontconfig; raises when it cannot be loaded.
    static_cast<void>(FontSupport::LibFontConfig());
    gl_fc_opened = true;
    // With a folder, fontconfig runs on a configuration written there. Without one this part is
    // skipped, the given font folders are not used, and FcInit below loads the default
    // configuration.
    if (m_folder.GetLength() != 0) {
        gl_fcconfig = FontSupport::LibFontConfig().FcConfigCreate();
        if (gl_fcconfig == nullptr) {
            throw Common::FormatException("gl_fcconfig != 0", 371, kFile, "Run",
                                          "Failed to create fontconfig instance");
        }
        if (m_font_folders.empty()) {
            FcStrList* list = FontSupport::LibFontConfig().FcConfigGetFontDirs(gl_fcconfig);
            if (list == nullptr) {
                throw Common::FormatException("list", 378, kFile, "Run",
                                              "Failed to load default font dir");
            }
            // Only the first folder listed is used. Its name is copied before the list is ended,
            // and an empty list gives an empty name, which raises below.
            const FcChar8* first = FontSupport::LibFontConfig().FcStrListNext(list);
            const std::string dir_str = first ? reinterpret_cast<const char*>(first) : "";
            FontSupport::LibFontConfig().FcStrListDone(list);
            if (dir_str.empty()) {
                throw Common::FormatException("!dir_str.empty()", 383, kFile, "Run",
                                              "Failed to load default font dir");
            }
            m_font_folders.push_back(UString(StringRef(dir_str)));
        }
        const std::string config_path = JoinPath(m_folder, "font.conf");
        const std::string cache_folder = JoinPath(m_folder, "fontcache");
        // The file has to be complete before it is parsed below. It is written anew on each
        // set-up, so changed font folders take effect.
        WriteConfigFile(m_folder.ConvertToUtf8(), config_path,
                        BuildConfigText(m_font_folders, StringRef(cache_folder)));
        if (!IsDirectory(StringRef(cache_folder))) {
            CreateDirectories(StringRef(cache_folder));
        }
        const FcBool result = FontSupport::LibFontConfig().FcConfigParseAndLoad(
            gl_fcconfig, reinterpret_cast<const FcChar8*>(config_path.c_str()), FcTrue);
        if (result != FcTrue) {
            throw Common::FormatException("result == FcTrue", 399, kFile, "Run",
                                          "Failed to load FontConfig config file");
        }
        // Made current before FcInit is called, because FcInit loads the default configuration
        // only when none is current yet.
        if (!FontSupport::LibFontConfig().FcConfigSetCurrent(gl_fcconfig)) {
            throw Common::FormatException("FcConfigSetCurrent(gl_fcconfig)", 403, kFile, "Run",
                                          "Failed to set the current fontconfig instance");
        }
        if (!FontSupport::LibFontConfig().FcConfigBuildFonts(gl_fcconfig)) {
            throw Common::FormatException("FcConfigBuildFonts(gl_fcconfig)", 407, kFile, "Run",
                                          "Failed to build fontconfig fonts");
        }
    }
    const FcBool init_success = FontSupport::LibFontConfig().FcInit();
    if (init_success != FcTrue) {
        throw Common::FormatException("init_success == FcTrue", 413, kFile, "Run",
                                      "Failed call to FcInit");
    }
    // An empty pattern asks for nothing in particular, and FcFalse turns trimming off, so the sort
    // keeps fonts that add no new characters. A trimmed set would hide installed fonts from the
    // search.
    FcPattern* pattern = FontSupport::LibFontConfig().FcPatternCreate();
    FcResult result = FcResultMatch;
    gl_all_set =
        FontSupport::LibFontConfig().FcFontSort(gl_fcconfig, pattern, FcFalse, nullptr, &result);
    FontSupport::LibFontConfig().FcPatternDestroy(pattern);
    if (gl_all_set == nullptr) {
        throw Common::FormatException("gl_all_set", 421, kFile, "Run",
                                      "Failed to create global font set");
    }
    gl_family_index.Reset(static_cast<std::size_t>(gl_all_set->nfont));
    // Goes from the last font to the first, so the lowest position is written last and stays. If
    // fonts 7 and 2 share a name, 7 is stored first and then overwritten with 2, the better placed
    // in the sort.
    for (int i = gl_all_set->nfont - 1; i >= 0; --i) {
        FcChar8* family = nullptr;
        for (int n = 0; FontSupport::LibFontConfig().FcPatternGetString(
                            gl_all_set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n) {
            const StringRef name(reinterpret_cast<const char*>(family));
            std::int32_t* position = gl_family_index.Find(name);
            if (position != nullptr) {
                *position = i;
            } else {
                gl_family_index.Add(i, name);
            }
        }
    }
    // Leaves the buffer empty, so later lookups go straight to the binary search.
    gl_family_index.Fold();
    FontSupport::SetFontConfigFontSet(gl_all_set);
}

// Holds gl_fc_mutex for the whole set-up, so a caller that needs the state blocks until the
// outcome is known. Runs on the set-up thread, or on the first waiter's thread for a kept set-up.
bool FontConfigInitTask::Run() {
    std::unique_lock<std::mutex> lock(gl_fc_mutex);
    // Any failure, the library's or another (memory), ends in the failed state, so that waiters
    // are always woken.
    try {
        RunLocked();
        gl_fc_ready = true;
        gl_fc_failed = false;
    } catch (const std::exception&) {
        gl_fc_ready = false;
        gl_fc_failed = true;
    }
    gl_fc_condition.notify_all();
    return false;
}

}  // namespace fc_impl

void StartFontConfigSetup(const UString& config_folder, const StringList& font_folders,
                          FontConfigStart start) {
    const std::lock_guard<std::mutex> thread_lock(g_thread_mutex);
    // The first call wins: later ones return here and their folders and start mode are ignored
    // until TerminateFontConfig clears the flag.
    if (gl_fc_started.exchange(true)) {
        return;
    }
    auto task = std::make_shared<fc_impl::FontConfigInitTask>(
        config_folder, std::vector<UString>(font_folders.begin(), font_folders.end()));
    if (start == FontConfigStart::kOnFirstUse) {
        g_kept_task = std::move(task);
        return;
    }
    WrappedTask wrapped{"FontConfig Setup", std::move(task)};
    try {
        // The closure holds its own copy of the wrapper, so the task lives as long as the thread
        // needs it.
        g_setup_thread.thread = std::thread([wrapped]() mutable { wrapped.Run(); });
    } catch (const std::system_error&) {
        // Without a thread the set-up has failed: waiters must not wait for it.
        const std::lock_guard<std::mutex> lock(gl_fc_mutex);
        gl_fc_failed = true;
    }
}

bool HasFontConfigSetupStarted() {
    return gl_fc_started.load();
}

// Returns true once the set-up has succeeded, and false when it failed or was never started. It
// blocks in between, so it must not be called with g_thread_mutex or gl_fc_mutex held.
bool WaitForFontConfig() {
    std::shared_ptr<fc_impl::FontConfigInitTask> kept;
    {
        const std::lock_guard<std::mutex> thread_lock(g_thread_mutex);
        // Moving the task out leaves null behind, so just one caller gets to run it. The mutex is
        // released before the run, so others are not held up on it.
        kept = std::move(g_kept_task);
    }
    // The first waiter runs a kept set-up here; waiters meanwhile wait for its end below.
    if (kept) {
        kept->Run();
    }
    std::unique_lock<std::mutex> lock(gl_fc_mutex);
    // With no set-up started nobody would ever signal the condition, so the answer is given at
    // once.
    if (!gl_fc_started.load()) {
        return gl_fc_ready;
    }
    // The condition is tested before sleeping, so a set-up that ended earlier is not missed, and
    // tested again after each wake-up.
    gl_fc_condition.wait(lock, [] { return gl_fc_failed || gl_fc_ready; });
    return gl_fc_ready;
}

// Blocks while a set-up is running, since that holds the mutex. A set-up not yet started, or kept
// and not yet run, reads as not failed.
bool HasFontConfigFailed() {
    const std::lock_guard<std::mutex> lock(gl_fc_mutex);
    return gl_fc_failed;
}

// Cannot be undone: TerminateFontConfig does not clear the flag. The font set and the
// configuration are still released then; only FcFini is left out.
void KeepFontConfigToProcessEnd() {
    gl_fc_kept.store(true);
}

// Returns to the state before any set-up, so StartFontConfigSetup may be called again. The join
// comes before gl_fc_mutex is taken, because the set-up thread needs that mutex to finish. A kept
// set-up that nobody used is dropped without running.
void TerminateFontConfig() {
    const std::lock_guard<std::mutex> thread_lock(g_thread_mutex);
    if (g_setup_thread.thread.joinable()) {
        g_setup_thread.thread.join();
    }
    g_kept_task.reset();
    const std::lock_guard<std::mutex> lock(gl_fc_mutex);
    EndFontConfigLocked();
    gl_fc_started.store(false);
}

// Asks the cache first, so fontconfig is waited for and searched only on a miss.
std::shared_ptr<FT::FreeTypeFace> FontConfigFontProvider::GetFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    std::shared_ptr<FT::FreeTypeFace> face = m_cache->GetFace(request, size, resolution);
    if (face) {
        return face;
    }
    return FindFaces(m_cache, request, size, resolution);
}

std::shared_ptr<FT::FreeTypeFace> FindFaces(FontSupport::CachedFontProvider* cache,
                                            const FontSupport::FontRequest& request,
                                            std::int32_t size, std::int32_t resolution) {
    // The search may guess a language, add code points and change the family name. It does so on
    // this copy, and the caller's request goes unchanged to CreateFace.
    FontSupport::FontRequest work = request;
    if (!WaitForFontConfig()) {
        return nullptr;
    }
    std::string path;
    {
        const std::lock_guard<std::mutex> lock(gl_fc_mutex);
        // Tested again, since TerminateFontConfig may have run between the end of the wait and
        // this lock.
        if (gl_fc_failed || !gl_fc_ready) {
            return nullptr;
        }
        FcPattern* pattern = FontSupport::LibFontConfig().FcPatternCreate();
        FcLangSet* languages = nullptr;
        FcCharSet* characters = nullptr;
        // Called on each way out once the pattern exists. The pattern holds its own references to
        // the language and character sets, so these are released separately. The font found is
        // left alone, as it belongs to gl_all_set.
        const auto clean_up = [&]() {
            if (languages != nullptr) {
                FontSupport::LibFontConfig().FcLangSetDestroy(languages);
            }
            FontSupport::LibFontConfig().FcPatternDestroy(pattern);
            if (characters != nullptr) {
                FontSupport::LibFontConfig().FcCharSetDestroy(characters);
            }
        };
        try {
            const std::string family = work.GetFamilyName().ToString();
            FontSupport::LibFontConfig().FcPatternAddString(
                pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FontSupport::LibFontConfig().FcPatternAddInteger(
                pattern, FC_WEIGHT, FontConfigWeight(work.GetWeightIndex()));
            FontSupport::LibFontConfig().FcPatternAddInteger(pattern, FC_SLANT,
                                                             work.IsItalic() ? 100 : 0);
            FontSupport::LibFontConfig().FcPatternAddInteger(
                pattern, FC_SPACING, work.HasStyle(FontSupport::FontRequest::kMonospace) ? 100 : 0);
            // A guessed language steers the choice of extra code points below but is not put into
            // the pattern; only a language that came with the request is.
            if (work.GetLanguage() == 0) {
                work.SetLanguage(work.GuessLanguage());
            } else {
                const std::string tag = work.GetLanguageCode().ToString();
                if (!tag.empty()) {
                    languages = FontSupport::LibFontConfig().FcLangSetCreate();
                    FontSupport::LibFontConfig().FcLangSetAdd(
                        languages, reinterpret_cast<const FcChar8*>(tag.c_str()));
                    FontSupport::LibFontConfig().FcPatternAddLangSet(pattern, FC_LANG, languages);
                }
            }
            // These two languages each add two code points to the coverage, so the character set
            // is built and scored even when the request named no characters.
            if (work.GetLanguage() == 14) {
                const std::uint32_t extra[2] = {0x570B, 0x8A9E};
                work.AddCodePoints(extra, 2);
            } else if (work.GetLanguage() == 13) {
                const std::uint32_t extra[2] = {0x56FD, 0x8BED};
                work.AddCodePoints(extra, 2);
            }
            const FontSupport::CodePointSet& coverage = work.GetCoverage();
            if (!coverage.IsEmpty()) {
                characters = FontSupport::LibFontConfig().FcCharSetCreate();
                for (std::uint32_t r = 0; r < coverage.GetRangeCount(); ++r) {
                    const FontSupport::CodePointRange range = coverage.GetRanges()[r];
                    // Stops at the last Unicode code point: a range of 5 from 0x10FFFE adds
                    // 0x10FFFE and 0x10FFFF and no more.
                    for (std::uint32_t i = 0; i < range.count && range.first + i <= 0x10FFFF; ++i) {
                        FontSupport::LibFontConfig().FcCharSetAddChar(characters, range.first + i);
                    }
                }
            }
            FcPattern* found = MatchPattern(work, pattern, characters);
            FcChar8* file = nullptr;
            if (found != nullptr && FontSupport::LibFontConfig().FcPatternGetString(
                                        found, FC_FILE, 0, &file) == FcResultMatch) {
                // Copied while the lock is held: the string belongs to the font set, which may be
                // released as soon as the lock is gone.
                path = reinterpret_cast<const char*>(file);
            }
        } catch (const std::exception&) {
            clean_up();
            return nullptr;
        } catch (...) {
            clean_up();
            throw;
        }
        clean_up();
    }
    if (path.empty()) {
        return nullptr;
    }
    // Runs after gl_fc_mutex is released, so opening the font file does not hold up other
    // searches.
    return cache->CreateFace(FontSupport::FaceRecord(StringRef(path)), request, size, resolution,
                             nullptr, nullptr);
}

// Tells which family fontconfig would use in place of the requested one. An empty result means
// that the family itself is installed, or that no answer could be had.
std::string FontConfigSubstituteFamily(const FontSupport::FontRequest& request) {
    // Does not start a set-up by itself, but may run a kept one or wait for a pending one.
    if (!HasFontConfigSetupStarted() || !WaitForFontConfig()) {
        return std::string();
    }
    const FontSupport::LibFontConfigFunctions& fc = FontSupport::LibFontConfig();
    const std::lock_guard<std::mutex> lock(gl_fc_mutex);
    if (gl_fc_failed || !gl_fc_ready) {
        return std::string();
    }
    const std::string family = request.GetFamilyName().ToString();
    FcPattern* const pattern = fc.FcPatternCreate();
    if (pattern == nullptr) {
        return std::string();
    }
    FcFontSet* set = nullptr;
    try {
        fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        fc.FcPatternAddInteger(pattern, FC_WEIGHT, FontConfigWeight(request.GetWeightIndex()));
        fc.FcPatternAddInteger(pattern, FC_SLANT, request.IsItalic() ? 100 : 0);
        Substitute(pattern);
        FcResult result = FcResultNoMatch;
        // Sorts anew for this pattern instead of using gl_all_set, whose order does not depend on
        // any request. Only the first face is read below.
        set = fc.FcFontSort(gl_fcconfig, pattern, FcTrue, nullptr, &result);
    } catch (const std::exception&) {
        fc.FcPatternDestroy(pattern);
        return std::string();
    }
    fc.FcPatternDestroy(pattern);
    if (set == nullptr) {
        return std::string();
    }
    // The first face's first family, unless one of its families is the one asked for.
    std::string substitute;
    bool installed = false;
    FcChar8* name = nullptr;
    for (int i = 0; set->nfont > 0 && !installed &&
                    fc.FcPatternGetString(set->fonts[0], FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
        // If the first face is named "DejaVu Sans", a request for "Foo" gives "DejaVu Sans", while
        // "dejavu sans" gives an empty string. Later names count too, so a family known by its
        // second name is also seen as installed.
        installed =
            StringRef(reinterpret_cast<const char*>(name)).EqualsIgnoreCase(StringRef(family));
        if (i == 0) {
            substitute = reinterpret_cast<const char*>(name);
        }
    }
    // The names belong to the set's fonts; the substitute is already a copy, so the set can go.
    fc.FcFontSetDestroy(set);
    return installed ? std::string() : substitute;
}

// Gives null only for a set-up known to have failed. With a pending one the provider is still
// made, and its first search waits for the outcome.
std::shared_ptr<FontSupport::iFontProvider> CreateFontConfigProvider(FT::FreeTypeLibrary& library) {
    if (HasFontConfigFailed()) {
        return nullptr;
    }
    return std::make_shared<FontConfigFontProvider>(library.GetCachedProvider());
}

// Builds a request from a fontconfig pattern. Without a family the request comes back as
// constructed, and slant and weight are not read.
FontSupport::FontRequest RequestFromPattern(FcPattern* pattern) {
    FontSupport::FontRequest request;
    FcChar8* family = nullptr;
    if (FontSupport::LibFontConfig().FcPatternGetString(pattern, FC_FAMILY, 0, &family) !=
        FcResultMatch) {
        return request;
    }
    request.SetFamilyName(StringRef(reinterpret_cast<const char*>(family)));
    int slant = 0;
    if (FontSupport::LibFontConfig().FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) ==
            FcResultMatch &&
        (slant == 100 || slant == 110)) {
        request.MergeStyle(FontSupport::FontRequest::kItalic);
    }
    int weight = 0;
    if (FontSupport::LibFontConfig().FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) ==
        FcResultMatch) {
        // The way back from FontConfigWeight for the listed weights: 180 gives 5, and 200 and 205
        // share 6. A weight without a case, 80 among them, leaves 0, and no weight is merged into
        // the style.
        std::uint16_t index = 0;
        switch (weight) {
            case 0:
                index = 1;
                break;
            case 40:
                index = 2;
                break;
            case 50:
                index = 3;
                break;
            case 100:
                index = 4;
                break;
            case 180:
                index = 5;
                break;
            case 200:
            case 205:
                index = 6;
                break;
            case 210:
                index = 8;
                break;
            case 215:
                index = 9;
                break;
            default:
                break;
        }
        if (index != 0) {
            request.MergeStyle(index);
        }
    }
    return request;
}

}  // namespace PDF
}  // namespace qel
