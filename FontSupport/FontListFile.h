// Reading font lists and web font CSS files, which are outside input: their size is bounded.
#pragma once

#include <cstdint>

#include "Common/AlignedBuffer.h"
#include "Common/StringRef.h"
#include "Common/WorkerVar.h"

namespace qel {
namespace FontSupport {

// The most bytes of a font list or CSS file that are read; larger files are skipped.
constexpr std::uint64_t kMaxFontListBytes = 16 * 1024 * 1024;

// Reads the whole file at the UTF-8 path into the buffer; false for a missing, unreadable or
// empty file and for one of more than max_bytes bytes.
bool ReadFileWithin(StringRef utf8_path, std::uint64_t max_bytes, AlignedBuffer<16>& buffer);

// The JSON document of the font list file at the path (at most kMaxFontListBytes); an empty value
// when the file cannot be read.
WorkerVar ReadFontListFile(StringRef utf8_path);

// Whether the document is a dictionary that the font matcher reads.
bool IsFontList(const WorkerVar& document);

}  // namespace FontSupport
}  // namespace qel
