/*
 * Loads size-bounded files, parses a font list from such bytes, and tests a parsed document by
 * building a matcher from it.
 */
#include "FontSupport/FontListFile.h"

#include <exception>

#include "Common/Exception.h"
#include "Common/FileSystem.h"
#include "Common/UString.h"
#include "Common/WorkerVarJson.h"
#include "Filters/WholeFile.h"
#include "FontSupport/FontMatcher.h"

namespace qel {
namespace FontSupport {

bool ReadFileWithin(StringRef utf8_path, std::uint64_t max_bytes, AlignedBuffer<16>& buffer) {
    // Most search folders have no font list: answered without raising, since every run of the
    // program asks at its start.
    if (!PathExists(utf8_path)) {
        return false;
    }
    try {
        if (GetFileSize(utf8_path) > max_bytes) {
            return false;
        }
        AlignedBuffer<16> data;
        FileIntoBufferChecked(UString(utf8_path), data);
        // Measured again after reading, because the file may have changed since its size was
        // asked.
        if (data.GetSize() == 0 || data.GetSize() > max_bytes) {
            return false;
        }
        // Swapped in only on success, so a failed read leaves the caller's buffer as it was.
        buffer.Swap(data);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

WorkerVar ReadFontListFile(StringRef utf8_path) {
    AlignedBuffer<16> bytes;
    if (!ReadFileWithin(utf8_path, kMaxFontListBytes, bytes)) {
        return WorkerVar();
    }
    return ParseJsonToWorkerVar(
        StringRef(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
}

bool IsFontList(const WorkerVar& document) {
    if (document.GetKind() != WorkerVar::e_dict) {
        return false;
    }
    try {
        // Building the matcher is the whole test: its constructor throws for missing arrays,
        // malformed entries, unknown parents and unknown pattern types. The matcher itself is
        // discarded.
        const FontMatcher matcher(document);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace FontSupport
}  // namespace qel
