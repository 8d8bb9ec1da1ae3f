// The low-level document that the program opens and creates: the document that can also be
// saved linearized. Opened from a path or a buffer it has its page tree checked at open and
// its catalog repaired.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/RefCountedPtr.h"
#include "SDF/SDFDoc.h"

namespace qel {

class UString;

namespace SDF {

class SDFLinarDoc : public SDFDoc {
public:
    // A new document: the trailer and the "Info" dictionary.
    SDFLinarDoc();
    // Opens a document from the filter, which the document takes over.
    SDFLinarDoc(std::unique_ptr<Filters::Filter> input, bool check_page_tree);

    // Opens a copy of `length` bytes with the page-tree check, then repairs the catalog.
    static RefCountedPtr<SDFLinarDoc> CreateFromBuffer(const std::uint8_t* bytes,
                                                       std::uint32_t length);
    // Opens the file at `path` through a mapped-file input, as the program opens every input:
    // with the page-tree check, then the catalog repair.
    static RefCountedPtr<SDFLinarDoc> CreateFromPath(const UString& path);

    // With the linearize flag, the linearized save (first page first, hint tables, cross-reference
    // streams or, with the PDF 1.4 flag, classic tables); otherwise the full save. A failure is
    // raised as "An error occurred during linearization: " and the cause; a failed path save
    // leaves the target as it was.
    void Save(const UString& path, std::uint32_t flags, SaveProgressMonitor* progress,
              const char* header) override;
    void SaveToMemory(const std::uint8_t*& out_buf, std::size_t& out_size, std::uint32_t flags,
                      SaveProgressMonitor* progress, const char* header) override;
    // Renumbers the objects in the order of the linearized save (`stream_mode`: with object
    // streams) and writes nothing: the full save runs it for the linearize flag. A failure is
    // raised as "An error occurred during linearization: " and the cause; the document may then
    // be partly renumbered, every entry loaded.
    void LinO(bool stream_mode);
};

}  // namespace SDF
}  // namespace qel
