#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"

#include <cstdint>
#include <mutex>

#include "Filters/ChunkedFileContainer.h"

namespace qel {
namespace Layout {

ChunkedFileContainer* GetBuiltInLayoutResources() {
    static std::mutex mutex;
    static ChunkedFileContainer container(
        reinterpret_cast<const std::uint8_t*>(GetBuiltInLayoutResourceData().Data()),
        GetBuiltInLayoutResourceData().Length(), &mutex);
    return &container;
}

}  // namespace Layout
}  // namespace qel
