// The interface through which callers ask a provider for the bytes of a resource named by a
// path (a file name, a URI, a font description).
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace Filters {

class iDataProvider {
public:
    virtual ~iDataProvider() = default;

    // A new input filter over the bytes that the path (a zero-terminated UTF-8 text) names; the
    // caller owns it.
    virtual std::unique_ptr<Filter> GetDataForPath(const char* path) = 0;
    // The page of the named data that a caller should take; 0 unless a provider knows better.
    virtual std::int32_t GetPageNumberForPath(const char* /*path*/) { return 0; }
};

}  // namespace Filters
}  // namespace qel
