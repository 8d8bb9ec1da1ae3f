/*
 * Gives two ways to the same built-in resource pack: a shared container that is built on first
 * use, and the raw bytes with their length.
 */
#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"

#include <cstdint>
#include <mutex>

#include "Filters/ChunkedFileContainer.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

ChunkedFileContainer* GetBuiltInLayoutResources() {
    // Declared before the container, which holds its address, so it is built first and destroyed
    // last.
    static std::mutex mutex;
    static ChunkedFileContainer container(
        reinterpret_cast<const std::uint8_t*>(GetBuiltInLayoutResourceData().Data()),
        GetBuiltInLayoutResourceData().Length(), &mutex);
    return &container;
}

std::pair<const void*, std::uint32_t> SimpleFlowDocument::GetBuiltInData3() const {
    const StringRef pack = GetBuiltInLayoutResourceData();
    return {pack.Data(), pack.Length()};
}

}  // namespace Layout
}  // namespace qel
