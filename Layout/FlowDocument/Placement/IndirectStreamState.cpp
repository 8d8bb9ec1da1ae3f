/*
 * Manages the per-stream chains and frame records, and the saved boxes shared by all streams.
 */
#include "Layout/FlowDocument/Placement/IndirectStreamState.h"

#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

IndirectStreamState::IndirectStreamState() = default;

// Defined here, where ResultBox is a complete type, as deleting the saved boxes requires.
IndirectStreamState::~IndirectStreamState() = default;

// Saved boxes stay, since their indices are shared across streams.
void IndirectStreamState::Reset(std::uint32_t stream) {
    m_chains.erase(stream);
    m_frames.erase(stream);
}

std::int32_t IndirectStreamState::AddSavedBox() {
    const auto index = static_cast<std::int32_t>(m_saved_boxes.size());
    m_saved_boxes.push_back(std::make_unique<ResultBox>());
    ++m_promise_count;
    return index;
}

// Without these marks a pool sweep would destroy the chains' layout-time elements.
void IndirectStreamState::KeepChainsAlive() const {
    for (const auto& entry : m_chains) {
        KeepListAlive(entry.second);
    }
}

void IndirectStreamState::Clear() {
    m_chains.clear();
    m_frames.clear();
    m_saved_boxes.clear();
    m_promise_count = 0;
}

}  // namespace Layout
}  // namespace qel
