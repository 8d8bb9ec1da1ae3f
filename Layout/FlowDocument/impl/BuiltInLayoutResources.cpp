#include "Layout/FlowDocument/impl/BuiltInLayoutResources.h"

namespace qel {
namespace Layout {

Filters::ChunkedFileContainer* GetBuiltInLayoutResources() {
    return nullptr;
}

}  // namespace Layout
}  // namespace qel
