// The holder of the target file of a linearized save: it opens the target before the work
// starts, so that a target that cannot be written fails the save at once, and keeps it open until
// the save ends. The target is never truncated here: the save replaces it only with a complete
// new file.
#pragma once

#include <memory>

#include "Common/UString.h"

namespace qel {

namespace Filters {
class StdFile;
}

namespace SDF {

class SaveLock {
public:
    // Opens an existing target for reading and writing (nothing is cut); a target that does not
    // exist yet is left to the save, which makes it beside its folder's other files, and so is a
    // target that is neither a file nor a folder (a pipe, a device). A library
    // exception of the opening propagates; another standard exception is raised with its text,
    // anything else as "Access to <path> was denied".
    SaveLock(const UString& path, bool own_source);
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    // Closes the target.
    ~SaveLock();

    const UString& GetPath() const { return m_path; }
    // Whether the target is the document's own source file.
    bool IsOwnSource() const { return m_own_source; }

private:
    UString m_path;
    bool m_own_source;
    std::unique_ptr<Filters::StdFile> m_target;
};

}  // namespace SDF
}  // namespace qel
