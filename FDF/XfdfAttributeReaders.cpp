/*
 * Turns the attribute texts of XFDF elements into entries of PDF objects that the caller passes
 * in, or into flag words and font data handed back to it. The element readers walk a
 * null-terminated list of name and value pairs and compare names exactly. Texts that hold several
 * words are cut by SplitString, and a flag word missing from its table is skipped without an
 * error. Only the constant word tables are shared, so calls affect each other only through the
 * objects they fill.
 */
#include "FDF/XfdfAttributeReaders.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "Common/UString.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjValueText.h"

namespace qel {
namespace FDF {

namespace {

// Submit-form flag words and their bit positions.
const std::map<std::string, std::uint32_t> kSubmitFlagBits = {
    {"PDF", 8},
    {"XFDF", 5},
    {"HTML", 2},
    {"GET", 3},
    {"IncludeNoValueFields", 1},
    {"SubmitCoordinates", 4},
    {"IncludeAppendSaves", 6},
    {"IncludeAnnotations", 7},
    {"CanonicalFormat", 9},
    {"ExclNonUserAnnots", 10},
    {"ExclFKey", 11},
    {"EmbedForm", 13},
};

// Field flag words and their bits.
const std::map<std::string, std::uint32_t> kFieldFlags = {
    {"ReadOnly", 1},
    {"Required", 2},
    {"NoExport", 4},
    {"PushButton", 65536},
    {"Radio", 32768},
    {"NoToggleToOff", 16384},
    {"RadiosInUnison", 33554432},
    {"Multiline", 4096},
    {"Password", 8192},
    {"FileSelect", 1048576},
    {"DoNotSpellCheck", 4194304},
    {"DoNotScroll", 8388608},
    {"Comb", 16777216},
    {"RichText", 33554432},
    {"Combo", 131072},
    {"Edit", 262144},
    {"Sort", 524288},
    {"MultiSelect", 2097152},
    {"CommitOnSelChange", 67108864},
};

// Widget flag words: the bit each adds (NoPrint removes print).
const std::map<std::string, std::uint32_t> kWidgetFlags = {
    {"Invisible", 1}, {"Hidden", 2},   {"NoZoom", 8},         {"NoRotate", 16},
    {"NoView", 32},   {"Locked", 128}, {"ToggleNoView", 256}, {"LockedContents", 512},
};

// Kept out of the widget table because this bit is on from the start and a word can only take it
// away.
constexpr std::uint32_t kPrintFlag = 4;

UString Utf8Text(StringRef text) {
    return UString(text);
}

// Builds a file specification whose "FS" is /URL, which makes its "F" a URL and not a file path.
void PutUrlFileSpec(SDF::Obj& action, StringRef url) {
    SDF::Obj* spec = action.PutDict("F");
    spec->PutText("F", Utf8Text(url));
    spec->PutName("FS", "URL");
}

// A new array under `key` holding each ","-separated word of the text as a text string.
void PutTextList(SDF::Obj& dict, const char* key, StringRef text) {
    SDF::Obj* list = dict.PutArray(key);
    for (const std::string& word : SplitString(text, ',')) {
        list->PushBackText(Utf8Text(word));
    }
}

bool Is(const char* name, const char* expected) {
    return std::strcmp(name, expected) == 0;
}

}  // namespace

std::vector<std::string> SplitString(StringRef text, char separator) {
    std::vector<std::string> words;
    std::size_t start = 0;
    const std::size_t size = text.Length();
    while (start < size) {
        std::size_t end = start;
        while (end < size && text.Data()[end] != separator) {
            ++end;
        }
        words.emplace_back(text.Data() + start, end - start);
        // Steps over the separator. In "a,,b" the second round has end == start and adds an empty
        // word; in "a," start reaches the size after the first word and the loop stops.
        start = end + 1;
    }
    return words;
}

void ReadSubmitFlagWords(StringRef text, std::uint32_t& flags) {
    for (const std::string& word : SplitString(text, ' ')) {
        const auto found = kSubmitFlagBits.find(word);
        if (found != kSubmitFlagBits.end()) {
            // This table holds bit positions, not masks: "PDF" at 8 gives 256. The remainder keeps
            // the shift below the width of the 32-bit word, since a larger shift is undefined.
            flags |= 1u << (found->second % 32);
        }
    }
}

void ReadSubmitFormAttributes(SDF::Obj& action, StringRef element, const char** attributes) {
    const bool submit_form = element == StringRef("submit-form");
    const bool ffield = element == StringRef("ffield");
    if (submit_form) {
        action.PutName("S", "SubmitForm");
    }
    std::uint32_t flags = 0;
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const char* name = a[0];
        const char* value = a[1];
        if (submit_form && Is(name, "url")) {
            PutUrlFileSpec(action, value);
        } else if (ffield && Is(name, "name")) {
            // Looked up first so that an "ffield" adds its name to the array an earlier one made
            // and does not start a new one.
            SDF::Obj* fields = action.FindObj(SDF::Name("Fields"));
            if (fields == nullptr) {
                fields = action.PutArray("Fields");
            }
            fields->PushBackText(Utf8Text(value));
        } else if (submit_form) {
            if (Is(name, "flags") || Is(name, "format") || Is(name, "method")) {
                ReadSubmitFlagWords(value, flags);
            } else if (Is(name, "exclude") && !Is(value, "false")) {
                // Any value but "false" sets the lowest bit, an empty one included. Together with
                // format "XFDF" (32) and method "GET" (8) the word becomes 41.
                flags |= 1;
            }
        }
    }
    // An "ffield" call sets no bit, so this test keeps it from writing 0 over the "Flags" that the
    // "submit-form" call stored.
    if (flags != 0) {
        action.PutNumber("Flags", flags);
    }
}

void ReadActionAttributes(SDF::Obj& action, const char** attributes, StringRef element) {
    const bool hide = element == StringRef("Hide");
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const char* name = a[0];
        const char* value = a[1];
        if (Is(name, "Hide")) {
            action.PutBool("H", !Is(value, "false"));
        } else if (hide && Is(name, "Fields")) {
            // Must be tested before the general "Fields" case below, because a hide action keeps
            // its targets in "T". An empty text still makes an array here, while below it leaves
            // "Fields" alone.
            PutTextList(action, "T", value);
        } else if (Is(name, "URL")) {
            PutUrlFileSpec(action, value);
        } else if (Is(name, "Flags")) {
            // Read as one number, not as words like those of ReadSubmitFlagWords; text that does
            // not start with a number gives 0.
            action.PutNumber("Flags", std::strtod(value, nullptr));
        } else if (Is(name, "Fields")) {
            if (value[0] != '\0') {
                PutTextList(action, "Fields", value);
            }
        }
    }
}

void ReadFieldLock(SDF::Obj& dict, const char** attributes) {
    SDF::Obj* lock = dict.PutDict("Lock");
    bool permission_seen = false;
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const char* name = a[0];
        const char* value = a[1];
        if (Is(name, "type")) {
            lock->PutName("Type", value);
        } else if (Is(name, "action")) {
            lock->PutName("Action", value);
        } else if (Is(name, "fields")) {
            PutTextList(*lock, "Fields", value);
        } else if (Is(name, "permission") && !permission_seen) {
            // Set before the conversion, so the first "permission" decides even when its text does
            // not convert, in which case "P" is left out.
            permission_seen = true;
            std::int32_t permission = 0;
            if (StringRef(value).ToLong(permission)) {
                lock->PutNumber("P", permission);
            }
        }
    }
}

void ReadFieldFlagWords(StringRef text, std::uint32_t& flags) {
    for (const std::string& word : SplitString(text, ' ')) {
        const auto found = kFieldFlags.find(word);
        if (found != kFieldFlags.end()) {
            // This table holds masks, which are ORed in directly: "ReadOnly Required" adds 1 | 2 =
            // 3, and a repeated word changes nothing.
            flags |= found->second;
        }
    }
}

void ReadWidgetFlagWords(SDF::Obj& annot, StringRef text) {
    // An empty text therefore stores 4, "Hidden" stores 4 | 2 = 6 and "Hidden NoPrint" stores 2.
    // No table word carries this bit, so the place of "NoPrint" among the words does not matter.
    std::uint32_t flags = kPrintFlag;
    for (const std::string& word : SplitString(text, ' ')) {
        if (word == "NoPrint") {
            flags &= ~kPrintFlag;
            continue;
        }
        const auto found = kWidgetFlags.find(word);
        if (found != kWidgetFlags.end()) {
            flags |= found->second;
        }
    }
    annot.PutNumber("F", flags);
}

// Remembers the word before "Tf" and its offset. In "0 g /Helv 12 Tf" the slash is at 4 and "12"
// starts at 10, so the name is the text from 5 up to 9, "Helv", and size becomes 12.
std::string ParseDAFontAndSize(const SDF::Obj* da, double& size) {
    if (da == nullptr || !da->IsString()) {
        return std::string();
    }
    const std::string text = StringObjToText(da);
    const std::size_t slash = text.find('/');
    std::size_t start = 0;
    std::size_t previous_start = 0;
    std::string previous;
    bool first = true;
    for (const std::string& word : SplitString(text, ' ')) {
        if (word == "Tf" && !first) {
            size = std::strtod(previous.c_str(), nullptr);
            // From just after the slash (the text's start when there is none) to the blank
            // before the operand; nothing when the slash comes after it.
            const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
            const std::size_t to = previous_start == 0 ? 0 : previous_start - 1;
            return to > from ? text.substr(from, to - from) : std::string();
        }
        first = false;
        previous = word;
        previous_start = start;
        // Counts the word and one blank. The offset stays true to the text because SplitString
        // also returns the empty words between doubled blanks.
        start += word.size() + 1;
    }
    return std::string();
}

}  // namespace FDF
}  // namespace qel
