// Whole files read into memory and byte buffers written to files, through the file filter.
#pragma once

#include <cstddef>

#include "Common/AlignedBuffer.h"
#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {

// Replaces the buffer's contents with the bytes of the file (16-byte aligned, exactly the file
// size). Raises "file does not exist", the open and allocation failures, and "read in an
// unexpected number of bytes"; the buffer is unchanged after a failure.
void FileIntoBufferChecked(const UString& path, AlignedBuffer<16>& buffer);

namespace Filters {

// FileIntoBufferChecked, false instead of a library exception.
bool TryReadFileIntoBuffer(const UString& path, AlignedBuffer<16>& buffer);
bool TryReadFileIntoBuffer(StringRef utf8_path, AlignedBuffer<16>& buffer);

// Creates the file or empties it, writes the bytes and closes it; true when every byte was
// written, false on a library exception.
bool WriteBufferToFile(const UString& path, const void* bytes, std::size_t length);

}  // namespace Filters
}  // namespace qel
