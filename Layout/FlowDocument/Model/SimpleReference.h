// The reference: a node that stands for content kept in a target group of its own (kind 1), or
// lays out its own children in place (kind 2).
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/ContentNode.h"

namespace qel {
namespace Layout {

class SimpleGroup;

class iReference : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleReference;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    virtual std::int32_t GetKind() const = 0;
    virtual SimpleGroup& GetTarget() = 0;
    virtual const SimpleGroup& GetTarget() const = 0;
    // The first child's answer; false without children.
    bool IsInlineContent() const override;

protected:
    using iContentNode::iContentNode;
};

class SimpleReference final : public iReference {
public:
    // A root reference over the document (the special footnote and endnote contents).
    SimpleReference(iResourceProvider& provider, std::int32_t kind);
    // A reference made in `parent`.
    SimpleReference(iContentNodeBase& parent, std::int32_t kind);
    // Destroys the target group, then the children.
    ~SimpleReference() override;

    std::int32_t GetKind() const override { return m_kind; }
    std::uint32_t GetId() const { return m_id; }
    SimpleGroup& GetTarget() override { return *m_target; }
    const SimpleGroup& GetTarget() const override { return *m_target; }

    // What is laid out for the reference after `previous`: a null element when skipped; the
    // layout-time note reference when it is not of kind 2 and its target holds a note; else its
    // children in its place, or a null element without children. None without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // An object "Target" with the target group's properties, then node properties and flag word.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A reference of the same kind with a new id and an empty target group.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

private:
    // Makes the target group from the document's allocator, with vertical placement 5.
    void MakeTarget();

    std::int32_t m_kind;
    std::uint32_t m_id;
    SimpleGroup* m_target = nullptr;
};

}  // namespace Layout
}  // namespace qel
