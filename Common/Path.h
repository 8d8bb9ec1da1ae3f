// Path: a file path as UTF-8 text under fixed separator and normalisation rules, and the free
// functions that take path texts apart. Nothing here touches the file system.
#pragma once

#include <utility>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/UStringRef.h"

namespace qel {

// Every byte is kept as it is; the only separator written is "/". A path built from text
// (the constructor, the From... forms, the copy) has passed the separator rules (a backslash
// becomes "/", runs of "/" shrink to one except a leading "//", a trailing "/." loses its ".")
// and the normalisation ("." segments dropped, ".." segments resolved where they can be).
// Combine, Append, ReplaceFileName and ReplaceExtension keep the texts they are given.
class Path {
public:
    // An empty text gives "./".
    explicit Path(StringRef text);
    static Path FromUString(UStringRef text);
    // An empty text gives the empty path; any other as Path(text).
    static Path FromStringKeepEmpty(StringRef text);
    static Path FromUStringKeepEmpty(UStringRef text);
    // The other's text goes through the rules again; an empty other gives the empty path.
    Path(const Path& other);
    Path& operator=(const Path& other);
    // The directory as given, then Append(name).
    static Path Combine(StringRef directory, StringRef name);

    // Joins with one "/": trailing separators of the path and leading separators of the part
    // are dropped. An empty part changes nothing; an empty path becomes the part.
    void Append(StringRef part);
    Path& operator/=(StringRef part) {
        Append(part);
        return *this;
    }
    // Replaces the last part; an empty name removes it together with its "/".
    void ReplaceFileName(StringRef name);
    void RemoveFileName() { ReplaceFileName(StringRef()); }
    // Cuts the extension; a new one is added with a "." in front unless it has one.
    void ReplaceExtension(StringRef extension);

    // Zero-terminated; valid while the path is neither changed nor destroyed.
    StringRef AsStringRef() const { return m_text.AsStringRef(); }
    StringRef GetExtension() const;

    // Creates the folder and every missing parent (FileSystem.h: CreateDirectories).
    bool CreateDirectories() const;

private:
    Path() = default;  // the empty path

    // The separator rules: the text replaces the path's text.
    void Assign(StringRef text);
    // Drops "." segments and resolves ".." segments.
    void Normalize();

    SmallString<128> m_text;
};

// The free functions return views into their text, or the constant texts "./" and ".".

// (stem, extension), stem + extension = text; the extension begins with its ".". A text ending
// with "." or "/", a "." only among the leading dots of the text, or a separator after the last
// "." mean no extension.
std::pair<StringRef, StringRef> SplitExtension(StringRef text);
StringRef GetFileExtension(StringRef text);
// (directory with its last "/", name); only "/" separates. A text ending with "/" gives
// (text, "."), a text without "/" gives ("./", text).
std::pair<StringRef, StringRef> SplitDirectoryAndName(StringRef text);
StringRef GetFileName(StringRef text);
StringRef GetDirectoryName(StringRef text);
// The text with every backslash turned into "/".
SmallString<128> ToForwardSlashes(StringRef text);

}  // namespace qel
