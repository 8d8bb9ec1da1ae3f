// Turns the path of a document into the name of its folder in the disk cache: one path
// component that every file system accepts, the same for every way of writing the path of one
// existing file, and never longer than 100 UTF-16 units.
#pragma once

#include "Common/UString.h"

namespace qel {

// The path (absolute, or relative to the current folder) made absolute — resolved when it names
// an existing entry — with every run of the bytes ?%*:|"<>. \/ replaced by one "_", then
// shortened by ShortenFileName. Raises std::filesystem::filesystem_error when the status of the
// path cannot be read for another reason than its absence, or the current folder cannot be read.
UString SanitizeFileName(const UString& path);

// A name of at most 100 UTF-16 units as it is; a longer one as the 16 upper-case hexadecimal
// digits of a 64-bit hash of its units.
UString ShortenFileName(const UString& name);

}  // namespace qel
