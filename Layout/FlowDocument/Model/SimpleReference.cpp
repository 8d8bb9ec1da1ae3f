/*
 * Builds the reference node and the separate group it owns as its target. Both constructors end in
 * MakeTarget and the destructor undoes it, so a reference holds one target for its whole life.
 * Serialization writes the target ahead of the node's own state, while cloning goes through the
 * receiving node.
 */
#include "Layout/FlowDocument/Model/SimpleReference.h"

#include <new>

#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleReference";
}

bool iReference::IsInlineContent() const {
    const iContentElement* first = FirstChild();
    return first != nullptr && first->IsInlineContent();
}

SimpleReference::SimpleReference(iResourceProvider& provider, std::int32_t kind)
    : iReference(provider), m_kind(kind), m_id(provider.NextElementId()) {
    MakeTarget();
}

SimpleReference::SimpleReference(iContentNodeBase& parent, std::int32_t kind)
    : iReference(parent), m_kind(kind), m_id(parent.GetResourceProvider().NextElementId()) {
    MakeTarget();
}

void SimpleReference::MakeTarget() {
    // The group is constructed in memory from the allocator, so the destructor must call
    // ~SimpleGroup itself and then hand the memory back.
    m_target =
        new (GetAllocator().Allocate(sizeof(SimpleGroup))) SimpleGroup(GetResourceProvider());
    m_target->SetVerticalPlacement(5);
}

SimpleReference::~SimpleReference() {
    // Runs before the base destructor, while the allocator can still be reached through the node.
    m_target->~SimpleGroup();
    GetAllocator().FreeTracked(m_target, reinterpret_cast<std::uintptr_t>(kFile), 17);
}

void SimpleReference::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    serializer.BeginObject("Target");
    m_target->SerializeProperties(serializer, 0);
    serializer.EndObject();
    SerializeNodeProperties(serializer, flags);
    SerializeTrackedChanges(serializer, flags);
}

iContentElement* SimpleReference::CloneInto(iContentNode& target, std::uint32_t options,
                                            ChildPosition position) const {
    SimpleReference* copy = target.AddReference(m_kind, position);
    // Without a new reference there is nothing for FinishCopy to complete.
    if (copy == nullptr) {
        return nullptr;
    }
    FinishCopy(*copy, options);
    return copy;
}

}  // namespace Layout
}  // namespace qel
