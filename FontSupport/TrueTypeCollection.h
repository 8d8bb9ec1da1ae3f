// One face of a TrueType collection ("ttcf") as a stand-alone TrueType font file in memory.
#pragma once

#include <cstdint>

#include "Common/AlignedBuffer.h"
#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {

// Writes face `index` of the collection, when it has TrueType outlines (sfnt version 1.0), into
// `output` as a font file whose table directory is the face's, followed by its tables one after
// another, each padded to four bytes and with its checksum over the padded bytes. `output` is
// reallocated to the exact size when its size differs.
//
// Raises "Font data does not have the TTCF tag." and "TTC font data is in an unsupported
// version." (versions 1.0 and 2.0 are read), "Error: Did not find desired font in TTC data" for
// an index at or past the number of faces, and "TTC font data points outside its bytes." for a
// collection whose header, directories or tables do not lie inside the bytes; `output` is then
// untouched. A face whose sfnt version has non-zero low bits is skipped with the warning
// "Unknown font version in TTC file, skipped.", another face without TrueType outlines (an
// 'OTTO' face) silently; when the wanted face is skipped, nothing is written and nothing raised.
void ExtractTtfFromTtc(StringRef collection, AlignedBuffer<16>& output, std::uint32_t index);

}  // namespace FontSupport
}  // namespace qel
