// Queries and changes of the file system on UTF-8 path texts. The operations that answer a
// question or make a change return a boolean and turn every failure into false; GetFileSize,
// MakeAbsolutePath and PathsRefersToSameFile let the errors of std::filesystem pass
// (std::filesystem::filesystem_error, a standard exception). A text with a zero byte names no
// entry.
#pragma once

#include <cstdint>

#include "Common/Path.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Common/UStringRef.h"

namespace qel {

// An entry of any kind, symbolic links followed; false for the empty text.
bool PathExists(StringRef path);
bool PathExistsU(UStringRef path);
// A folder, symbolic links followed.
bool IsDirectory(StringRef path);
bool IsDirectoryU(UStringRef path);
// Raises for a missing entry, a folder and any other failure.
std::uint64_t GetFileSize(StringRef path);
// Creates the folder and every missing parent; true also when the folder already existed.
bool CreateDirectories(StringRef path);
// Renames or moves the entry; an existing file at `to` is replaced.
bool RenameFile(StringRef from, StringRef to);
// A relative text joined to the current folder with "/"; an empty or absolute text as it is.
// The bytes are kept as they are (no separator rules, no normalisation).
Path MakeAbsolutePath(StringRef path);
Path MakeAbsolutePathU(UStringRef path);
// Removes a file, a symbolic link (never what it points to) or a folder with everything in it;
// true when the entry was removed. What was removed stays removed on failure.
bool RemoveAll(StringRef path);
// Removes every entry inside the folder and keeps the folder; true for a missing folder.
bool RemoveDirectoryContents(StringRef folder);
// Removes the entries inside the folder whose names contain the pattern (byte-wise); an empty
// pattern removes every entry.
bool RemoveMatchingEntries(StringRef folder, StringRef pattern);

namespace Common {
// Whether the two paths name the same entry (same device and file number). Two empty texts are
// the same, one empty text is not; a missing `b` gives false.
bool PathsRefersToSameFile(const UString& a, const UString& b);
}  // namespace Common

}  // namespace qel
