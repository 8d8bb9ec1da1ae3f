/*
 * Minimal style and list helpers: the style lookup finds nothing, clearing does nothing, and list
 * items only get an id.
 */
#include "Layout/FlowDocument/Template/MarkupStandIn.h"

#include <atomic>

#include "Layout/FlowDocument/impl/ListStyle.h"

namespace qel {
namespace Template {

Layout::StyleHandle FindNamedParagraphStyle(Layout::SimpleFlowDocument&, StringRef) {
    return Layout::StyleHandle();
}

std::shared_ptr<Layout::SimpleListStyle> NewListStyle(Layout::SimpleFlowDocument&) {
    return std::make_shared<Layout::SimpleListStyle>();
}

void ClearListItem(Layout::SimpleParagraph&) {}

std::int32_t SetListItem(Layout::SimpleParagraph&, const std::shared_ptr<Layout::SimpleListStyle>&,
                         std::int32_t list_id, std::int32_t) {
    // The lowest 32-bit value asks for a new id, 1, then 2; another id, say 5, comes back
    // unchanged.
    static std::atomic<std::int32_t> s_next{1};
    return list_id != static_cast<std::int32_t>(0x80000000u) ? list_id : s_next++;
}

}  // namespace Template
}  // namespace qel
