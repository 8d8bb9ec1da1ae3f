// The entry points of a save: to a file path, into a memory buffer, and into a caller's output
// filter. Each writes the whole document and then re-attaches it to the bytes just written, so
// that it goes on reading its objects from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "SDF/SaveFlags.h"
#include "SDF/SaveProgressMonitor.h"

namespace qel {

class UString;

namespace Filters {
class Filter;
}

namespace SDF {

class DocImpl;
class Obj;
class SDFDoc;

// Writes the document to `path`. The bytes go into a new file in the target's folder that
// replaces the target only once it is complete and on disk; a failed save leaves the target as
// it was. Afterwards the document reads from the written file and belongs to `path`. Raises
// "Cannot save to empty path" for an empty path and any other failure with the prefix "An error
// occurred while trying to save the file.".
void SaveToPath(SDFDoc& doc, const UString& path, std::uint32_t flags,
                SaveProgressMonitor* progress, const char* header);

// Writes the document into a memory buffer that the document keeps as its new input: `out_buf`
// and `out_size` receive its first byte and length, valid until the document's input is next
// replaced (the next save) or the document goes. On failure the document keeps its input.
void SaveToBuffer(SDFDoc& doc, const std::uint8_t*& out_buf, std::size_t& out_size,
                  std::uint32_t flags, SaveProgressMonitor* progress, const char* header);

// The memory save, then all its bytes copied into `output` (written and flushed, not owned).
void SaveToFilter(SDFDoc& doc, Filters::Filter& output, std::uint32_t flags,
                  SaveProgressMonitor* progress, const char* header);

// Saves into a new temporary file, which then stays with the document: the document reads from
// it and belongs to its path. The temporary file the document read before is removed once the
// new one is complete; a failed save leaves the document on what it read.
void SaveToTempFile(SDFDoc& doc, std::uint32_t flags, SaveProgressMonitor* progress,
                    const char* header);

// Puts the document's bytes, as `write` produces them on an output, into a new file beside the
// target (made exclusively, never through a symbolic link), which replaces the target by rename
// once it is complete and on disk; then the document reads from it and belongs to `path`. The
// new file takes the permission bits of the file it replaces, and its owner and group as far as
// the user may give them; a target the user may not write is refused before anything is written
// (raises with the system's error text and the path). A failure before the rename leaves the
// target untouched and removes the new file; a failed rename (a target that is a folder) leaves
// the document on the complete new file (its source path), which becomes the document's
// temporary file and is removed with it.
using DocumentWriter = std::function<void(Filters::Filter& output)>;
void ReplaceFileWith(DocImpl& doc, const UString& path, std::uint32_t flags,
                     const DocumentWriter& write);

// The custom-signature saves: the document's current bytes unchanged except for the reserved
// /Contents digits of the signature dictionary of `field` (its /V), which receive `signature`
// in upper-case hexadecimal (the digits after it keep their bytes), so that the byte ranges of a
// file prepared by a signing save (with a DummySignatureHandler) stay valid. To a path through
// the same safe replacement as SaveToPath, or into a memory buffer the document keeps; the
// document then reads the result. Raises "Insufficient space reserved for signature ..." when
// the signature does not fit, "Invalid signature field." and "Invalid digital signature dict."
// for a field without a signature dictionary, and "Cannot save to empty path".
void SaveCustomSignatureToPath(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                               Obj* field, const UString& path);
void SaveCustomSignatureToBuffer(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                                 Obj* field, const std::uint8_t*& out_buf, std::size_t& out_size);

// Whether two paths name the same existing file (by identity, whatever their text); when either
// is empty, whether both are.
bool IsSameFile(const UString& target, const UString& source);

}  // namespace SDF
}  // namespace qel
