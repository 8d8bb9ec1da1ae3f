// The font options of the SVG kit and the fontconfig configuration of one drawing.
#include "PDF/Layout/Private/RsvgCairoKitFonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "Common/UString.h"
#include "FontSupport/LibFontConfig.h"

namespace qel {
namespace PDF {
namespace {

const std::wstring kFontOutline = L"FontOutline={{";
const std::wstring kSearchPath = L"SearchPath={{";
const std::wstring kClose = L"}}";
// Between the font name and the file of a font outline.
const std::wstring kNameEnd = L"}={";

// The extensions of the font files that a search folder offers, in lower case.
constexpr const char* kFontExtensions[] = {".ttf", ".otf", ".ttc",  ".otc",
                                           ".pfa", ".pfb", ".woff", ".woff2"};

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the option is `prefix`, a text and "}}"; the text goes to `inner`.
bool Inner(const std::wstring& option, const std::wstring& prefix, std::wstring& inner) {
    if (!StartsWith(option, prefix) || option.size() < prefix.size() + kClose.size() ||
        option.compare(option.size() - kClose.size(), kClose.size(), kClose) != 0) {
        return false;
    }
    inner = option.substr(prefix.size(), option.size() - prefix.size() - kClose.size());
    return true;
}

bool HasFontExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kFontExtensions), std::end(kFontExtensions), extension) !=
           std::end(kFontExtensions);
}

// The absolute paths of the font files directly in the folder, by name. A folder that cannot be
// read offers none; a file that is not regular (a pipe would block the read) is left out.
std::vector<std::string> FolderFonts(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code kind_error;
        if (!entries->is_regular_file(kind_error) || !HasFontExtension(entries->path())) {
            continue;
        }
        std::error_code path_error;
        const std::filesystem::path file = std::filesystem::absolute(entries->path(), path_error);
        if (!path_error) {
            files.push_back(file.lexically_normal().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void AddFile(FcConfig* config, const std::string& path) {
    // A file that is no font adds nothing.
    FontSupport::LibFontConfig().FcConfigAppFontAddFile(
        config, reinterpret_cast<const FcChar8*>(path.c_str()));
}

}  // namespace

bool AddFontOption(const std::wstring& option, DrawingFontSources& sources) {
    std::wstring inner;
    if (Inner(option, kFontOutline, inner)) {
        // The file follows the first "}={": a family name holds none.
        const std::size_t name_end = inner.find(kNameEnd);
        if (name_end == std::wstring::npos || name_end + kNameEnd.size() == inner.size()) {
            return false;
        }
        sources.font_files.push_back(
            UString(inner.substr(name_end + kNameEnd.size())).ConvertToUtf8());
        return true;
    }
    if (Inner(option, kSearchPath, inner) && !inner.empty()) {
        sources.folders.push_back(UString(inner).ConvertToUtf8());
        return true;
    }
    return false;
}

FcConfig* MakeDrawingFontConfig(const DrawingFontSources& sources) {
    const FontSupport::LibFontConfigFunctions& fc = FontSupport::LibFontConfig();
    FcConfig* const config = fc.FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return nullptr;
    }
    // The font files given are those of the system's configuration, which the default one
    // holds already, unless the library was given a configuration of its own.
    std::unordered_set<std::string> known;
    if (const FcFontSet* const fonts = fc.FcConfigGetFonts(config, FcSetSystem)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (fc.FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                known.insert(reinterpret_cast<const char*>(file));
            }
        }
    }
    for (const std::string& file : sources.font_files) {
        if (known.insert(file).second) {
            AddFile(config, file);
        }
    }
    for (const std::string& folder : sources.folders) {
        for (const std::string& file : FolderFonts(folder)) {
            if (known.insert(file).second) {
                AddFile(config, file);
            }
        }
    }
    return config;
}

}  // namespace PDF
}  // namespace qel
