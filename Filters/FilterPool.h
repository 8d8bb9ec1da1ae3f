// The filters shared by the copies of a thread-safe filter: the base input and the iterators
// made from it, each used by one copy at a time and recycled when that copy goes.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Common/RefCountedObject.h"
#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// Not locked itself: its users change it under the mutex they share.
class FilterPool : public RefCountedObject {
public:
    FilterPool() = default;
    // Deletes the filters, the last added first.
    ~FilterPool() override;

    const char* GetTypeName() const override { return "FilterPool"; }

    // Takes ownership of filter and returns it, in use.
    Filter* AddFilter(std::unique_ptr<Filter> filter);
    // A filter of the pool that no one uses, or else a new iterator of source added to the pool.
    Filter* AcquireFilter(Filter& source);
    // Returns filter to the unused ones.
    void ReleaseFilter(const Filter* filter);

    // Every filter of the pool, used or not.
    std::uint32_t GetFilterCount() const { return m_filters.GetCount(); }
    Filter* GetFilter(std::uint32_t index) const { return m_filters[index].get(); }

private:
    FlexVector<std::unique_ptr<Filter>, 8> m_filters;
    FlexVector<std::uint32_t, 8> m_free_indices;
};

}  // namespace Filters
}  // namespace qel
