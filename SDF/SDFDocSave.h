// The entry points of a save: to a file path, into a memory buffer, into a caller's output
// filter and into a temporary file. Each adjusts the flags (an incremental save may become a full
// one or be refused), writes the whole document or appends an update to its bytes, makes a
// pending signature, and then re-attaches the document to the bytes just written, so that it
// goes on reading its objects from them.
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

// Writes the document to `path`. A full save, and an incremental one to another path, put the
// bytes into a new file in the target's folder that replaces the target only once it is complete
// and on disk; a failed save leaves the target as it was. A target that is neither a file nor a
// folder (a pipe, a device) is written in place instead (ReplaceFileWith). An incremental save onto
// the document's own file appends only the update, and only to a file of the size the document
// knows (raises "File is not the expected size: will not write" otherwise); a failed append cuts
// the file back to that size. Afterwards the document reads from the written file and belongs to
// `path`. Raises "Cannot save to empty path" for an empty path, the refusals of an incremental
// save unchanged, and any other failure with the prefix "An error occurred while trying to save
// the file.".
void SaveToPath(SDFDoc& doc, const UString& path, std::uint32_t flags,
                SaveProgressMonitor* progress, const char* header);

// Writes the document into a memory buffer that the document keeps as its new input: `out_buf`
// and `out_size` receive its first byte and length, valid until the document's input is next
// replaced (the next save) or the document goes. With SaveFlags::e_incremental_data_only the
// buffer holds only the update, and the document reads its bytes followed by it. On failure the
// document keeps its input.
void SaveToBuffer(SDFDoc& doc, const std::uint8_t*& out_buf, std::size_t& out_size,
                  std::uint32_t flags, SaveProgressMonitor* progress, const char* header);

// The document onto `output` (written and flushed, not owned). A full save onto an output that
// can seek and is not the document's own file goes straight into it; an incremental save with
// SaveFlags::e_incremental_data_only onto an output that holds exactly the document's bytes (or
// is its own file) appends the update there. In both the document then reads a new reader over
// the output and belongs to the output's file path when it has one. Otherwise the memory save,
// then its bytes copied into `output`; the document reads the memory.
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
// A target that exists and is neither a regular file nor a folder (a pipe, a terminal or other
// device, through any links) is never replaced: it is opened for writing (a pipe waits for its
// reader), the whole document is made in a new temporary file and then copied into it; the
// document reads that temporary file (its source path) and belongs to `path`. A node that cannot
// be opened for writing (a socket) is refused with the system's error and the path, and so is
// such a node that the document itself reads. A hard link to a regular file is parted: the new
// file takes the name, the other names keep the old bytes.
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
// The custom-signature save onto `output` (written and flushed, not owned): the buffer save's
// bytes copied there; the document then reads the buffer, as after SaveCustomSignatureToBuffer.
void SaveCustomSignatureToFilter(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                                 Obj* field, Filters::Filter& output);

// Whether two paths name the same existing file or other node (by device and node, through
// links, whatever their text); when either is empty, whether both are.
bool IsSameFile(const UString& target, const UString& source);

}  // namespace SDF
}  // namespace qel
