// Filter data kept in one file on disk: each Store appends to the file, Retrieve closes it and
// reads it back, and the Store after that starts the file afresh.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/SmallString.h"
#include "Common/UString.h"
#include "Filters/FilterStore.h"
#include "Filters/StdFile.h"

namespace qel {
namespace Filters {

// The storage never deletes its file; the start-up clean-up of temporary files removes stale
// ones. Used by one thread at a time.
class DiskFilterStorage : public iFilterStore {
public:
    // Keeps the path; opens nothing.
    explicit DiskFilterStorage(const UString& path);

    const char* GetTypeName() const override { return "DiskFilterStorage"; }
    // 0 when the file cannot be made (its folder part is empty or cannot be created); else the
    // number of bytes appended to the file. The bytes of the source's last window are not
    // committed to the source.
    std::uint64_t Store(Filter& source) override;
    // None when nothing was stored since the last Retrieve.
    std::unique_ptr<Filter> Retrieve() override;

private:
    // Whether the output is open: opens it when it is not, creating the folder chain and an
    // empty file first.
    bool OpenOutput();

    SmallString<16> m_path;
    std::unique_ptr<StdFile> m_output;
};

}  // namespace Filters
}  // namespace qel
