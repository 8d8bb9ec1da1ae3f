/*
 * Maps tree nodes straight onto nested objects of the underlying serializer, with a level count
 * that pairs each begin with an end.
 */
#include "Layout/FlowDocument/InliningTreeSerializer.h"

#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/InliningTreeSerializer";

}  // namespace

iTreeSerializer& InliningTreeSerializer::BeginNode(StringRef, StringRef key) {
    BeginObject(key);
    ++m_level;
    return *this;
}

iTreeSerializer& InliningTreeSerializer::BeginPropertyNode(StringRef, std::uint16_t id) {
    BeginObjectAt(id);
    ++m_level;
    return *this;
}

iTreeSerializer& InliningTreeSerializer::EndNode() {
    // The level is -1 with no node open, so an unmatched EndNode raises before it closes an
    // object.
    if (m_level < 0) {
        RaiseLayoutAssert("m_level >= 0", 38, kFile, "EndNode");
    }
    EndObject();
    --m_level;
    return *this;
}

iTreeSerializer& InliningTreeSerializer::WriteResources() {
    return *this;
}

HashingTreeSerializer::HashingTreeSerializer() : m_hashing(true) {
    // The base is constructed before m_hashing, so the serializer is attached in the body.
    SetImpl(&m_hashing);
}

}  // namespace Layout
}  // namespace qel
