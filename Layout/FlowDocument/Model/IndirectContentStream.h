// The indirect content stream: a node that lets one content appear in several places, every
// stream of a chain showing the content of the stream that starts it.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/Model/ContentNode.h"

namespace qel {
namespace Layout {

class IndirectContentStream final : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kIndirectContentStream;

    // The start of a new chain in `parent`, whose content identity is the document's next serial.
    explicit IndirectContentStream(iContentNodeBase& parent);
    // A continuation of the chain of `source` in `parent`, at the next position of the chain.
    IndirectContentStream(iContentNodeBase& parent, const IndirectContentStream& source);
    // The start of a chain leaves its continuations showing their own children.
    ~IndirectContentStream() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool CanHaveChildren() const override { return true; }
    // A layout-time frame after `previous` (its next stays none); a null element when skipped,
    // none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // The node's properties and flag word, then "StreamIndex", "ListOrder", "ListSize" and
    // "HasHeadStream".
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A new continuation of this stream's chain; none when the target's innermost node holds
    // this stream (its children are replaced by the copy).
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // A continuation answers the start's; the start its first child when that is a group, else
    // itself.
    iContentNode& InnermostContentNode() override;

    bool IsContinuation() const { return m_position != 0; }
    // The start of the chain, or none once it is gone (itself for the start).
    IndirectContentStream* GetSource() const;
    std::uint32_t GetContentIdentity() const;
    // For the start: the number of streams made in the chain; for a continuation: its position
    // (1 for the first).
    std::int32_t GetCounter() const;

private:
    // What the streams of a chain share: its start (none once destroyed), the content identity
    // and the number of streams made in it.
    struct Chain {
        IndirectContentStream* m_start = nullptr;
        std::uint32_t m_identity = 0;
        std::int32_t m_counter = 1;
    };

    std::shared_ptr<Chain> m_chain;
    std::int32_t m_position = 0;
};

}  // namespace Layout
}  // namespace qel
