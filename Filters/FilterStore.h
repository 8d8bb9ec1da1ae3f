// The storage interface of filter data: bytes copied out of a filter now and handed back later
// as an input filter.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/RefCountedObject.h"
#include "Filters/Filter.h"

namespace qel {
namespace Filters {

class iFilterStore : public RefCountedObject {
public:
    // Copies every byte the filter still yields into the storage; gives the number copied.
    virtual std::uint64_t Store(Filter& source) = 0;
    // A new input filter over what was stored, owned by the caller, or none.
    virtual std::unique_ptr<Filter> Retrieve() = 0;
};

}  // namespace Filters
}  // namespace qel
