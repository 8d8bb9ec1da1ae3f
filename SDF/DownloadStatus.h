// What a document read from a progressive download asks of that download: whether bytes are
// still missing, and the page objects that the file's linearization data names. The owner of
// the download (outside the program, which opens complete files) gives it to the document,
// which does not own it.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

class DownloadStatus {
public:
    virtual ~DownloadStatus() = default;

    // Whether chunks of the file have not arrived yet.
    virtual bool IsIncomplete() const = 0;
    // The object number of page `page` (from 1) in the linearization data; 0 when it does not
    // name one (or is not ready).
    virtual std::uint32_t GetPageObjNum(std::int32_t page) = 0;
    // Whether the object of page `page` has arrived; false while the linearization data is not
    // ready.
    virtual bool IsPageReceived(std::int32_t page) = 0;
};

}  // namespace SDF
}  // namespace qel
