/*
 * Implements a content stream that can continue in further streams, all sharing one chain record.
 * The first stream creates the chain and has position 0; later ones join it from any member and
 * take a number from its counter. Requests for the innermost content node go from a later stream
 * to the start, as long as that exists.
 */
#include "Layout/FlowDocument/Model/IndirectContentStream.h"

#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

IndirectContentStream::IndirectContentStream(iContentNodeBase& parent)
    : iContentNode(parent), m_chain(std::make_shared<Chain>()) {
    m_chain->m_start = this;
    m_chain->m_identity = parent.GetResourceProvider().NextSerial();
}

// The position is the counter's value before it is raised: at 3 the new stream gets 3 and the
// counter becomes 4. Since this reads m_chain, that member must be declared before m_position.
IndirectContentStream::IndirectContentStream(iContentNodeBase& parent,
                                             const IndirectContentStream& source)
    : iContentNode(parent), m_chain(source.m_chain), m_position(m_chain->m_counter++) {}

IndirectContentStream::~IndirectContentStream() {
    // Later streams keep the shared chain alive after the start is gone, so its raw pointer is
    // cleared and GetSource then gives null. The counter is not lowered, so numbers are not
    // reused.
    if (m_position == 0) {
        m_chain->m_start = nullptr;
    }
}

IndirectContentStream* IndirectContentStream::GetSource() const {
    return m_chain->m_start;
}

std::uint32_t IndirectContentStream::GetContentIdentity() const {
    return m_chain->m_identity;
}

std::int32_t IndirectContentStream::GetCounter() const {
    return m_position == 0 ? m_chain->m_counter : m_position;
}

void IndirectContentStream::SerializeProperties(iTreeSerializer& serializer,
                                                std::uint32_t flags) const {
    SerializeNodeProperties(serializer, flags);
    SerializeTrackedChanges(serializer, flags);
    serializer.PutUInt32("StreamIndex", m_chain->m_identity);
    serializer.PutUInt32("ListOrder", static_cast<std::uint32_t>(m_position));
    serializer.PutUInt32("ListSize", static_cast<std::uint32_t>(m_chain->m_counter));
    // Tells that this is a later stream, whether or not the start still exists.
    serializer.PutBool("HasHeadStream", m_position != 0);
}

iContentElement* IndirectContentStream::CloneInto(iContentNode& target, std::uint32_t options,
                                                  ChildPosition position) const {
    // The new stream replaces every child of the target's innermost node: a copy into a node
    // that holds this stream would destroy what it copies.
    const iContentNodeBase* replaced = &target.InnermostContentNode();
    for (const iContentNodeBase* p = GetParent(); p != nullptr; p = p->ElementPart().GetParent()) {
        if (p == replaced) {
            return nullptr;
        }
    }
    IndirectContentStream* copy = target.AddIndirectContentStream(this, position);
    if (copy == nullptr) {
        return nullptr;
    }
    FinishCopy(*copy, options);
    return copy;
}

iContentNode& IndirectContentStream::InnermostContentNode() {
    if (m_position != 0) {
        // The start has position 0, so this forwards at most once. With the start destroyed, a
        // later stream answers with itself.
        return m_chain->m_start != nullptr ? m_chain->m_start->InnermostContentNode() : *this;
    }
    iContentElement* first = FirstChild();
    if (first != nullptr) {
        // Only the first child is looked at: when it is a group, content belongs in the group; an
        // empty start gives itself.
        if (SimpleGroup* group = first->As<SimpleGroup>()) {
            return *group;
        }
    }
    return *this;
}

}  // namespace Layout
}  // namespace qel
